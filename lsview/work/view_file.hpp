// SPDX-License-Identifier: GPL-2.0-or-later
// lsview's work on one file's bytes: a letterset of any form or style decoded for looking at,
// with the words lsview has for bytes it cannot read, and its sheet as PNG bytes.
#pragma once

#include "lscore/format/letterset.hpp"
#include "lscore/format/letterset_view.hpp"
#include "lscore/work/work_result.hpp"
#include "lsview/work/png_sheet.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace lsview {

inline constexpr std::string_view NAME = "lsview";

struct ViewRead {
    std::optional<lscore::LettersetView> view;
    std::optional<lscore::WorkFailure> failure; // when there is no view
};

// The letterset decoded from bytes loaded in any form or style.
[[nodiscard]] ViewRead read_view(lscore::LoadResult loaded);

// The words for the size of a sheet: "a sheet of 1000 x 700 pixels".
[[nodiscard]] std::string sheet_size_text(std::uint64_t width, std::uint64_t height);

// The sheet of the letterset at `scale` pixels a dot, as PNG bytes in one block; `reader`
// names who reads the bytes in the failure for bytes of no letterset.
[[nodiscard]] lscore::WorkResult sheet_file(std::vector<std::uint8_t> bytes, int scale,
                                            std::string_view reader);

} // namespace lsview
