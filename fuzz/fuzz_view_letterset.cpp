// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes as lsview reads them: the view of a letterset of any form, its glyphs drawn as
// text both ways, its summary, the rows of the sheet it would write and the sheet's PNG.
#include "fuzz_check.hpp"

#include "lscore/format/letterset_view.hpp"
#include "lsview/work/view_file.hpp"
#include "text_drawing.hpp"

#include <algorithm>
#include <vector>

namespace {

using lscore::GlyphBitmap;
using lscore::LettersetView;

void check_glyph(const lscore::LettersetView& view, const lscore::GlyphBitmap& glyph) {
    FUZZ_CHECK(glyph.rows >= 0 && glyph.width >= 0);
    FUZZ_CHECK(glyph.stride == static_cast<std::size_t>(glyph.width + 7) / 8);
    FUZZ_CHECK(glyph.bits.size() == static_cast<std::size_t>(glyph.rows) * glyph.stride);
    FUZZ_CHECK(glyph.rows <= view.tallest && glyph.width <= view.widest);
    // The width reaches the rightmost dot, and no dot lies past it.
    bool dot_in_last_column = glyph.width == 0;
    for (int y = 0; y < glyph.rows; ++y) {
        dot_in_last_column = dot_in_last_column || lscore::has_dot(glyph, glyph.width - 1, y);
        for (int x = glyph.width; x < static_cast<int>(glyph.stride * 8); ++x)
            FUZZ_CHECK(!lscore::has_dot(glyph, x, y));
    }
    FUZZ_CHECK(dot_in_last_column);
    FUZZ_CHECK(!lscore::has_dot(glyph, -1, 0) && !lscore::has_dot(glyph, 0, glyph.rows));
}

void check_drawing(const lscore::LettersetView& view, const lscore::GlyphBitmap& glyph) {
    const lsview::DrawArea area = lsview::draw_area(view, glyph);
    const std::vector<std::string> ascii = lsview::draw_glyph(view, glyph, lsview::DrawMode::ascii);
    FUZZ_CHECK(ascii.size() == static_cast<std::size_t>(std::max(area.rows, 0)));
    for (const std::string& line : ascii)
        FUZZ_CHECK(line.size() == static_cast<std::size_t>(std::max(area.columns, 0)));
    const std::vector<std::string> blocks =
        lsview::draw_glyph(view, glyph, lsview::DrawMode::half_blocks);
    FUZZ_CHECK(blocks.size() == static_cast<std::size_t>(std::max(area.rows, 0) + 1) / 2 + 2);
    (void)lsview::glyph_title(glyph);
}

bool is_shade(std::uint8_t pixel) {
    return pixel == lsview::SHADE_DOT || pixel == lsview::SHADE_PAPER ||
           pixel == lsview::SHADE_BEYOND || pixel == lsview::SHADE_ABSENT ||
           pixel == lsview::SHADE_GRID;
}

// Every row of a small sheet at the smallest scale; otherwise a few rows, through the first
// cells and the middle, so that one input stays quick.
void check_sheet(const lscore::LettersetView& view, int scale) {
    const lsview::SheetLayout layout = lsview::layout_sheet(view, scale);
    FUZZ_CHECK(layout.width >= 1 && layout.height >= 1);
    if (!lsview::sheet_fits(layout))
        return;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(layout.width));
    std::vector<std::uint64_t> ys;
    if (scale == lsview::MIN_SCALE && layout.width * layout.height <= (1u << 15)) {
        for (std::uint64_t y = 0; y < layout.height; ++y)
            ys.push_back(y);
    } else {
        ys = {1, layout.height / 2, layout.height - 2};
    }
    for (std::uint64_t y : ys) {
        lsview::sheet_row(view, layout, y, row);
        FUZZ_CHECK(std::all_of(row.begin(), row.end(), is_shade));
    }
    // A shorter buffer is filled only as far as it goes.
    std::vector<std::uint8_t> short_row(row.size() / 2 + 1, 0x11);
    lsview::sheet_row(view, layout, layout.height / 2, std::span(short_row).first(row.size() / 2));
    FUZZ_CHECK(short_row.back() == 0x11);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes = lsfuzz::input_bytes(data, size);
    const std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
    lsview::ViewRead read = lsview::read_view(
        lscore::parse_letterset(file, lscore::AcceptedForms::every_form_and_style));
    FUZZ_CHECK(read.view.has_value() != read.failure.has_value());
    if (!read.view) {
        FUZZ_CHECK(!read.failure->detail.empty());
        return 0;
    }
    const std::optional<lscore::LettersetView>& view = read.view;
    const bool old_style = view->form == lscore::LettersetForm::old_style;
    FUZZ_CHECK(view->glyphs.size() ==
               static_cast<std::size_t>(view->record_count - (old_style ? 0 : 1)));
    (void)lsview::summary_lines(*view);
    std::size_t drawn_cells = 0;
    for (const lscore::GlyphBitmap& glyph : view->glyphs) {
        check_glyph(*view, glyph);
        FUZZ_CHECK(lscore::find_glyph(*view, glyph.code) == &glyph);
        // Drawing is linear in the dots: as many glyphs as a budget allows, for speed.
        const lsview::DrawArea area = lsview::draw_area(*view, glyph);
        const std::size_t cells = static_cast<std::size_t>(std::max(area.columns, 0)) *
                                  static_cast<std::size_t>(std::max(area.rows, 0));
        if (drawn_cells + cells <= (1u << 15)) {
            check_drawing(*view, glyph);
            drawn_cells += cells;
        }
    }
    FUZZ_CHECK(lscore::find_glyph(*view, lscore::FIRST_GLYPH_CODE - 1) == nullptr);
    FUZZ_CHECK(lscore::find_glyph(*view, lscore::last_record_code(*view) + 1) == nullptr);
    for (int scale : {lsview::MIN_SCALE, lsview::DEFAULT_SCALE, lsview::MAX_SCALE})
        check_sheet(*view, scale);
    // The whole sheet as the page takes it, where it is small enough to stay quick.
    const lsview::SheetLayout small = lsview::layout_sheet(*view, lsview::MIN_SCALE);
    if (small.width * small.height <= (1u << 15)) {
        const lscore::WorkResult sheet = lsview::sheet_file(file, lsview::MIN_SCALE, "lsview");
        FUZZ_CHECK(!sheet.failure && sheet.blocks.size() == 1 && sheet.blocks[0].size() > 8 &&
                   sheet.blocks[0][1] == 'P' && sheet.blocks[0][2] == 'N' &&
                   sheet.blocks[0][3] == 'G');
    }
    return 0;
}
