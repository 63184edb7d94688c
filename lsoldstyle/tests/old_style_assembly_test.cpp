// SPDX-License-Identifier: GPL-2.0-or-later
#include "conversion_tool.hpp"
#include "lsoldstyle/work/old_style_assembly.hpp"
#include "lsoldstyle/work/old_style_conversion.hpp"

#include "letterset_builder.hpp"

#include "lscore/format/glyph_codec.hpp"

#include <gtest/gtest.h>

namespace {

using lscore::LettersetForm;
using lstest::Bytes;

// Rows of `stride` bytes drawn as '#'/'.' text, one string a row.
Bytes rows_of(const std::vector<std::string>& picture, std::size_t stride) {
    Bytes rows(picture.size() * stride, 0);
    // A string may be shorter than the row, the rest staying blank, but one longer than 8 x
    // `stride` characters would put its dots into the next row. A '#' at x = 9 sets bit 0x40 of
    // the row's second byte.
    for (std::size_t r = 0; r < picture.size(); ++r)
        for (std::size_t x = 0; x < picture[r].size(); ++x)
            if (picture[r][x] == '#')
                rows[r * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return rows;
}

// The encoder's result is dropped, so a picture has to be one that it can take. The height goes
// through a byte, which limits a picture to 255 rows.
Bytes record_of(const std::vector<std::string>& picture, std::size_t stride) {
    Bytes out;
    (void)lscore::encode_glyph(rows_of(picture, stride), static_cast<std::uint8_t>(picture.size()),
                               stride, out);
    return out;
}

lscore::LettersetImage image_of(const std::vector<Bytes>& records) {
    lscore::LoadResult r =
        lscore::parse_letterset(lstest::make_letterset(LettersetForm::kws, records),
                                lscore::AcceptedForms::kws_and_kws_short);
    // Not an ASSERT, since those need a function that returns void; after a failed load the test
    // goes on with whatever image there is.
    EXPECT_EQ(r.status, lscore::LoadStatus::loaded);
    return std::move(r.image);
}

// Measures before assembling, as the height and row length of the cells must be known first.
// Counting starts at 1 so that the spacing record does not enlarge the cells: its rows may be 6
// bytes long beside glyphs of one.
lsoldstyle::OldStyleLetterset assemble(const std::vector<Bytes>& records) {
    lscore::LettersetImage image = image_of(records);
    std::uint8_t tallest = 0, widest = 0;
    for (std::size_t k = 1; k < records.size(); ++k)
        lscore::measure_glyph(image, k, tallest, widest);
    std::vector<std::uint8_t> rows(6000, 0xEE); // a previous file's leftovers must not show
    lsoldstyle::OldStyleLetterset out;
    lsoldstyle::assemble_old_style(image, tallest, widest, rows, out);
    return out;
}

TEST(PackGlyph, ColumnBytesTopDotFirst) {
    Bytes rows = rows_of({"#.........", "..........", ".......", "", "", "", "", ".........#"}, 2);
    Bytes cell(16, 0xAA);
    // The result is the number of columns up to the last one with a dot: column 9 gives 10. The
    // cell starts out as 0xAA, so a blank column that was not written would show.
    EXPECT_EQ(lsoldstyle::pack_glyph(rows, 2, 1, cell), 10);
    Bytes expected(16, 0);
    expected[0] = 0x80;
    expected[9] = 0x01;
    EXPECT_EQ(cell, expected);
    Bytes blank(16, 0);
    // A blank glyph has width 0, and it must clear the dots that the call before left in the cell.
    EXPECT_EQ(lsoldstyle::pack_glyph(blank, 2, 1, cell), 0);
    EXPECT_EQ(cell, Bytes(16, 0));
}

// Dot by dot: column c of band b takes dot (c, 8b + k) as bit 7 - k; rows past the buffer
// read as blank and cell bytes past the cell are dropped.
int reference_pack(const Bytes& rows, std::size_t row_length, std::size_t bands, Bytes& cell) {
    int used = 0;
    for (std::size_t b = 0; b < bands; ++b)
        for (std::size_t c = 0; c < 8 * row_length; ++c) {
            std::uint8_t column = 0;
            for (std::size_t k = 0; k < 8; ++k) {
                std::size_t pos = (8 * b + k) * row_length + c / 8;
                if (pos < rows.size() && (rows[pos] & (0x80 >> (c % 8))))
                    column |= static_cast<std::uint8_t>(0x80 >> k);
            }
            // A column that falls outside the cell is not stored but still counts for the width
            // below.
            if (std::size_t out = b * 8 * row_length + c; out < cell.size())
                cell[out] = column;
            if (column != 0)
                used = std::max(used, static_cast<int>(c) + 1);
        }
    return used;
}

TEST(PackGlyph, EveryDotAsTheReferencePlacesIt) {
    std::uint32_t seed = 12345;
    auto random_byte = [&seed] {
        seed = seed * 1103515245 + 12345;
        return static_cast<std::uint8_t>(seed >> 16);
    };
    struct Case {
        std::size_t row_length, bands, rows, cell_bytes;
    };
    // Whole bands; a buffer that ends inside a band or before it; a cell cut short.
    for (const Case& c : {Case{1, 1, 8, 8}, Case{3, 2, 16, 48}, Case{31, 3, 24, 744},
                          Case{5, 2, 11, 80}, Case{4, 3, 7, 96}, Case{6, 2, 16, 51}}) {
        for (int sparse = 0; sparse < 2; ++sparse) {
            Bytes rows(c.rows * c.row_length);
            for (std::uint8_t& b : rows)
                b = sparse ? (random_byte() < 16 ? 0x01 : 0) : random_byte();
            Bytes cell(c.cell_bytes, 0xAA), expected(c.cell_bytes, 0xAA);
            EXPECT_EQ(lsoldstyle::pack_glyph(rows, c.row_length, c.bands, cell),
                      reference_pack(rows, c.row_length, c.bands, expected))
                << c.row_length << " x " << c.rows;
            EXPECT_EQ(cell, expected) << c.row_length << " x " << c.rows;
            if (c.row_length > 8)
                continue;
            // The same rows as words, byte i of a row in bits 8i to 8i + 7.
            std::vector<std::uint64_t> words(c.rows, 0);
            for (std::size_t i = 0; i < rows.size(); ++i)
                words[i / c.row_length] |= std::uint64_t{rows[i]} << (8 * (i % c.row_length));
            Bytes from_words(c.cell_bytes, 0xAA);
            EXPECT_EQ(lsoldstyle::pack_glyph_words(words, c.row_length, c.bands, from_words),
                      reference_pack(rows, c.row_length, c.bands, expected))
                << c.row_length << " x " << c.rows;
            EXPECT_EQ(from_words, expected) << c.row_length << " x " << c.rows;
        }
    }
}

// Rows 8 and 9 become the top two bits of the second band, 0xC0; the six rows below them must be
// blank in spite of the filler in the row buffer. The dot height 16 is stored less the 8 dots of
// the first band.
TEST(AssembleOldStyle, TenRowsInTwoBandsLeaveTheBottomBlank) {
    std::vector<std::string> bar(10, "##");
    lsoldstyle::OldStyleLetterset out = assemble({{16, 15, 1, 0x01}, record_of(bar, 1)});
    EXPECT_EQ(out.info.band_count, 2);
    EXPECT_EQ(out.info.cell_width, 2);
    EXPECT_EQ(out.bitmap, (Bytes{0xFF, 0xFF, 0xC0, 0xC0}));
    EXPECT_EQ(out.width_table, Bytes{2});
    EXPECT_EQ(out.info.char_spacing, 7);
    EXPECT_EQ(out.info.dot_height_rest, 8);
    EXPECT_EQ(out.info.char_count, 1);
}

TEST(AssembleOldStyle, CellsTrimmedToTheWidestCharacter) {
    // Row length 3 (24 dots); the widest character reaches column 16.
    Bytes a = record_of({"#...............#", "#"}, 3);
    Bytes b = record_of({std::string(23, '.') + "#"}, 3); // the last of 24 columns
    Bytes c = record_of({"........", "...#"}, 3);
    lsoldstyle::OldStyleLetterset out = assemble({{2, 1, 1, 0x80}, a, c});
    EXPECT_EQ(out.info.cell_width, 17);
    EXPECT_EQ(out.width_table, (Bytes{17, 4}));
    ASSERT_EQ(out.bitmap.size(), 34u);
    EXPECT_EQ(out.bitmap[0], 0xC0);
    EXPECT_EQ(out.bitmap[16], 0x80);
    // The second cell starts at byte 17, right after the trimmed first one. Its dot in column 3 of
    // the second row is bit 0x40 there.
    EXPECT_EQ(out.bitmap[17 + 3], 0x40);
    // The widest reaching the last column: no trimming.
    out = assemble({{2, 1, 1, 0x80}, b, a});
    EXPECT_EQ(out.info.cell_width, 24);
    EXPECT_EQ(out.width_table, (Bytes{24, 17}));
}

TEST(AssembleOldStyle, SpacingAndDotHeightFromTheSpacingRecord) {
    struct Case {
        Bytes spacing_record;
        int glyph_rows;
        int char_spacing, rest, bands;
    };
    // The spacing is the column of the last dot in the row: six bytes of 0x02 give 5 x 8 + 6 = 46.
    // The rest is the record's height less 8 for each band after the first, so 30 glyph rows in 4
    // bands leave 40 - 24 = 16, and it stops at 128.
    const Case cases[] = {
        {{40, 39, 2, 0x55, 2, 0x08}, 30, 12, 16, 4}, // dot in column 12; 40 - 24
        {{120, 119, 1, 0x80}, 8, 0, 120, 1},
        {{200, 199, 1, 0x80}, 8, 0, 128, 1},       // capped
        {{10, 9, 1, 0x80}, 17, 0, 128, 3},         // 10 - 16 wraps, then capped
        {{10, 10}, 8, 255, 10, 1},                 // no dot at all
        {{10, 9, 6, 0x55, 6, 0x02}, 8, 46, 10, 1}, // wider than the glyphs' one byte
    };
    for (const Case& c : cases) {
        std::vector<std::string> bar(static_cast<std::size_t>(c.glyph_rows), "#");
        lsoldstyle::OldStyleLetterset out = assemble({c.spacing_record, record_of(bar, 1)});
        EXPECT_EQ(out.info.char_spacing, c.char_spacing) << int(c.spacing_record[0]);
        EXPECT_EQ(out.info.dot_height_rest, c.rest) << int(c.spacing_record[0]);
        EXPECT_EQ(out.info.band_count, c.bands);
    }
}

// One glyph has four blank rows and the other no rows at all, yet the cell keeps one column and
// one band, which gives a bitmap of 2 bytes that can be read back.
TEST(AssembleOldStyle, LettersetWithoutADotStaysReadable) {
    lsoldstyle::OldStyleLetterset out = assemble({{8, 7, 1, 0x80}, {4, 4}, {0, 0}});
    EXPECT_EQ(out.info.cell_width, 1);
    EXPECT_EQ(out.info.band_count, 1);
    EXPECT_EQ(out.bitmap, Bytes(2, 0));
    Bytes file = lscore::build_old_style_image(out.info, out.width_table, out.bitmap);
    lscore::OldStyleInfo info;
    Bytes widths, bitmap;
    EXPECT_EQ(lscore::read_old_style(file, info, widths, bitmap), lscore::OldStyleStatus::read);
}

TEST(FitsOldStyle, CapacityBoundary) {
    EXPECT_TRUE(lsoldstyle::fits_old_style(5, 9, 91));   // 32760
    EXPECT_FALSE(lsoldstyle::fits_old_style(5, 9, 92));  // 33120
    EXPECT_TRUE(lsoldstyle::fits_old_style(31, 1, 100)); // 24800
    // The size alone would pass, 256 columns x 2 records being 512 bytes.
    EXPECT_FALSE(lsoldstyle::fits_old_style(32, 1, 2));  // too wide for a one-byte cell width
}

} // namespace

namespace {

// Whether the glyphs are measured from words or from their codes, measuring stops at the
// first glyph that the old style cannot hold, and the reason names the cells measured so far.
TEST(ConvertLetterset, TheReasonNamesTheGlyphsMeasuredUntilTheOldStyleCannotHoldThem) {
    const std::vector<std::string> six_bytes(64, std::string(48, '#'));
    const std::vector<std::string> eight_bytes(64, std::string(64, '#'));
    for (const std::size_t later_width : {std::size_t{8}, std::size_t{9}}) {
        std::vector<Bytes> records = {{64, 63, 1, 0x01}, record_of(six_bytes, 6)};
        // A glyph of 9 bytes takes the row buffers, one of 8 the words.
        const std::vector<std::string> wider(64, std::string(8 * later_width, '#'));
        records.push_back(record_of(later_width == 8 ? eight_bytes : wider, later_width));
        while (records.size() < 100)
            records.push_back(record_of({"#"}, 1));
        std::vector<std::uint8_t> rows(6000);
        lsoldstyle::Conversion out;
        ASSERT_EQ(lsoldstyle::convert_letterset(image_of(records), rows, out),
                  lsoldstyle::ConvertStatus::converted);
        EXPECT_FALSE(out.old_style);
        EXPECT_EQ(out.kwv_reason, "100 cells of 48 x 64 dots, more than the 32767 bytes of an "
                                  "old-style bitmap")
            << later_width;
    }
}

} // namespace
