// SPDX-License-Identifier: GPL-2.0-or-later
// All glyphs of a letterset on one picture: a grid of cells laid out as a code chart, 16
// codes a row, each cell as tall as the dot height (or the tallest glyph) and as wide as
// the widest glyph or the space, so that two lettersets, such as one before and after
// lsresize, can be set side by side. Each glyph is paper as far as its used width reaches,
// the space (code 32, which the spacing record stands for) spacing + 1 dots, in both
// styles. Over each cell stands its code in small digits.
#pragma once

#include "lscore/format/letterset_view.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lsview {

inline constexpr int SHEET_COLUMNS = 16;
inline constexpr int MIN_SCALE = 1;
inline constexpr int MAX_SCALE = 16;
inline constexpr int DEFAULT_SCALE = 4;
// Bounds that keep a damaged letterset from asking for a picture no viewer opens.
inline constexpr std::uint64_t MAX_SHEET_SIDE = 65535;
inline constexpr std::uint64_t MAX_SHEET_PIXELS = 100'000'000;

// Grey levels of the picture.
inline constexpr std::uint8_t SHADE_DOT = 0x00;
inline constexpr std::uint8_t SHADE_PAPER = 0xFF;  // a glyph's used width, in the dot height
inline constexpr std::uint8_t SHADE_BEYOND = 0xE0; // in the cell, past the used width or dot height
inline constexpr std::uint8_t SHADE_ABSENT = 0xB0; // a code without a record
inline constexpr std::uint8_t SHADE_GRID = 0x80;   // one pixel between cells and around them

struct SheetLayout {
    int scale = DEFAULT_SCALE; // pixels a dot, across and down
    int cell_columns = 1;      // dots across a cell
    int cell_rows = 1;         // dots down a cell
    int first_code = 0;        // the top left cell's code, a multiple of SHEET_COLUMNS
    int grid_rows = 1;
    std::uint64_t width = 0; // pixels
    std::uint64_t height = 0;
};

[[nodiscard]] SheetLayout layout_sheet(const lscore::LettersetView& view, int scale);
[[nodiscard]] bool sheet_fits(const SheetLayout& layout);

// Pixel row y of the sheet, one grey byte a pixel, into the first layout.width bytes of row
// (fewer if row is shorter).
void sheet_row(const lscore::LettersetView& view, const SheetLayout& layout, std::uint64_t y,
               std::span<std::uint8_t> row);

enum class [[nodiscard]] SheetStatus : std::uint8_t{written, too_big, cannot_create, write_failed,
                                                    out_of_memory};

using RowFiller = std::function<void(std::uint64_t y, std::span<std::uint8_t> row)>;

// The bytes of an 8-bit greyscale PNG of the rows that `row_of` fills; nullopt for a
// picture the encoder cannot take.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
encode_grey_png(std::uint64_t width, std::uint64_t height, const RowFiller& row_of);
// The sheet's PNG bytes; nullopt when the sheet is too big.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> sheet_png(const lscore::LettersetView& view,
                                                                 const SheetLayout& layout);

} // namespace lsview
