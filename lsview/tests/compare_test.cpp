// SPDX-License-Identifier: GPL-2.0-or-later
// Two lettersets glyph beside glyph: each glyph in a frame of its own width, a character
// that one of them lacks noted while the other's is drawn, and the sheet's pixels.
#include "compare_sheet.hpp"
#include "letterset_builder.hpp"
#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/spacing_record.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using lscore::LettersetForm;

lstest::Bytes record(std::vector<std::uint8_t> rows) {
    lstest::Bytes out;
    (void)lscore::encode_glyph(rows, static_cast<std::uint8_t>(rows.size()), 1, out);
    return out;
}

// Dot height 3, spacing 7. Left: '!' a column of 3 rows, '"' two dots. Right: '!' 3 dots
// wide in one row, no '"'.
lstest::Bytes left_file() {
    return lstest::make_letterset(LettersetForm::kws_short,
                                  {lscore::build_spacing_record(LettersetForm::kws_short, 7, 3),
                                   record({0x80, 0x80, 0x80}), record({0xA0})});
}
lstest::Bytes right_file() {
    return lstest::make_letterset(
        LettersetForm::kws_short,
        {lscore::build_spacing_record(LettersetForm::kws_short, 7, 3), record({0xE0})});
}
lscore::LettersetView left_view() {
    return *lscore::view_letterset_bytes(left_file());
}
lscore::LettersetView right_view() {
    return *lscore::view_letterset_bytes(right_file());
}

TEST(Compare, FramesEachGlyphToItsOwnWidthAndNotesWhatIsMissing) {
    const lscore::LettersetView left = left_view(), right = right_view();
    EXPECT_EQ(lsview::compared_codes(left, right), (std::vector<int>{33, 34}));
    EXPECT_EQ(lsview::compare_lines(left, right, 33, lsview::DrawMode::ascii, "L", "R"),
              (std::vector<std::string>{"Character '!' (33, 0x21): 1 x 3 | 3 x 1", "#  ###",
                                        "#  ...", "#  ..."}));
    EXPECT_EQ(lsview::compare_lines(left, right, 34, lsview::DrawMode::ascii, "L", "R"),
              (std::vector<std::string>{"Character '\"' (34, 0x22): 3 x 1 | none",
                                        "#.#  (not in R)", "...", "..."}));
}

TEST(Compare, SheetNamesBothFilesAndHasBothGlyphsUnderTheirCode) {
    const lsview::ComparePicture p =
        lsview::compare_picture(left_view(), right_view(), 1, "L", "R");
    // A band of 7 rows naming the files, then a cell: the label (7 rows) over frames of the
    // dot height, 2 dots of gap around.
    ASSERT_EQ(p.height, 1u + 7 + 1 + (7 + 3 + 2) + 1);
    ASSERT_EQ(p.pixels.size(), p.width * p.height);
    auto at = [&](std::uint64_t x, std::uint64_t y) { return p.pixels[y * p.width + x]; };
    // "L | R" from dot 2 of the band: the stem of the L, the bar, the R's top.
    EXPECT_EQ(at(1 + 2, 1 + 1), lsview::SHADE_DOT);
    EXPECT_EQ(at(1 + 3, 1 + 1), lsview::SHADE_BEYOND);
    EXPECT_EQ(at(1 + 2 + 8 + 1, 1 + 3), lsview::SHADE_DOT);
    EXPECT_EQ(at(1 + 2 + 16, 1 + 1), lsview::SHADE_DOT);
    const std::uint64_t band = 7 + 1;
    const std::uint64_t top = band + 1 + 7; // first glyph row of the first cell
    // '!' of the left at the cell's dot 2; the right's 3 dots after a gap of 2.
    EXPECT_EQ(at(1 + 2, top), lsview::SHADE_DOT);
    EXPECT_EQ(at(1 + 2, top + 2), lsview::SHADE_DOT);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(at(1 + 2 + 1 + 2 + x, top), lsview::SHADE_DOT);
    EXPECT_EQ(at(1 + 2 + 1 + 2, top + 1), lsview::SHADE_PAPER);
    // Code 34: the right letterset's missing glyph is a darker box.
    const std::uint64_t second = 1 + p.width / lsview::COMPARE_COLUMNS;
    EXPECT_EQ(at(second + 2 + 3 + 2, top), lsview::SHADE_ABSENT);
    // The label "33": the top row of a 3 is three dots.
    EXPECT_EQ(at(1 + 2, band + 2), lsview::SHADE_DOT);
    EXPECT_EQ(at(1 + 4, band + 2), lsview::SHADE_DOT);
}

TEST(Compare, ProgramWritesTheSheetAndDrawsInTheTerminal) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("a.kv"), left_file());
    lstest::write_file(dir.file("b.kv"), right_file());
    lstest::RunResult r = lstest::run_program("lsview", {"a", "--compare", "b", "--png", "s.png"},
                                              {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<std::uint8_t> png = lstest::read_file(dir.file("s.png"));
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    r = lstest::run_program("lsview", {"a", "--compare", "b", "\"", "--ascii"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("#.#  (not in b)\n"), std::string::npos) << r.out;
}

} // namespace
