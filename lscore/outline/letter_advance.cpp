#include "lscore/outline/letter_advance.hpp"

namespace lscore {

// About a sixteenth of the line, as the right side bearing of a font of today at that size,
// and never less than one dot, so that letters never touch.
int default_letter_gap(int dot_height) {
    return dot_height < 24 ? 1 : (dot_height + 8) / 16;
}

} // namespace lscore
