// SPDX-License-Identifier: GPL-2.0-or-later
#include "lsview/work/png_sheet.hpp"

#include "lsview/work/sheet_text.hpp"

#include <algorithm>
#include <new>
#include <vector>

// The one home of the encoder's code; it writes through the callback only.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace lsview {

// Draws a letterset as a code chart and packs it as a greyscale PNG held in memory. layout_sheet
// turns the view and a scale into cell, grid and pixel sizes; the drawing takes its geometry from
// that layout, so both must stem from the same view. sheet_png turns away a layout that sheet_fits
// rejects, then has encode_grey_png call sheet_row once for each pixel row, top to bottom. The
// finished picture goes to stb_image_write, whose output append_bytes gathers in a vector.
SheetLayout layout_sheet(const lscore::LettersetView& view, int scale) {
    SheetLayout layout;
    layout.scale = std::clamp(scale, MIN_SCALE, MAX_SCALE);
    layout.cell_columns = std::max({view.spacing + 1, view.widest, LABEL_COLUMNS});
    layout.cell_rows = std::max({view.dot_height, view.tallest, 1});
    const int first = lscore::first_record_code(view);
    const int last = std::max(lscore::last_record_code(view), first);
    // Rounding down to a multiple of 16 keeps codes in chart columns: codes 33 to 132 start the
    // grid at 32 and take 132 / 16 - 33 / 16 + 1 = 7 rows.
    layout.first_code = first / SHEET_COLUMNS * SHEET_COLUMNS;
    layout.grid_rows = last / SHEET_COLUMNS - first / SHEET_COLUMNS + 1;
    const auto s = static_cast<std::uint64_t>(layout.scale);
    // Each cell brings one grid pixel with it and the last + 1 closes the far edge: 12 columns at
    // scale 4 give 16 * 49 + 1 = 785 pixels.
    layout.width = SHEET_COLUMNS * (static_cast<std::uint64_t>(layout.cell_columns) * s + 1) + 1;
    layout.height = static_cast<std::uint64_t>(layout.grid_rows) *
                        (static_cast<std::uint64_t>(LABEL_ROWS + layout.cell_rows) * s + 1) +
                    1;
    return layout;
}

// The sides are tested first, so the product is formed only from two numbers of at most 65535 and
// cannot overflow.
bool sheet_fits(const SheetLayout& layout) {
    return layout.width <= MAX_SHEET_SIDE && layout.height <= MAX_SHEET_SIDE &&
           layout.width * layout.height <= MAX_SHEET_PIXELS;
}

void sheet_row(const lscore::LettersetView& view, const SheetLayout& layout, std::uint64_t y,
               std::span<std::uint8_t> row) {
    const auto width = static_cast<std::size_t>(std::min<std::uint64_t>(layout.width, row.size()));
    const auto s = static_cast<std::size_t>(layout.scale);
    const std::uint64_t pitch_y = static_cast<std::uint64_t>(LABEL_ROWS + layout.cell_rows) * s + 1;
    std::fill_n(row.begin(), width, SHADE_GRID);
    // Grid lines keep the fill from above. Leaving here also keeps the y % pitch_y - 1 below from
    // wrapping around at 0.
    if (y % pitch_y == 0 || y >= layout.height - 1)
        return;
    const auto grid_row = static_cast<int>(y / pitch_y);
    // Each cell is its code in small digits over the glyph.
    const auto label_y = static_cast<int>((y % pitch_y - 1) / s) - 1;
    // label_y is -1 on the blank row over the digits and 0 to 4 on the digits; dy turns 0 at the
    // glyph's top row. At scale 4, pixel 29 of a pitch is dot row 7, so label_y is 6 and dy is 0.
    const int dy = label_y + 1 - LABEL_ROWS;
    const std::size_t pitch_x = static_cast<std::size_t>(layout.cell_columns) * s + 1;
    std::size_t cell_x = 1; // the cell's first pixel
    for (int c = 0; c < SHEET_COLUMNS; ++c, cell_x += pitch_x) {
        const int code = layout.first_code + grid_row * SHEET_COLUMNS + c;
        // Both styles keep a spacing: the space is drawn from it in both.
        const bool space = code == lscore::FIRST_CHAR_CODE;
        const bool present = space || (code >= lscore::first_record_code(view) &&
                                       code <= lscore::last_record_code(view));
        const lscore::GlyphBitmap* glyph = lscore::find_glyph(view, code); // none for the space
        const int used = space ? view.spacing + 1 : glyph ? glyph->width : 0;
        const std::string label = std::to_string(code);
        std::size_t x0 = cell_x; // the dot's first pixel
        // The label starts one dot in, so three digits fill dots 1 to 11 of the 12 that a cell has
        // at least. The pixel between two cells is never painted and stays grid.
        for (int dx = 0; dx < layout.cell_columns; ++dx, x0 += s) {
            std::uint8_t shade = SHADE_ABSENT;
            if (dy < 0)
                shade = text_dot(label, dx - 1, label_y) ? SHADE_DOT : SHADE_BEYOND;
            else if (present && glyph && lscore::has_dot(*glyph, dx, dy))
                shade = SHADE_DOT;
            else if (present)
                shade = dx < used && dy < view.dot_height ? SHADE_PAPER : SHADE_BEYOND;
            for (std::size_t x = x0; x < x0 + s && x < width; ++x)
                row[x] = shade;
        }
    }
}

namespace {

// The encoder's write callback: context is the vector given to stbi_write_png_to_func, and each
// call appends to it.
void append_bytes(void* context, void* data, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + length);
}

} // namespace

std::optional<std::vector<std::uint8_t>> encode_grey_png(std::uint64_t width, std::uint64_t height,
                                                         const RowFiller& row_of) {
    // The encoder takes the picture whole and counts its bytes in an int.
    if (width == 0 || height == 0 || width > MAX_SHEET_SIDE || height > MAX_SHEET_SIDE ||
        width * height > MAX_SHEET_PIXELS)
        return std::nullopt;
    // With the pixel bound passed, the size fits the int that the encoder counts in.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
    const auto row_size = static_cast<std::size_t>(width);
    for (std::uint64_t y = 0; y < height; ++y)
        row_of(y, std::span(pixels).subspan(static_cast<std::size_t>(y) * row_size, row_size));
    std::vector<std::uint8_t> png;
    if (stbi_write_png_to_func(append_bytes, &png, static_cast<int>(width),
                               static_cast<int>(height), 1, pixels.data(),
                               static_cast<int>(width)) == 0)
        return std::nullopt;
    return png;
}

// The lambda holds view and layout by reference, which is enough because encode_grey_png has
// called it for the last time before it returns.
std::optional<std::vector<std::uint8_t>> sheet_png(const lscore::LettersetView& view,
                                                   const SheetLayout& layout) {
    if (!sheet_fits(layout))
        return std::nullopt;
    return encode_grey_png(
        layout.width, layout.height,
        [&](std::uint64_t y, std::span<std::uint8_t> row) { sheet_row(view, layout, y, row); });
}

} // namespace lsview
