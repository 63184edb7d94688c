// SPDX-License-Identifier: GPL-2.0-or-later
// Glyphs drawn in text, each in a frame of its used width and the dot height, whatever the
// spacing, and the letterset's values as printed.
#include "fixtures.hpp"
#include "text_drawing.hpp"

#include <gtest/gtest.h>

namespace {

using lsview::DrawMode;
using lsview_test::Picture;

// Makes a glyph from a picture of '#' and '.', counting its width up to the rightmost '#' of any
// row, so columns of '.' on the right are not part of it.
lscore::GlyphBitmap glyph_of(int code, const Picture& picture) {
    lscore::GlyphBitmap glyph;
    glyph.code = code;
    glyph.rows = static_cast<int>(picture.size());
    // A row without '#' gives npos, and npos + 1 wraps to 0, so blank rows never widen the glyph.
    for (const std::string& row : picture)
        glyph.width = std::max(glyph.width, static_cast<int>(row.find_last_of('#') + 1));
    // Whole bytes for a row: 7 dots take 1, 9 would take 2, and a blank glyph takes 0. It must be
    // set before the rows are packed, since picture_rows is given it.
    glyph.stride = static_cast<std::size_t>(glyph.width + 7) / 8;
    glyph.bits = lsview_test::picture_rows(picture, glyph.stride);
    return glyph;
}

// A dot height of 4 rows; the spacing of 4 sets no frame's width.
lscore::LettersetView small_view() {
    // Drawing reads only the dot height of the view, so its other fields can keep their defaults.
    lscore::LettersetView view;
    view.dot_height = 4;
    view.spacing = 4;
    return view;
}

// The text in what also becomes the test's name, so it must be unique among the cases and hold
// only letters, digits and underscores.
struct DrawCase {
    const char* what;
    Picture glyph;
    DrawMode mode;
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DrawCase; without it a failure shows the case as raw bytes.
void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.what;
}

class Drawing : public testing::TestWithParam<DrawCase> {};

TEST_P(Drawing, FramesTheGlyphsOwnWidthAndTheDotHeight) {
    const DrawCase& c = GetParam();
    EXPECT_EQ(lsview::draw_glyph(small_view(), glyph_of(65, c.glyph), c.mode), c.lines);
}

// Three rows under a dot height of 4, so a blank fourth row is added. In half blocks, rows 0 and 1
// share a line: '.' over '#' gives the lower half, '#' over '.' the upper.
const Picture inside = {".#.", "#.#", "###"};
// Wider than spacing + 1 and one row taller than the dot height.
const Picture beyond = {"......#", ".......", ".......", ".......", "#.....#"};

// The blank case has neither width nor rows, yet fills one column and four rows: two half-block
// lines of a single space. In beyond_blocks the fifth row starts the third line, at y = 4, which
// is no longer below the dot height.
INSTANTIATE_TEST_SUITE_P(
    Cases, Drawing,
    testing::Values(DrawCase{"inside_ascii", inside, DrawMode::ascii, {".#.", "#.#", "###", "..."}},
                    DrawCase{"inside_blocks",
                             inside,
                             DrawMode::half_blocks,
                             {"┌───┐", "│▄▀▄│", "│▀▀▀│", "└───┘"}},
                    DrawCase{"beyond_ascii",
                             beyond,
                             DrawMode::ascii,
                             {"......#", ".......", ".......", ".......", "#.....#"}},
                    // Dashed only on the line below the dot height; nothing marks the width.
                    DrawCase{"beyond_blocks",
                             beyond,
                             DrawMode::half_blocks,
                             {"┌───────┐", "│      ▀│", "│       │", "┆▀     ▀┆", "└───────┘"}},
                    DrawCase{"blank", {}, DrawMode::half_blocks, {"┌─┐", "│ │", "│ │", "└─┘"}}),
    [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.what); });

// The two titles cover plural and singular counts, and a code past 126, which gets no quoted
// character.
TEST(GlyphTitle, NamesTheCharacterAndItsSize) {
    EXPECT_EQ(lsview::glyph_title(glyph_of(65, {"#.#", "###"})),
              "Character 'A' (65, 0x41): 3 dots wide, 2 rows");
    EXPECT_EQ(lsview::glyph_title(glyph_of(129, {"#"})),
              "Character (129, 0x81): 1 dot wide, 1 row");
}

// Only the old style has a cell line. The bytes of the widest row are rounded up: 24 dots make 3,
// and 3 dots make 1.
TEST(Summary, TellsTheValuesOfEachStyle) {
    auto kws =
        lscore::view_letterset_bytes(lsview_test::sample_new_style(lscore::LettersetForm::kws));
    // ASSERT rather than EXPECT, as the lines below dereference the result.
    ASSERT_TRUE(kws);
    EXPECT_EQ(lsview::summary_lines(*kws),
              (std::vector<std::string>{"Form: KWS", "Records: 4 (3 glyphs)", "Dot height: 7",
                                        "Character spacing: 9", "Tallest glyph: 6 rows",
                                        "Widest row: 24 dots (3 bytes)"}));
    auto old = lscore::view_letterset_bytes(lsview_test::sample_old_style());
    ASSERT_TRUE(old);
    EXPECT_EQ(lsview::summary_lines(*old),
              (std::vector<std::string>{"Form: old style", "Records: 2 (2 glyphs)",
                                        "Cell: 3 dots x 2 bands", "Dot height: 11",
                                        "Character spacing: 4", "Tallest glyph: 10 rows",
                                        "Widest row: 3 dots (1 byte)"}));
}

// A lone digit is a character, so "7" is 55 and not 7. The refused cases include a sign after the
// prefix, a number too large for int, a character followed by more text, and bytes that are not
// valid UTF-8; a single byte such as 0xE9 stands for itself.
TEST(ParseCharacter, TakesOneCharacterOrADecimalOrHexadecimalCode) {
    // A character beyond ASCII is taken in UTF-8 through code page 437, the letterset's own.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"A", 65},     {"7", 55},        {"-", 45},      {"65", 65},          {"0x41", 65},
        {"0X7f", 127}, {"", {}},         {"AB", {}},     {"12a", {}},         {"0x", {}},
        {"-1", {}},    {"+5", {}},       {"0x-1", {}},   {"99999999999", {}}, {"é", 130},
        {"⌂", 127},    {"Ç", 128},       {"â", 131},     {"ß", {}},           {"€", {}},
        {"é1", {}},    {"\xC3\x28", {}}, {"\xE9", 0xE9},
    };
    // EXPECT lets the remaining cases run after a failure, and the streamed text tells which
    // argument failed.
    for (const auto& [text, code] : cases)
        EXPECT_EQ(lsview::parse_character(text), code) << '"' << text << '"';
}

} // namespace
