// SPDX-License-Identifier: GPL-2.0-or-later
// The text of a sign: its lines in UTF-8, read through a code page into the letterset's
// codes. A character the letterset cannot draw is collected, never dropped, so that the
// user hears of every one before anything is written.
#pragma once

#include "lscore/format/letterset_view.hpp"
#include "lsfont/work/code_page.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace lssign {

struct SignText {
    std::vector<std::vector<int>> lines; // codes from 32 to 131, 32 the space
    std::vector<std::string> lacking;    // each character the letterset lacks, once, as typed
    bool bad_utf8 = false;               // the text is no UTF-8: nothing else is told
};

// The lines of a text file: split at LF, a CR before it dropped, no line after a last LF.
[[nodiscard]] std::vector<std::string> split_lines(std::string_view text);

// The codes of each line; a character lacks when the code page has no code for it or the
// letterset no glyph with a dot there (the space is the spacing record, always there).
[[nodiscard]] SignText read_sign_text(const std::vector<std::string>& lines,
                                      const lscore::LettersetView& view, lsfont::CodePage page);

// A lacking character as a message names it: itself in quotes, or U+XXXX for a control.
[[nodiscard]] std::string shown_character(char32_t unicode);

} // namespace lssign
