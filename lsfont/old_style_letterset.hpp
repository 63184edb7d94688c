// An old-style letterset as a new-style one with the same glyphs, character spacing and dot
// height, so that the exporter knows one kind of letterset only.
#pragma once

#include "lscore/format/letterset.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace lsfont {

// Cell i becomes record i + 1 (code i + 33, as in the old style), its rows down to the
// lowest that holds a dot. nullopt when the bytes are no old-style letterset.
[[nodiscard]] std::optional<lscore::LettersetImage>
new_style_from_old(std::span<const std::uint8_t> file_bytes);

} // namespace lsfont
