// SPDX-License-Identifier: GPL-2.0-or-later
// The sheet's layout and pixels, and the PNG file it is written to.
#include "fixtures.hpp"
#include "lsview/work/png_sheet.hpp"
#include "png_file.hpp"
#include "lsview/work/sheet_text.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using lscore::LettersetForm;

// The sample letterset: spacing 9 and dot height 7, glyphs up to 24 dots wide and 6 rows,
// codes 32 (the spacing record) to 35.
lscore::LettersetView sample_view() {
    return *lscore::view_letterset_bytes(lsview_test::sample_new_style(LettersetForm::kws));
}

std::uint8_t pixel(const lscore::LettersetView& view, const lsview::SheetLayout& layout,
                   std::uint64_t x, std::uint64_t y) {
    std::vector<std::uint8_t> row(layout.width);
    lsview::sheet_row(view, layout, y, row);
    return row.at(x);
}

TEST(SheetLayout, CellsCoverTheWidestAndTallestOfBoxAndGlyphs) {
    lscore::LettersetView view = sample_view();
    lsview::SheetLayout layout = lsview::layout_sheet(view, 2);
    EXPECT_EQ(layout.cell_columns, 24); // the widest glyph beats spacing + 1 = 10
    EXPECT_EQ(layout.cell_rows, 7);     // the dot height beats the tallest glyph
    EXPECT_EQ(layout.first_code, 32);
    EXPECT_EQ(layout.grid_rows, 1);
    EXPECT_EQ(layout.width, 16u * (24 * 2 + 1) + 1);
    EXPECT_EQ(layout.height, 1u * ((7 + 7) * 2 + 1) + 1); // a label of 7 rows over each cell

    // Old style starts at code 33 and has no cell for the space; 2 cells, one grid row.
    auto old = lscore::view_letterset_bytes(lsview_test::sample_old_style());
    lsview::SheetLayout old_layout = lsview::layout_sheet(*old, 1);
    EXPECT_EQ(old_layout.first_code, 32);
    EXPECT_EQ(old_layout.cell_rows, 11);
    EXPECT_EQ(old_layout.cell_columns, 12); // room for the label
    EXPECT_EQ(old_layout.height, 20u);
}

TEST(SheetRow, ShadesDotsPaperBeyondAbsentCellsAndGrid) {
    lscore::LettersetView view = sample_view();
    const int s = 2;
    lsview::SheetLayout layout = lsview::layout_sheet(view, s);
    const std::uint64_t pitch = 24 * s + 1;
    // Pixel of dot (dx, dy) of the cell of a code.
    auto at = [&](int code, int dx, int dy) {
        return pixel(view, layout, (code - 32) * pitch + 1 + dx * s + 1,
                     1 + (lsview::LABEL_ROWS + dy) * s + 1);
    };
    // The label: "33" from the second column of its first row down; the rest light grey.
    auto label_at = [&](int code, int dx, int ly) {
        return pixel(view, layout, (code - 32) * pitch + 1 + dx * s + 1, 1 + ly * s + 1);
    };
    EXPECT_EQ(label_at(33, 0, 1), lsview::SHADE_BEYOND);
    EXPECT_EQ(label_at(33, 1, 1), lsview::SHADE_DOT); // the top of the first '3'
    EXPECT_EQ(label_at(33, 2, 2), lsview::SHADE_BEYOND);
    EXPECT_EQ(label_at(33, 3, 2), lsview::SHADE_DOT);
    EXPECT_EQ(label_at(33, 5, 1), lsview::SHADE_DOT); // the second '3'
    EXPECT_EQ(label_at(33, 1, 0), lsview::SHADE_BEYOND);
    EXPECT_EQ(label_at(47, 1, 6), lsview::SHADE_BEYOND); // absent codes are labelled too
    EXPECT_EQ(label_at(47, 1, 1), lsview::SHADE_DOT);
    EXPECT_EQ(pixel(view, layout, 0, 0), lsview::SHADE_GRID);
    EXPECT_EQ(pixel(view, layout, pitch, 5), lsview::SHADE_GRID);
    EXPECT_EQ(pixel(view, layout, 5, layout.height - 1), lsview::SHADE_GRID);
    EXPECT_EQ(pixel(view, layout, layout.width - 1, 5), lsview::SHADE_GRID);
    EXPECT_EQ(at(32, 0, 0), lsview::SHADE_PAPER); // the space: the empty box
    EXPECT_EQ(at(32, 9, 6), lsview::SHADE_PAPER);
    EXPECT_EQ(at(32, 10, 0), lsview::SHADE_BEYOND); // past the spacing
    EXPECT_EQ(at(33, 0, 0), lsview::SHADE_PAPER);   // a blank leading row
    EXPECT_EQ(at(33, 0, 1), lsview::SHADE_DOT);
    EXPECT_EQ(at(33, 23, 1), lsview::SHADE_DOT); // a dot beyond the spacing is still a dot
    EXPECT_EQ(at(33, 0, 2), lsview::SHADE_PAPER);
    EXPECT_EQ(at(33, 1, 2), lsview::SHADE_DOT);
    EXPECT_EQ(at(34, 1, 3), lsview::SHADE_DOT);
    EXPECT_EQ(at(34, 2, 6), lsview::SHADE_PAPER);  // within its used width of 3
    EXPECT_EQ(at(34, 3, 0), lsview::SHADE_BEYOND); // past it, though within spacing + 1
    EXPECT_EQ(at(35, 0, 0), lsview::SHADE_BEYOND); // blank: no used width
    EXPECT_EQ(at(36, 0, 0), lsview::SHADE_ABSENT);
    EXPECT_EQ(at(47, 23, 6), lsview::SHADE_ABSENT);
}

