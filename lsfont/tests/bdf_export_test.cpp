// SPDX-License-Identifier: GPL-2.0-or-later
// The BDF text of a small letterset, line for line, and what reading it back gives.
#include "letterset_builder.hpp"

#include "lscore/format/spacing_record.hpp"
#include "lsfont/work/bdf_export.hpp"
#include "lsfont/work/bdf_import.hpp"
#include "lsfont/work/bdf_reader.hpp"
#include "lsfont/work/letterset_assembly.hpp"

#include <array>
#include <gtest/gtest.h>
#include <map>

namespace {

using lscore::LettersetForm;
using lstest::Bytes;

lscore::LettersetImage load(const Bytes& file) {
    lscore::LoadResult loaded =
        lscore::parse_letterset(file, lscore::AcceptedForms::every_form_and_style);
    EXPECT_EQ(loaded.status, lscore::LoadStatus::loaded);
    return std::move(loaded.image);
}

// Dot height 5, spacing 7. Code 33: a blank row, two rows of three dots' span, a blank row.
// Code 34: no rows. Code 35: two blank rows. Code 36: taller than the dot height, its dot
// at column 9 in the second byte.
const std::vector<Bytes> small_kws = {
    {5, 4, 1, 0x01}, {4, 1, 1, 0xA0, 0, 1, 1, 0}, {0, 0}, {2, 2}, {6, 0, 2, 0x80, 0x40, 0, 5},
};

// The same dots coded for "KWV", the spacing record as lsoldstyle writes it: its dot row
// last, as decoded from the "KWS" record, which is not the canonical "KWV" layout.
const std::vector<Bytes> small_kwv = {
    {5, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1},
    {4, 0, 1, 0, 0, 1, 0, 0xA0, 1, 0, 0xA0, 1, 0, 0},
    {0, 0},
    {2, 0, 1, 0, 0, 1, 0, 0},
    {6,    0, 2, 0,    0x80, 0x40, 2, 0,    0x80, 0x40, 2, 0,    0x80,
     0x40, 2, 0, 0x80, 0x40, 2,    0, 0x80, 0x40, 2,    0, 0x80, 0x40},
};

// The names and encodings are code page 437's; char34 has no rows, so no glyph. The dollar
// is wider than the advance of 8 and gets its own, which makes the font proportional; no
// capital says where the baseline is, so it is the cell's bottom.
const std::string small_bdf = R"(STARTFONT 2.1
FONT -lettersets-SMALL-medium-r-normal--5-50-72-72-p-110-iso10646-1
SIZE 5 72 72
FONTBOUNDINGBOX 10 6 0 -1
STARTPROPERTIES 15
FONT_ASCENT 5
FONT_DESCENT 1
PIXEL_SIZE 5
POINT_SIZE 50
RESOLUTION_X 72
RESOLUTION_Y 72
SPACING "P"
AVERAGE_WIDTH 110
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
LETTERSET_FORM "KWs"
LETTERSET_DOT_HEIGHT 5
LETTERSET_SPACING 7
LETTERSET_CODE_PAGE "437"
LETTERSET_RECORDS 5
ENDPROPERTIES
CHARS 4
STARTCHAR space
ENCODING 32
SWIDTH 1600 0
DWIDTH 8 0
BBX 0 0 0 0
BITMAP
ENDCHAR
STARTCHAR exclam
ENCODING 33
SWIDTH 1600 0
DWIDTH 8 0
BBX 3 4 0 1
BITMAP
00
A0
A0
00
ENDCHAR
STARTCHAR numbersign
ENCODING 35
SWIDTH 1600 0
DWIDTH 8 0
BBX 1 2 0 3
BITMAP
00
00
ENDCHAR
STARTCHAR dollar
ENCODING 36
SWIDTH 2200 0
DWIDTH 11 0
BBX 10 6 0 -1
BITMAP
8040
8040
8040
8040
8040
8040
ENDCHAR
ENDFONT
)";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(BdfExport, WritesEveryRowOfEveryRecord) {
    const Bytes file = lstest::make_letterset(LettersetForm::kws_short, small_kws);
    EXPECT_EQ(lsfont::export_bdf(load(file), "SMALL"), small_bdf);
    lsfont::ImportResult back = lsfont::import_bdf(small_bdf, {});
    ASSERT_TRUE(back.letterset) << lsfont::describe(back.error);
    EXPECT_EQ(back.letterset->file, file);
}

TEST(BdfExport, KwvGlyphsGiveTheSameDotsAndAnUnusualSpacingRecordTravelsAsHex) {
    const Bytes file = lstest::make_letterset(LettersetForm::kwv, small_kwv);
    std::string expected = replaced(small_bdf, "\"KWs\"", "\"KWV\"");
    expected = replaced(expected, "STARTPROPERTIES 15", "STARTPROPERTIES 16");
    expected = replaced(expected, "LETTERSET_RECORDS 5\n",
                        "LETTERSET_RECORDS 5\n"
                        "LETTERSET_SPACING_RECORD \"0500010000010000010000010000010001\"\n");
    const std::string text = lsfont::export_bdf(load(file), "SMALL");
    EXPECT_EQ(text, expected);
    lsfont::ImportResult back = lsfont::import_bdf(text, {});
    ASSERT_TRUE(back.letterset) << lsfont::describe(back.error);
    EXPECT_EQ(back.letterset->file, file);

    // Once the spacing is changed in an editor, the kept record no longer says it and
    // gives way to the canonical one.
    back = lsfont::import_bdf(replaced(text, "LETTERSET_SPACING 7", "LETTERSET_SPACING 9"), {});
    ASSERT_TRUE(back.letterset) << lsfont::describe(back.error);
    std::vector<Bytes> respaced = small_kwv;
    respaced[0] = lscore::build_spacing_record(LettersetForm::kwv, 9, 5);
    EXPECT_EQ(back.letterset->file, lstest::make_letterset(LettersetForm::kwv, respaced));
}

