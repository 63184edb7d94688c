// SPDX-License-Identifier: GPL-2.0-or-later
// Decoding every form into the view: values and glyphs dot for dot, and staying inside
// the buffers on damaged files.
#include "fixtures.hpp"
#include "letterset_builder.hpp"

#include "lscore/format/old_style.hpp"

#include <gtest/gtest.h>

namespace {

using lscore::LettersetForm;
using lsview_test::Bytes;
using lsview_test::Picture;

class NewStyleView : public testing::TestWithParam<LettersetForm> {};

TEST_P(NewStyleView, DecodesValuesAndEveryGlyph) {
    std::optional<lscore::LettersetView> view =
        lscore::view_letterset_bytes(lsview_test::sample_new_style(GetParam()));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->form, GetParam());
    EXPECT_EQ(view->record_count, 4);
    EXPECT_EQ(view->dot_height, lsview_test::SAMPLE_DOT_HEIGHT);
    EXPECT_EQ(view->spacing, lsview_test::SAMPLE_SPACING);
    EXPECT_EQ(view->tallest, 6);
    EXPECT_EQ(view->widest, 24);
    const auto& expected = lsview_test::sample_glyphs();
    ASSERT_EQ(view->glyphs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(view->glyphs[i].code, 33 + static_cast<int>(i));
        // Pictures are trimmed on the right as the view is.
        Picture trimmed = expected[i];
        std::size_t width = 0;
        for (const std::string& row : trimmed)
            width = std::max(width, row.find_last_of('#') + 1);
        for (std::string& row : trimmed)
            row.resize(width, '.');
        EXPECT_EQ(lsview_test::picture_of(view->glyphs[i]), trimmed);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, NewStyleView,
                         testing::Values(LettersetForm::kws, LettersetForm::kws_short,
                                         LettersetForm::kwv));

TEST(OldStyleView, CellsAreBandsOfColumnBytesWithTheTopDotInTheTopBit) {
    std::optional<lscore::LettersetView> view =
        lscore::view_letterset_bytes(lsview_test::sample_old_style());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->form, LettersetForm::old_style);
    EXPECT_EQ(view->record_count, 2);
    EXPECT_EQ(view->cell_width, 3);
    EXPECT_EQ(view->band_count, 2);
    EXPECT_EQ(view->spacing, 4);
    EXPECT_EQ(view->dot_height, 8 * (2 - 1) + 3);
    EXPECT_EQ(view->tallest, 10); // down to the lowest dot, not the whole cell
    EXPECT_EQ(view->widest, 3);
    const auto& expected = lsview_test::old_style_glyphs();
    ASSERT_EQ(view->glyphs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(view->glyphs[i].code, 33 + static_cast<int>(i));
        EXPECT_EQ(lsview_test::picture_of(view->glyphs[i]), expected[i]);
    }
    EXPECT_EQ(lscore::find_glyph(*view, 34), &view->glyphs[1]);
    EXPECT_EQ(lscore::find_glyph(*view, 35), nullptr);
    EXPECT_EQ(lscore::find_glyph(*view, 32), nullptr);
}

// Three cells of 32640 bytes make a bitmap length of 97920, which 16 bits wrap to 32384:
// the bitmap ends inside the first cell, and the other two have no byte at all.
TEST(OldStyleView, ABitmapLengthWrappedIn16BitsLeavesTheMissingCellsBlank) {
    lscore::OldStyleInfo info{255, 128, 0, 1, 3};
    ASSERT_EQ(lscore::old_style_bitmap_length(info), 32384);
    Bytes bitmap(32384, 0);
    bitmap.front() = 0x80; // column 0, row 0
    bitmap.back() = 0x01;  // band 126, column 253, bottom row of the band
    std::optional<lscore::LettersetView> view =
        lscore::view_letterset_bytes(lscore::build_old_style_image(info, Bytes(3, 0), bitmap));
    ASSERT_TRUE(view);
    ASSERT_EQ(view->glyphs.size(), 3u);
    const lscore::GlyphBitmap& first = view->glyphs[0];
    EXPECT_EQ(first.width, 254);
    EXPECT_EQ(first.rows, 126 * 8 + 8);
    EXPECT_TRUE(lscore::has_dot(first, 0, 0));
    EXPECT_TRUE(lscore::has_dot(first, 253, 126 * 8 + 7));
    EXPECT_EQ(view->glyphs[1].rows, 0);
    EXPECT_EQ(view->glyphs[2].width, 0);
    // Formed in 8 bits, as lsspacing shows it: 8 x 127 + 1 = 1017.
    EXPECT_EQ(view->dot_height, 1017 % 256);
}

TEST(ForeignBytes, AreRefused) {
    Bytes bad_offsets = lsview_test::sample_new_style(LettersetForm::kws);
    bad_offsets[4] = 0; // record 0 no longer starts after the header
    Bytes lower_magic = lsview_test::sample_new_style(LettersetForm::kws);
    lower_magic[0] = 'k'; // not new style, and no old-style header either
    Bytes cut_old_style = lsview_test::sample_old_style();
    cut_old_style.pop_back();
    for (const Bytes& bytes : {Bytes{}, Bytes(7, 'K'), Bytes{'K', 'W', 'S', 2, 0, 0, 0, 0},
                               bad_offsets, lower_magic, cut_old_style, Bytes(300, 0xA5)})
        EXPECT_FALSE(lscore::view_letterset_bytes(bytes)) << bytes.size() << " bytes";
}

// Every glyph's bits agree with its size, whatever the file's bytes, so drawing stays in
// them: each file cut short at every length and with each byte in turn flipped.
TEST(DamagedBytes, DecodeIntoConsistentGlyphs) {
    for (const Bytes& file :
         {lsview_test::sample_new_style(LettersetForm::kws_short),
          lsview_test::sample_new_style(LettersetForm::kwv), lsview_test::sample_old_style()}) {
        std::vector<Bytes> variants;
        for (std::size_t n = 0; n < file.size(); ++n) {
            variants.emplace_back(file.begin(), file.begin() + static_cast<long>(n));
            variants.push_back(file);
            variants.back()[n] ^= 0xFF;
        }
        for (const Bytes& bytes : variants) {
            std::optional<lscore::LettersetView> view = lscore::view_letterset_bytes(bytes);
            if (!view)
                continue;
            for (const lscore::GlyphBitmap& glyph : view->glyphs) {
                ASSERT_EQ(glyph.bits.size(), static_cast<std::size_t>(glyph.rows) * glyph.stride);
                ASSERT_LE(glyph.width, static_cast<int>(8 * glyph.stride));
                ASSERT_LE(glyph.rows, view->tallest);
            }
        }
    }
}

} // namespace