// The old style keeps a spacing but no record for the space: its cell looks as a new-style
// sheet draws it, spacing + 1 dots of paper down to the dot height.
TEST(SheetRow, TheSpaceIsDrawnFromTheSpacingInBothStyles) {
    auto old = lscore::view_letterset_bytes(lsview_test::sample_old_style());
    ASSERT_TRUE(old);
    old->spacing = 1; // within the cell of its widest glyph's 3 dots, to see the paper end
    lsview::SheetLayout layout = lsview::layout_sheet(*old, 1);
    std::vector<std::uint8_t> row(layout.width);
    // The last row of the dot height, under the label.
    lsview::sheet_row(*old, layout, 1 + lsview::LABEL_ROWS + 10, row);
    EXPECT_EQ(std::vector<std::uint8_t>(row.begin() + 1, row.begin() + 5),
              (std::vector<std::uint8_t>{lsview::SHADE_PAPER, lsview::SHADE_PAPER,
                                         lsview::SHADE_BEYOND, lsview::SHADE_BEYOND}));
}

TEST(SheetRow, ARowShorterThanTheSheetIsFilledAsFarAsItGoes) {
    lscore::LettersetView view = sample_view();
    lsview::SheetLayout layout = lsview::layout_sheet(view, 1);
    std::vector<std::uint8_t> row(10, 0x33);
    lsview::sheet_row(view, layout, 1 + lsview::LABEL_ROWS, std::span(row).first(5));
    EXPECT_EQ(row, (std::vector<std::uint8_t>{lsview::SHADE_GRID, lsview::SHADE_PAPER,
                                              lsview::SHADE_PAPER, lsview::SHADE_PAPER,
                                              lsview::SHADE_PAPER, 0x33, 0x33, 0x33, 0x33, 0x33}));
}

TEST(WriteSheet, WritesAGreyPngOfTheRowsAndRefusesOneTooBig) {
    lstest::TempDir dir;
    lscore::LettersetView view = sample_view();
    lsview::SheetLayout layout = lsview::layout_sheet(view, 3);
    ASSERT_EQ(lsview::write_sheet_png(dir.file("s.png"), view, layout),
              lsview::SheetStatus::written);
    std::optional<lsview_test::GreyPicture> png = lsview_test::read_grey_png(dir.file("s.png"));
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, layout.width);
    ASSERT_EQ(png->height, layout.height);
    std::vector<std::uint8_t> row(layout.width);
    for (unsigned y = 0; y < png->height; ++y) {
        lsview::sheet_row(view, layout, y, row);
        ASSERT_TRUE(std::equal(row.begin(), row.end(), png->pixels.begin() + y * png->width))
            << "row " << y;
    }

    // A damaged spacing record can ask for cells of 2000 dots and more.
    view.spacing = 2031;
    view.dot_height = 255;
    lsview::SheetLayout huge = lsview::layout_sheet(view, 16);
    EXPECT_FALSE(lsview::sheet_fits(huge));
    EXPECT_EQ(lsview::write_sheet_png(dir.file("huge.png"), view, huge),
              lsview::SheetStatus::too_big);
    EXPECT_EQ(lstest::list_names(dir.path), std::vector<std::string>{"s.png"});
    EXPECT_EQ(lsview::write_sheet_png(dir.file("no/such/dir.png"), view, layout),
              lsview::SheetStatus::cannot_create);
}

} // namespace
