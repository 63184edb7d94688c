// SPDX-License-Identifier: GPL-2.0-or-later
// lsoldstyle's work on one file: a new-style letterset in the old style, or in the "KWV" form
// where the old style cannot hold it, with what it prints and the one failure it can have.
#pragma once

#include "lscore/format/letterset.hpp"
#include "lscore/work/work_result.hpp"
#include "lsoldstyle/work/old_style_conversion.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace lsoldstyle {

inline constexpr std::string_view NAME = "lsoldstyle";

// Converts a loaded "KWS" or "KWs" letterset; `rows` is the run's row buffer, grown as needed.
[[nodiscard]] lscore::WorkResult convert_image(const lscore::LettersetImage& image,
                                               std::vector<std::uint8_t>& rows);

// The same on a file's bytes, which may be anything.
[[nodiscard]] lscore::WorkResult convert_file(std::vector<std::uint8_t> bytes);

} // namespace lsoldstyle
