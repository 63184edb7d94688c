// SPDX-License-Identifier: GPL-2.0-or-later
// Reading BDF fonts that lsfont did not write: where the glyphs land, what fills the gaps,
// where spacing, dot height and form come from, and a fault on every kind of bad text.
#include "letterset_builder.hpp"

#include "lscore/format/spacing_record.hpp"
#include "lsfont/work/bdf_import.hpp"

#include <gtest/gtest.h>

namespace {

using lscore::LettersetForm;
using lstest::Bytes;

// Line numbers matter to the fault table below.
const std::string base_font = "STARTFONT 2.1\n"            // 1
                              "FONT test\n"                // 2
                              "SIZE 8 72 72\n"             // 3
                              "FONTBOUNDINGBOX 4 6 0 -1\n" // 4
                              "STARTPROPERTIES 1\n"        // 5
                              "FONT_ASCENT 5\n"            // 6
                              "ENDPROPERTIES\n"            // 7
                              "CHARS 2\n"                  // 8
                              "STARTCHAR space\n"          // 9
                              "ENCODING 32\n"              // 10
                              "DWIDTH 5 0\n"               // 11
                              "BBX 0 0 0 0\n"              // 12
                              "BITMAP\n"                   // 13
                              "ENDCHAR\n"                  // 14
                              "STARTCHAR A\n"              // 15
                              "ENCODING 65\n"              // 16
                              "DWIDTH 5 0\n"               // 17
                              "BBX 4 3 0 1\n"              // 18
                              "BITMAP\n"                   // 19
                              "60\n"                       // 20
                              "90\n"                       // 21
                              "F0\n"                       // 22
                              "ENDCHAR\n"                  // 23
                              "ENDFONT\n";                 // 24

// The text with the first `from` after `after` replaced.
std::string edited(std::string text, const std::string& from, const std::string& to,
                   const std::string& after = "") {
    // An empty `after` is found at 0, so the search covers the whole text. If `after` itself is
    // missing, find gives npos, the second search starts past the end and fails too, and the check
    // below reports it.
    std::size_t pos = text.find(from, text.find(after));
    // EXPECT does not stop the test, so the replace is guarded as well: std::string::replace
    // throws out_of_range when its position is npos. After a miss the text comes back unchanged.
    EXPECT_NE(pos, std::string::npos) << from;
    if (pos != std::string::npos)
        text.replace(pos, from.size(), to);
    return text;
}

// Runs the import that is meant to succeed. A fault fails the test with its description, and the
// caller then gets a default letterset, so its later checks run on an empty value and not on an
// empty optional.
lsfont::ImportedLetterset imported(const std::string& text, lsfont::ImportOptions options = {}) {
    lsfont::ImportResult result = lsfont::import_bdf(text, options);
    EXPECT_TRUE(result.letterset) << lsfont::describe(result.error);
    return result.letterset.value_or(lsfont::ImportedLetterset{});
}

// Reads the written file back through the parser with every form accepted, so that tests on KWs,
// KWS and KWV output can share it and look at the stored bytes, not at what the importer says of
// them.
lscore::LettersetImage image_of(const lsfont::ImportedLetterset& letterset) {
    lscore::LoadResult loaded =
        lscore::parse_letterset(letterset.file, lscore::AcceptedForms::every_form_and_style);
    EXPECT_EQ(loaded.status, lscore::LoadStatus::loaded);
    return std::move(loaded.image);
}

// The stored bytes of record k alone. Their length is the distance from its data to the data of
// record k + 1; the last record has no successor and takes everything that is left.
Bytes record(const lscore::LettersetImage& image, std::size_t k) {
    std::span<const std::uint8_t> rest = lscore::record_bytes(image, k);
    std::size_t end = k + 1 < lscore::record_count(image)
                          ? lscore::record_data(image, k + 1) - lscore::record_data(image, k)
                          : rest.size();
    return Bytes(rest.begin(), rest.begin() + static_cast<long>(end));
}

// A code lies at record code - 32, and record 0 holds the spacing. Code 65 is therefore record 33,
// the highest here, which makes 34 records. Records 1 to 32 stand for codes 33 to 64, absent from
// the font, and each is the two bytes 0, 0.
TEST(BdfImport, AbsentCodesBecomeEmptyGlyphsUpToTheHighestCode) {
    // Cell top 5 (FONT_ASCENT), bottom -1: dot height 6. The space advances 5: spacing 4.
    // The glyph's box ends 1 below the top: a blank row, then its three rows.
    std::vector<Bytes> records(34, Bytes{0, 0});
    // The space gives no glyph record of its own: code 32 would fall on record 0, which carries
    // the spacing 4 and the dot height 6.
    records[0] = lscore::build_spacing_record(LettersetForm::kws_short, 4, 6);
    records[33] = {4, 1, 1, 0x60, 1, 0x90, 1, 0xF0};
    lsfont::ImportedLetterset letterset = imported(base_font);
    // The whole file is compared, so header, offsets and the order of the records are covered
    // along with the glyph bytes.
    EXPECT_EQ(letterset.file, lstest::make_letterset(LettersetForm::kws_short, records));
    EXPECT_EQ(letterset.form, LettersetForm::kws_short);

    // Codes past 131 do not count; code 131 makes the letterset full.
    std::string more = edited(base_font, "CHARS 2", "CHARS 4");
    // CHARS must equal the number of glyphs, so it went from 2 to 4 for the two that are added,
    // codes 200 and 131. ENDFONT is put back each time, as the next edit looks for it.
    more = edited(more, "ENDFONT",
                  "STARTCHAR x\nENCODING 200\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\nENDFONT");
    // Code 131 gives record 131 - 32 = 99, hence 100 records counting record 0. Were code 200
    // counted, there would be 169.
    EXPECT_EQ(imported(edited(more, "ENDFONT",
                              "STARTCHAR y\nENCODING 131\nBBX 0 0 0 0\nBITMAP\nENDCHAR\nENDFONT"))
                  .records,
              100u);
    // A font without a glyph in range still has the two records a letterset needs.
    std::string none =
        edited(edited(base_font, "ENCODING 65", "ENCODING 300"), "ENCODING 32", "ENCODING 20");
    // Both glyphs now lie outside the range, at 300 and 20. What remains is the spacing record and
    // one empty glyph.
    lscore::LettersetImage image = image_of(imported(none));
    EXPECT_EQ(lscore::record_count(image), 2);
    EXPECT_EQ(record(image, 1), (Bytes{0, 0}));
}

// One change to the base font and what code 65 must become. The edits are applied in order, each
// to the first match in the text the earlier ones left.
struct Placement {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;
    Bytes glyph; // record 33, code 65
    int dot_height;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name for a
// failing parameter. It has to stay in the namespace of the struct.
void PrintTo(const Placement& c, std::ostream* os) {
    *os << c.what;
}

class BdfPlacement : public testing::TestWithParam<Placement> {};

// In the expected bytes the first is the number of rows down from the cell's top, the second the
// blank rows above the box; each row of the box follows as 1 and its byte.
TEST_P(BdfPlacement, HangsTheGlyphFromTheCellsTopLeft) {
    std::string text = base_font;
    for (const auto& [from, to] : GetParam().edits)
        text = edited(text, from, to);
    lsfont::ImportedLetterset letterset = imported(text);
    lscore::LettersetImage image = image_of(letterset);
    EXPECT_EQ(record(image, 33), GetParam().glyph);
    EXPECT_EQ(letterset.dot_height, GetParam().dot_height);
}

// The cell's top is the larger of FONT_ASCENT and the font box's top, its left edge the smaller of
// 0 and the font box's x. With the top at 5, a box of 3 rows at y -4 ends at -1: 5 + 1 = 6 blank
// rows, 9 in all. With FONT_ASCENT 7 there are 7 - 4 = 3 blank rows, and the dot height is 7 + 1 =
// 8. An x of 2 shifts 0x60 to 0x18; a width of 3 cuts 0x90 to 0x80.
INSTANTIATE_TEST_SUITE_P(
    Table, BdfPlacement,
    testing::Values(Placement{"x offset moves the dots right",
                              {{"BBX 4 3 0 1", "BBX 4 3 2 1"}},
                              {4, 1, 1, 0x18, 1, 0x24, 1, 0x3C},
                              6},
                    Placement{"a box at the cell's bottom",
                              {{"BBX 4 3 0 1", "BBX 4 3 0 -1"}},
                              {6, 3, 1, 0x60, 1, 0x90, 1, 0xF0},
                              6},
                    Placement{"a box below the cell makes the glyph taller than the dot height",
                              {{"BBX 4 3 0 1", "BBX 4 3 0 -4"}},
                              {9, 6, 1, 0x60, 1, 0x90, 1, 0xF0},
                              6},
                    Placement{"a font box left of the origin is the cell's left edge",
                              {{"FONTBOUNDINGBOX 4 6 0", "FONTBOUNDINGBOX 4 6 -2"},
                               {"BBX 4 3 0 1", "BBX 4 3 -2 1"}},
                              {4, 1, 1, 0x60, 1, 0x90, 1, 0xF0},
                              6},
                    Placement{"a font box right of the origin leaves the origin the left edge",
                              {{"FONTBOUNDINGBOX 4 6 0", "FONTBOUNDINGBOX 4 6 3"},
                               {"BBX 4 3 0 1", "BBX 4 3 3 1"}},
                              {4, 1, 1, 0x0C, 1, 0x12, 1, 0x1E},
                              6},
                    Placement{"FONT_ASCENT above the font box raises the top",
                              {{"FONT_ASCENT 5", "FONT_ASCENT 7"}},
                              {6, 3, 1, 0x60, 1, 0x90, 1, 0xF0},
                              8},
                    Placement{"the font box above FONT_ASCENT raises the top",
                              {{"FONT_ASCENT 5", "FONT_ASCENT 2"}},
                              {4, 1, 1, 0x60, 1, 0x90, 1, 0xF0},
                              6},
                    Placement{"dots past the box width are dropped",
                              {{"BBX 4 3 0 1", "BBX 3 3 0 1"}, {"F0\n", "FF\n"}},
                              {4, 1, 1, 0x60, 1, 0x80, 1, 0xE0},
                              6},
                    Placement{"hex digits past the box width are padding",
                              {{"90\n", "9000\n"}},
                              {4, 1, 1, 0x60, 1, 0x90, 1, 0xF0},
                              6},
                    Placement{"a box of no rows is the empty glyph",
                              {{"BBX 4 3 0 1\nBITMAP\n60\n90\nF0", "BBX 4 0 0 1\nBITMAP"}},
                              {0, 0},
                              6},
                    Placement{"LETTERSET_DOT_HEIGHT sets the dot height, not the cell",
                              {{"STARTPROPERTIES 1", "STARTPROPERTIES 2"},
                               {"FONT_ASCENT 5", "FONT_ASCENT 5\nLETTERSET_DOT_HEIGHT 20"}},
                              {4, 1, 1, 0x60, 1, 0x90, 1, 0xF0},
                              20}));

// Every line gains trailing blanks and a CR LF end and is followed by a line holding only a tab,
// and a COMMENT stands inside a glyph. The file must still match byte for byte.
TEST(BdfImport, LineEndsBlankLinesAndCommentsChangeNothing) {
    std::string spread;
    for (char c : edited(base_font, "ENCODING 65", "COMMENT a b\nENCODING 65"))
        spread += c == '\n' ? std::string("  \r\n\t\r\n") : std::string(1, c);
    EXPECT_EQ(imported(spread).file, imported(base_font).file);
}

// The edits work as in Placement; `spacing` is the value after one has been taken off an advance
// or a width.
struct SpacingCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;
    int spacing;
};

void PrintTo(const SpacingCase& c, std::ostream* os) {
    *os << c.what;
}

class BdfSpacing : public testing::TestWithParam<SpacingCase> {};

// The spacing is checked twice, as the importer reports it and as it reads back from record 0, so
// the two cannot drift apart.
TEST_P(BdfSpacing, ComesFromThePropertyTheSpaceOrTheWidestGlyph) {
    std::string text = base_font;
    for (const auto& [from, to] : GetParam().edits)
        text = edited(text, from, to);
    lsfont::ImportedLetterset letterset = imported(text);
    EXPECT_EQ(letterset.spacing, GetParam().spacing);
    EXPECT_EQ(lscore::read_spacing_record(image_of(letterset)).spacing, GetParam().spacing);
}

// Where the dots decide, the width counts from the cell's left edge: an x of 2 and 4 dots reach 6,
// so the spacing is 5. Code 65 keeps its own DWIDTH of 5 in these cases, which would give 4; the
// expected 5 and 3 show that it is not used. Removing "DWIDTH 5 0" takes out the first one, the
// space's. 1015 is the largest spacing that can be stored.
INSTANTIATE_TEST_SUITE_P(
    Table, BdfSpacing,
    testing::Values(SpacingCase{"the space's DWIDTH less one", {}, 4},
                    SpacingCase{"LETTERSET_SPACING first",
                                {{"STARTPROPERTIES 1", "STARTPROPERTIES 2"},
                                 {"FONT_ASCENT 5", "FONT_ASCENT 5\nLETTERSET_SPACING 1015"}},
                                1015},
                    SpacingCase{"the widest glyph's dots when there is no space",
                                {{"ENCODING 32", "ENCODING 0"}, {"BBX 4 3 0 1", "BBX 4 3 2 1"}},
                                5},
                    SpacingCase{"the widest glyph's dots when the space has no DWIDTH",
                                {{"DWIDTH 5 0\n", ""}},
                                3},
                    SpacingCase{"the font's own DWIDTH stands for the space's",
                                {{"DWIDTH 5 0\n", ""}, {"CHARS 2", "DWIDTH 12 0\nCHARS 2"}},
                                11}));

TEST(BdfImport, FormFromTheOptionElseThePropertyElseTheSize) {
    // The promised number of properties rises with the added line, since a count that does not
    // match is a fault.
    std::string kwv = edited(base_font, "STARTPROPERTIES 1", "STARTPROPERTIES 2");
    kwv = edited(kwv, "FONT_ASCENT 5", "FONT_ASCENT 5\nLETTERSET_FORM \"KWV\"");
    lscore::LettersetImage image = image_of(imported(kwv));
    EXPECT_EQ(image.form, LettersetForm::kwv);
    EXPECT_EQ(record(image, 33), (Bytes{4, 0, 1, 0, 0, 1, 0, 0x60, 1, 0, 0x90, 1, 0, 0xF0}));
    EXPECT_EQ(record(image, 0), lscore::build_spacing_record(LettersetForm::kwv, 4, 6));
    // The option wins over the property: the text says KWV and KWS is written. The next line sets
    // the option against a small font with no property.
    EXPECT_EQ(image_of(imported(kwv, {LettersetForm::kws})).form, LettersetForm::kws);
    EXPECT_EQ(imported(base_font, {LettersetForm::kwv}).form, LettersetForm::kwv);

    // Eight glyphs of 255 different rows of 320 dots: records start past 65535.
    std::string big = edited(base_font, "CHARS 2", "CHARS 10");
    // A row is 320 / 8 = 40 bytes, a glyph 255 * 40 = 10200. Seven of them fill 71400 bytes, so
    // the record of code 40 already starts past 65535. The loop adds eight glyphs to the base
    // font's two, hence CHARS 10.
    std::string glyphs;
    for (int code = 33; code <= 40; ++code) {
        glyphs += "STARTCHAR g\nENCODING " + std::to_string(code) + "\nBBX 320 255 0 -1\nBITMAP\n";
        for (int r = 0; r < 255; ++r) {
            // The first byte tells every row apart; none is zero.
            for (int b = 0; b < 40; ++b) {
                // r stays below 255 and so fits the one byte. The | 1 keeps the other 39 bytes of
                // a row odd and thus never zero: r = 1, b = 1 gives 10, stored as 11, written 0B.
                const int v = b == 0 ? r : ((r * 7 + b * 3) % 256) | 1;
                glyphs += "0123456789ABCDEF"[v >> 4];
                glyphs += "0123456789ABCDEF"[v & 15];
            }
            glyphs += "\n";
        }
        glyphs += "ENDCHAR\n";
    }
    // The new glyphs go in before code 65, and the font box grows with them. Its top becomes 255 -
    // 1 = 254 and its bottom stays -1, which is 255 rows, the most a letterset holds; with the old
    // box they would rise above the cell.
    big = edited(big, "STARTCHAR A", glyphs + "STARTCHAR A");
    big = edited(big, "FONTBOUNDINGBOX 4 6 0 -1", "FONTBOUNDINGBOX 320 255 0 -1");
    lsfont::ImportedLetterset automatic = imported(big);
    EXPECT_EQ(automatic.form, LettersetForm::kws);
    EXPECT_GT(automatic.file.size(), 65536u);

    // A form asked for by option is binding: if the records do not fit, the import fails. The same
    // form named only by the font's property gives way to KWS, with a note, as checked below.
    lsfont::ImportResult refused = lsfont::import_bdf(big, {LettersetForm::kws_short});
    EXPECT_FALSE(refused.letterset);
    EXPECT_EQ(lsfont::describe(refused.error),
              "The letterset's records start past 65535, beyond the KWs form: give --form KWS");
    // A font that says "KWs" but has outgrown it is written as "KWS", with a word.
    std::string says_short = edited(big, "STARTPROPERTIES 1", "STARTPROPERTIES 2");
    says_short = edited(says_short, "FONT_ASCENT 5", "FONT_ASCENT 5\nLETTERSET_FORM \"KWs\"");
    lsfont::ImportedLetterset grown = imported(says_short);
    EXPECT_EQ(grown.form, LettersetForm::kws);
    // The property that gave way leaves no trace in the file: it equals the one from the font that
    // named no form.
    EXPECT_EQ(grown.file, automatic.file);
    EXPECT_EQ(grown.note,
              "Written in the KWS form: its records start past 65535, beyond the KWs form");
}

// The message is compared whole, line number included. `after` moves the edit past an earlier
// match, as for "DWIDTH 5 0", which the space has too.
struct Fault {
    const char* what;
    std::string from, to; // the edit to the base font; from empty: the whole text is `to`
    std::string message;
    std::string after = "";
};

void PrintTo(const Fault& c, std::ostream* os) {
    *os << c.what;
}

class BdfFault : public testing::TestWithParam<Fault> {};

TEST_P(BdfFault, IsNamedWithItsLine) {
    const Fault& c = GetParam();
    std::string text = c.from.empty() ? c.to : edited(base_font, c.from, c.to, c.after);
    lsfont::ImportResult result = lsfont::import_bdf(text, {});
    EXPECT_FALSE(result.letterset);
    EXPECT_EQ(lsfont::describe(result.error), c.message);
}

// Far longer than any real line; the message must quote just its beginning, followed by dots.
const std::string long_line(100000, 'A');

// Limits count from the cell, not the box: x 317 and 4 dots make 321 columns, and a bottom at -300
// under a top of 5 makes 305 rows. The NUL case passes its length, 12, because a C string would
// end at the NUL, and splits the literal because "\05" would be a single octal escape. A duplicate
// code is reported at the STARTCHAR lines; a wrong CHARS only at ENDFONT, when the glyphs have
// been counted.
INSTANTIATE_TEST_SUITE_P(
    Table, BdfFault,
    testing::Values(
        Fault{"empty text", "", "", "Line 1: the text holds no BDF font"},
        Fault{"not a BDF font", "", "\x89PNG\r\n", "Line 1: a BDF font starts with STARTFONT"},
        Fault{"another version", "STARTFONT 2.1", "STARTFONT 3.0",
              "Line 1: STARTFONT 2.1 expected"},
        Fault{"a number short", "BBX 4 3 0 1", "BBX 4 3 0", "Line 18: BBX needs 4 whole numbers"},
        Fault{"not a number", "BBX 4 3 0 1", "BBX 4 3 0 1x",
              "Line 18: BBX value 1x is not a whole number"},
        Fault{"a NUL in a number", "ENCODING 65",
              std::string("ENCODING 6\0"
                          "5",
                          12),
              "Line 16: ENCODING value 6?5 is not a whole number"},
        Fault{"a number past 64 bits", "BBX 4 3 0 1", "BBX 99999999999999999999999999 3 0 1",
              "Line 18: BBX value 999999999999999999999999... lies outside -32768 to 32767"},
        Fault{"a huge box", "BBX 4 3 0 1", "BBX 4 40000 0 1",
              "Line 18: BBX value 40000 lies outside -32768 to 32767"},
        Fault{"a negative width", "BBX 4 3 0 1", "BBX -4 3 0 1",
              "Line 18: BBX width and height cannot be negative"},
        Fault{"a line of any length", "DWIDTH 5 0", long_line,
              "Line 17: unknown keyword AAAAAAAAAAAAAAAAAAAAAAAA... in a glyph", "STARTCHAR A"},
        Fault{"malformed hex", "90\n", "9G\n", "Line 21: BITMAP row 9G is not hexadecimal"},
        Fault{"odd hex", "90\n", "9\n", "Line 21: BITMAP row has an odd number of hex digits"},
        Fault{"a row short", "90\n", "", "Line 22: BITMAP has 2 rows; BBX says 3"},
        Fault{"a row too many", "F0\n", "F0\n00\n",
              "Line 23: BITMAP has more rows than the BBX height of 3"},
        Fault{"a row narrower than the box", "BBX 4 3 0 1", "BBX 12 3 0 1",
              "Line 20: BITMAP row of 2 hex digits is narrower than the BBX width of 12 dots"},
        Fault{"no ENDCHAR before ENDFONT", "F0\nENDCHAR\n", "F0\n",
              "Line 23: ENDCHAR missing for the glyph that starts on line 15"},
        Fault{"no ENDCHAR before the next glyph", "ENDCHAR\n", "",
              "Line 14: ENDCHAR missing for the glyph that starts on line 9"},
        Fault{"no ENDFONT", "ENDFONT\n", "", "Line 23: ENDFONT missing"},
        Fault{"CHARS wrong", "CHARS 2", "CHARS 3",
              "Line 24: the font holds 2 glyphs; CHARS on line 8 says 3"},
        Fault{"properties fewer than promised", "STARTPROPERTIES 1", "STARTPROPERTIES 2",
              "Line 7: ENDPROPERTIES came after 1 of the 2 properties STARTPROPERTIES promised"},
        Fault{"an unterminated string", "FONT_ASCENT 5", "FONT_ASCENT \"5",
              "Line 6: property FONT_ASCENT lacks its closing quote"},
        Fault{"a string where a number belongs", "FONT_ASCENT 5", "FONT_ASCENT \"5\"",
              "Line 6: FONT_ASCENT needs a whole number, not a string"},
        Fault{"an unknown form", "FONT_ASCENT 5", "LETTERSET_FORM \"KWX\"",
              "Line 6: LETTERSET_FORM must be \"KWS\", \"KWs\" or \"KWV\""},
        Fault{"a spacing record not in hex", "FONT_ASCENT 5", "LETTERSET_SPACING_RECORD \"0A0\"",
              "Line 6: LETTERSET_SPACING_RECORD must be two or more bytes in hexadecimal"},
        Fault{"no font box", "FONTBOUNDINGBOX 4 6 0 -1\n", "",
              "Line 7: CHARS before FONTBOUNDINGBOX"},
        Fault{"an unknown keyword in a glyph", "ENCODING 65", "ENCODING 65\nWIBBLE 1",
              "Line 17: unknown keyword WIBBLE in a glyph"},
        Fault{"BITMAP before BBX", "BBX 4 3 0 1\n", "", "Line 18: BITMAP before BBX"},
        Fault{"a code twice", "ENCODING 65", "ENCODING 32",
              "Line 15: ENCODING 32 is given twice (first on line 9)"},
        Fault{"a glyph wider than 320 dots", "BBX 4 3 0 1", "BBX 4 3 317 1",
              "Line 18: glyph 65 is 321 dots wide; a letterset glyph holds at most 320"},
        Fault{"a glyph taller than 255 rows", "BBX 4 3 0 1", "BBX 4 3 0 -300",
              "Line 18: glyph 65 is 305 rows tall; a letterset glyph holds at most 255"},
        Fault{"a font taller than 255 rows", "FONTBOUNDINGBOX 4 6 0 -1",
              "FONTBOUNDINGBOX 4 300 0 -1",
              "Line 4: the font is 300 rows tall; a letterset holds at most 255"},
        Fault{"a glyph above the cell", "BBX 4 3 0 1", "BBX 4 3 0 4",
              "Line 18: glyph 65 rises above the font's cell (its top is 7, the cell's 5)"},
        Fault{"a glyph left of the cell", "BBX 4 3 0 1", "BBX 4 3 -1 1",
              "Line 18: glyph 65 begins left of the font's cell (at -1, the cell at 0)"},
        Fault{"a dot height of 0", "FONT_ASCENT 5", "LETTERSET_DOT_HEIGHT 0",
              "Line 6: a dot height of 0; a letterset needs at least 1"},
        Fault{"a spacing too wide to store", "DWIDTH 5 0", "DWIDTH 2000 0",
              "Line 11: a character spacing of 1999 cannot be stored; it must be 0 to 1015"},
        Fault{"a space that does not advance", "DWIDTH 5 0", "DWIDTH 0 0",
              "Line 11: a character spacing of -1 cannot be stored; it must be 0 to 1015"}));

} // namespace
