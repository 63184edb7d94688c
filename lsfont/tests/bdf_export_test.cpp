// The BDF text of a small letterset, line for line, and what reading it back gives.
#include "letterset_builder.hpp"

#include "lscore/format/spacing_record.hpp"
#include "lsfont/bdf_export.hpp"
#include "lsfont/bdf_import.hpp"

#include <gtest/gtest.h>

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

// The names and encodings are code page 437's; char34 has no rows, so no glyph.
const std::string small_bdf = R"(STARTFONT 2.1
FONT -lettersets-SMALL-medium-r-normal--5-50-72-72-m-80-iso10646-1
SIZE 5 72 72
FONTBOUNDINGBOX 10 6 0 -1
STARTPROPERTIES 15
FONT_ASCENT 5
FONT_DESCENT 1
PIXEL_SIZE 5
POINT_SIZE 50
RESOLUTION_X 72
RESOLUTION_Y 72
SPACING "M"
AVERAGE_WIDTH 80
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
SWIDTH 1600 0
DWIDTH 8 0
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

TEST(BdfExport, FamilyComesFromTheFileName) {
    EXPECT_EQ(lsfont::family_from_path("fonts/Serif12.kv"), "Serif12");
    EXPECT_EQ(lsfont::family_from_path("C:\\DOS\\OLD-FONT.KV"), "OLD_FONT");
    EXPECT_EQ(lsfont::family_from_path("my font.v2.kv"), "my_font_v2");
    EXPECT_EQ(lsfont::family_from_path(".kv"), "_kv");
    EXPECT_EQ(lsfont::family_from_path("dir/"), "letterset");
}

} // namespace
