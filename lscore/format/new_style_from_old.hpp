// SPDX-License-Identifier: GPL-2.0-or-later
// An old-style letterset as a new-style one with the same glyphs, character spacing and dot
// height, so that a program that reads new-style lettersets also takes the old style.
#pragma once

#include "lscore/format/letterset.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace lscore {

// Cell i becomes record i + 1 (code i + 33, as in the old style), its rows down to the
// lowest that holds a dot, in the "KWs" form when the records fit it, else "KWS". nullopt
// when the bytes are no old-style letterset.
[[nodiscard]] std::optional<LettersetImage>
new_style_from_old(std::span<const std::uint8_t> file_bytes);

} // namespace lscore
