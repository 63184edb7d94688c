// SPDX-License-Identifier: GPL-2.0-or-later
// Two lettersets glyph beside glyph: a font before and after lsresize, or one import at two
// sizes. Each glyph sits in a frame of its own width, so that a proportional letterset
// reads as well as a fixed one, and a character one of them lacks is noted while the
// other's glyph is still drawn.
#pragma once

#include "lscore/format/letterset_view.hpp"
#include "lsview/work/png_sheet.hpp"
#include "png_file.hpp"
#include "text_drawing.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lsview {

inline constexpr int COMPARE_COLUMNS = 8; // pairs a row of the sheet

// The codes from 33 that either letterset has a glyph record for.
[[nodiscard]] std::vector<int> compared_codes(const lscore::LettersetView& left,
                                              const lscore::LettersetView& right);

// The terminal lines of one code: a title, then both glyphs side by side (or a note where a
// letterset lacks it). `left_name` and `right_name` label the notes.
[[nodiscard]] std::vector<std::string> compare_lines(const lscore::LettersetView& left,
                                                     const lscore::LettersetView& right, int code,
                                                     DrawMode mode, const std::string& left_name,
                                                     const std::string& right_name);

// The sheet as one grey byte a pixel: a band naming the two files ("LEFT | RIGHT"), then
// pairs in a grid, each under its code written in small digits, the left letterset's glyph
// first. Dots black, a glyph's own frame white
// down to its letterset's dot height and light grey below, a missing glyph a darker grey
// box. No pixels when the sheet would pass the limits of png_sheet.hpp.
struct ComparePicture {
    std::uint64_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels; // width x height, or empty
};
[[nodiscard]] ComparePicture compare_picture(const lscore::LettersetView& left,
                                             const lscore::LettersetView& right, int scale,
                                             std::string_view left_name,
                                             std::string_view right_name);

[[nodiscard]] SheetWritten write_compare_png(const std::string& path,
                                             const ComparePicture& picture);

} // namespace lsview