// A letterset of dot height 8 and spacing 4 whose glyphs (code, rows, width) are full
// blocks of dots, reaching from the top of the cell.
Bytes block_letterset(const std::vector<std::array<int, 3>>& blocks) {
    int highest = 33;
    for (const auto& b : blocks)
        highest = std::max(highest, b[0]);
    std::vector<lsfont::GlyphRows> glyphs(static_cast<std::size_t>(highest - 32));
    for (const auto& [code, rows, width] : blocks) {
        lsfont::GlyphRows& g = glyphs[static_cast<std::size_t>(code - 33)];
        lsfont::shape_glyph(g, rows, width);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x)
                lsfont::set_dot(g, y, x);
    }
    lsfont::LettersetPlan plan;
    plan.spacing = 4;
    plan.dot_height = 8;
    lsfont::AssemblyResult made = lsfont::assemble_letterset(glyphs, plan);
    EXPECT_TRUE(made.letterset) << made.error;
    return made.letterset ? made.letterset->file : Bytes{};
}

// The baseline comes from the letterset's capitals, every glyph keeps its rows from the
// cell's top, and reading the font back gives the letterset byte for byte.
TEST(BdfExport, TheBaselineSitsUnderTheCapitals) {
    const struct {
        const char* what;
        std::vector<std::array<int, 3>> blocks;
        int ascent, descent;
    } cases[] = {
        {"under H, whatever the other capitals do",
         {{'A', 7, 3}, {'B', 7, 3}, {'H', 6, 3}, {'g', 8, 3}},
         6,
         2},
        {"without H, under most capitals", {{'A', 5, 3}, {'B', 7, 3}, {'C', 5, 3}}, 5, 3},
        {"without capitals, the cell's bottom", {{'!', 5, 1}}, 8, 0},
        {"below the cell, where the glyphs reach lower", {{'H', 7, 3}, {'g', 10, 3}}, 7, 3},
    };
    for (const auto& c : cases) {
        const Bytes file = block_letterset(c.blocks);
        const std::string text = lsfont::export_bdf(load(file), "B");
        lsfont::BdfReadResult read = lsfont::read_bdf(text);
        ASSERT_TRUE(read.font) << c.what << ": " << lsfont::describe(read.error);
        EXPECT_EQ(read.font->property("FONT_ASCENT")->integer, c.ascent) << c.what;
        EXPECT_EQ(read.font->property("FONT_DESCENT")->integer, c.descent) << c.what;
        for (const lsfont::BdfGlyph& g : read.font->glyphs) {
            if (g.box.height > 0) {
                EXPECT_EQ(g.box.y + g.box.height, c.ascent) << c.what << ", " << g.encoding;
            }
        }
        lsfont::ImportResult back = lsfont::import_bdf(text, {});
        ASSERT_TRUE(back.letterset) << c.what << ": " << lsfont::describe(back.error);
        EXPECT_EQ(back.letterset->file, file) << c.what;
    }
}

// Glyphs that fit the spacing's advance share it, a character cell; a wider one advances
// by its width and a blank column, and the console cell (AVERAGE_WIDTH) holds it.
TEST(BdfExport, EveryAdvanceHoldsItsGlyph) {
    const struct {
        const char* what;
        std::vector<std::array<int, 3>> blocks;
        std::string spacing;
        long long average;
        std::map<long long, int> advances;
    } cases[] = {
        {"a cell", {{'H', 6, 4}, {'I', 6, 5}}, "C", 50, {{32, 5}, {'H', 5}, {'I', 5}}},
        {"proportional", {{'H', 6, 4}, {'W', 6, 9}}, "P", 100, {{32, 5}, {'H', 5}, {'W', 10}}},
    };
    for (const auto& c : cases) {
        lsfont::BdfReadResult read =
            lsfont::read_bdf(lsfont::export_bdf(load(block_letterset(c.blocks)), "B"));
        ASSERT_TRUE(read.font) << c.what;
        EXPECT_EQ(read.font->property("SPACING")->text, c.spacing) << c.what;
        EXPECT_EQ(read.font->property("AVERAGE_WIDTH")->integer, c.average) << c.what;
        std::map<long long, int> advances;
        for (const lsfont::BdfGlyph& g : read.font->glyphs)
            advances[g.encoding] = g.advance.value_or(-1);
        EXPECT_EQ(advances, c.advances) << c.what;
    }
}

TEST(BdfExport, FamilyComesFromTheFileName) {
    EXPECT_EQ(lsfont::family_from_path("fonts/Serif12.kv"), "Serif12");
    EXPECT_EQ(lsfont::family_from_path("C:\\DOS\\OLD-FONT.KV"), "OLD_FONT");
    EXPECT_EQ(lsfont::family_from_path("my font.v2.kv"), "my_font_v2");
    EXPECT_EQ(lsfont::family_from_path(".kv"), "_kv");
    EXPECT_EQ(lsfont::family_from_path("dir/"), "letterset");
}

} // namespace
