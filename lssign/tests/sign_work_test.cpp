// SPDX-License-Identifier: GPL-2.0-or-later
// lssign's work on small drawn lettersets: the text through the code page, where letters
// stand, and the files of each kind.
#include "sign_fixture.hpp"

#include "lssign/work/cut_files.hpp"
#include "lssign/work/decimal_text.hpp"
#include "lssign/work/sign_making.hpp"
#include "lssign/work/sign_picture.hpp"
#include "lssign/work/sign_text.hpp"

#include <gtest/gtest.h>

namespace {

using lssign::Align;
using lssign_test::Picture;

// '!' a bar 2 wide with a blank first column, '"' a ring with a hole, '#' drawn blank.
const lscore::LettersetView LETTERS = lssign_test::drawn_letterset(
    4, 2, {{'!', {".##", ".##", ".##", ".##"}}, {'"', {"###", "#.#", "###"}}, {'#', {"..."}}});

// Reads one line on code page 437 for the layout and picture tests. Bad or lacking characters are
// reported as failures of the calling test, which still goes on with the codes that were read.
std::vector<int> codes_of(const std::string& text) {
    lssign::SignText read = lssign::read_sign_text({text}, LETTERS, lsfont::CodePage::cp437);
    EXPECT_FALSE(read.bad_utf8);
    EXPECT_TRUE(read.lacking.empty());
    return read.lines.at(0);
}

TEST(SignText, EveryLackingCharacterNamedOnceAsTyped) {
    // Not in the code page, not in the letterset, drawn blank, a control: all lack.
    const lssign::SignText read =
        lssign::read_sign_text({"!€A\"", "€#\t!A"}, LETTERS, lsfont::CodePage::cp437);
    // The order is that of first appearance over both lines, and the second € and A add nothing.
    // 'A' lacks because the letterset ends at '#', code 35. The tab is named by its code point,
    // the printable ones in quotes.
    EXPECT_EQ(read.lacking, (std::vector<std::string>{"\"€\"", "\"A\"", "\"#\"", "U+0009"}));
}

TEST(SignText, MalformedUtf8IsRefused) {
    // In turn: a sequence cut short, an overlong form of '!', a surrogate, a five-byte lead and a
    // lone continuation byte. C0 A1 would decode to 0x21, a glyph that LETTERS has, so only a
    // strict decoder refuses it.
    for (const char* text : {"!\xC3", "\xC0\xA1", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80", "\x80"})
        EXPECT_TRUE(lssign::read_sign_text({text}, LETTERS, lsfont::CodePage::cp437).bad_utf8)
            << text;
}

TEST(SignText, CodePageDecidesTheCode) {
    // é is 130 on the DOS pages and has no code from 32 to 131 in Latin-1.
    const auto letters = lssign_test::drawn_letterset(2, 0, {{130, {"#"}}});
    EXPECT_EQ(lssign::read_sign_text({"é"}, letters, lsfont::CodePage::cp850).lines.at(0),
              std::vector<int>{130});
    // Latin-1 puts é at 233, past the last glyph at 130, so it must be named as lacking.
    EXPECT_EQ(lssign::read_sign_text({"é"}, letters, lsfont::CodePage::latin1).lacking,
              std::vector<std::string>{"\"é\""});
}

TEST(SignText, LinesOfAFile) {
    // The carriage return goes with its newline, the empty line in the middle stays, and the final
    // newline does not begin a fourth line.
    EXPECT_EQ(lssign::split_lines("a\r\n\nb c\n"), (std::vector<std::string>{"a", "", "b c"}));
    EXPECT_EQ(lssign::split_lines("a\nb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(lssign::split_lines("").empty());
}

TEST(SignLayout, GlyphsStepByUsedWidthAndGapTheSpaceBySpacingPlusOne) {
    const lssign::SpacingRule rule{1, 3};
    // The rule is a gap of 1 after a glyph and a step of 3 for the space. The space moves the
    // position but places no letter, so four codes give three letters.
    const lssign::SignLayout layout =
        lssign::lay_out_sign({codes_of("! \"!")}, LETTERS, rule, 0, Align::left);
    // An ASSERT, since the indexing below would run past the end if letters were missing.
    ASSERT_EQ(layout.letters.size(), 3u);
    EXPECT_EQ(layout.letters[0].x, 0);
    // The step of '!' counts its blank first column: 3 + 1 brings the space to 4, and the space's
    // own 3 brings the ring to 7, with no further gap.
    EXPECT_EQ(layout.letters[1].x, 3 + 1 + 3); // '!' is 3 wide up to its last dot
    EXPECT_EQ(layout.letters[2].x, 7 + 3 + 1);
    // The last glyph's gap is no part of the line.
    EXPECT_EQ(layout.width, 11 + 3);
    EXPECT_EQ(layout.height, 4);
    EXPECT_EQ(layout.bottom, 4);
}

TEST(SignLayout, LinesStackedAndAligned) {
    const lssign::SpacingRule rule{1, 3};
    // The widths are 3 + 1 + 3 + 1 + 3 = 11 for the first line and 3 for the second and fourth.
    // The first line therefore sets the sign's width, and the others have 8 dots to spare.
    const std::vector<std::vector<int>> lines = {
        codes_of("!!!"), codes_of("\""), {}, codes_of("!")};
    struct Case {
        Align align;
        int second_x;
    };
    // The spare 8 dots go wholly to the right of the ring, half to each side, or wholly to its
    // left, which gives x = 0, 4 and 8.
    for (const Case& c : {Case{Align::left, 0}, Case{Align::center, 4}, Case{Align::right, 8}}) {
        const lssign::SignLayout layout = lssign::lay_out_sign(lines, LETTERS, rule, 2, c.align);
        EXPECT_EQ(layout.width, 11);
        ASSERT_EQ(layout.letters.size(), 5u);
        // Letters are stored line by line: 0 to 2 are the first line, 3 is the ring and 4 is the
        // '!' of the fourth line.
        EXPECT_EQ(layout.letters[3].x, c.second_x);
        // Lines are 4 + 2 = 6 dots apart, so the second starts at 6 and the fourth at 3 * 6 = 18.
        // The bottom is 18 + 4 = 22, with no line gap after the last.
        EXPECT_EQ(layout.letters[3].y, 6);
        EXPECT_EQ(layout.letters[4].y, 18); // the empty line keeps its place
        EXPECT_EQ(layout.bottom, 22);
    }
}

TEST(SignLayout, AGlyphBelowTheDotHeightWidensThePicture) {
    const auto letters = lssign_test::drawn_letterset(2, 0, {{'!', {"#", ".", "..", ".#"}}});
    const lssign::SignLayout layout =
        lssign::lay_out_sign({{'!'}}, letters, {1, 1}, 0, Align::left);
    // The bottom follows the dot height of 2, while the height takes in all 4 drawn rows. Plots
    // measure y from the bottom, so a descending part must not move it.
    EXPECT_EQ(layout.bottom, 2);
    EXPECT_EQ(layout.height, 4);
    EXPECT_EQ(layout.width, 2);
}

TEST(Decimal, FixedPlacesWithoutTrailingZeros) {
    struct Case {
        double value;
        int places;
        const char* text;
    };
    // -0.00001 must round to "0" and not "-0", and 2.00004 must lose its point along with its
    // zeros. 0.015625 is 1/64, which needs all six places.
    for (const Case& c :
         {Case{1.5, 4, "1.5"}, Case{-0.25, 4, "-0.25"}, Case{3, 4, "3"},
          Case{0.015625, 6, "0.015625"}, Case{2.00004, 4, "2"}, Case{-0.00001, 4, "0"},
          Case{12.34567, 4, "12.3457"}, Case{0.05, 1, "0.1"}})
        EXPECT_EQ(lssign::decimal(c.value, c.places), c.text) << c.value;
}

// The last of the four straight pieces returns to the start point, so the contour is closed
// without an extra step. With y down, going right along the top edge first is clockwise on screen.
lscore::Contour square(double x0, double y0, double x1, double y1, bool clockwise_on_screen) {
    lscore::Contour c{{x0, y0}, {}};
    const std::vector<lscore::OutlinePoint> turn =
        clockwise_on_screen
            ? std::vector<lscore::OutlinePoint>{{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}
            : std::vector<lscore::OutlinePoint>{{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    for (lscore::OutlinePoint p : turn)
        c.segments.push_back({false, {}, {}, p});
    return c;
}

// One letter: a 3 x 3 ring around a hole of one dot, and the sign 5 wide, 4 high.
lssign::SignDrawing ring_drawing() {
    // The last three numbers are width, height and bottom. Bottom is 3 and height 4, so a plot
    // that turned y about the height would show up in the tests below.
    return {{{{square(1, 0, 4, 3, false), square(2, 1, 3, 2, true)}}}, 5, 4, 3};
}

TEST(CutFiles, SvgCountsDotsAndSizesInMm) {
    // The size is 5 * 2.5 = 12.5 mm by 4 * 2.5 = 10 mm, while the viewBox and path stay in dots
    // with y down. Each square shows three of its four sides as L steps, and Z draws the fourth.
    EXPECT_EQ(lssign::svg_drawing(ring_drawing(), 2.5),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12.5mm\" height=\"10mm\" "
              "viewBox=\"0 0 5 4\">\n"
              "<path fill=\"#000\" fill-rule=\"evenodd\" "
              "d=\"M1 0L1 3L4 3L4 0ZM2 1L3 1L3 2L2 2Z\"/>\n"
              "</svg>\n");
}

// The ring's top left corner (1, 0) lies 3 dots above the bottom: 13.2 and 39.6 round to 13,40.
// Its right edge is 4 * 13.2 = 52.8, so 53; adding up steps of 13 would give 52.
TEST(CutFiles, HpglYUpFromTheBottomLineEveryContourClosedRoundedPerPoint) {
    lssign::SignDrawing drawing = ring_drawing();
    // 0.33 mm a dot is 13.2 plotter units: each position is rounded from its own place.
    EXPECT_EQ(lssign::hpgl_plot(drawing, 0.33), "IN;SP1;\n"
                                                "PU13,40;PD13,0,53,0,53,40,13,40;\n"
                                                "PU26,26;PD40,26,40,13,26,13,26,26;\n"
                                                "PU;\n");
}

TEST(CutFiles, DxfClosedPolylinesInMm) {
    const std::string dxf = lssign::dxf_drawing(ring_drawing(), 0.5);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the header.
    EXPECT_EQ(dxf.rfind("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n", 0), 0u);
    // The first corner (1, 0) becomes 1 * 0.5 = 0.5 and (3 - 0) * 0.5 = 1.5, with y up from the
    // bottom.
    EXPECT_NE(dxf.find("0\nPOLYLINE\n8\n0\n66\n1\n10\n0\n20\n0\n30\n0\n70\n1\n"
                       "0\nVERTEX\n8\n0\n10\n0.5\n20\n1.5\n30\n0\n"),
              std::string::npos);
    // The words are searched with the newlines around them, so only whole lines count.
    auto count = [&](const std::string& word) {
        std::size_t n = 0;
        for (std::size_t at = dxf.find(word); at != std::string::npos; at = dxf.find(word, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("\nPOLYLINE\n"), 2u);
    // Four for each square: the closed flag joins the last vertex to the first, so the start is
    // not repeated.
    EXPECT_EQ(count("\nVERTEX\n"), 8u);
    EXPECT_EQ(count("\nSEQEND\n"), 2u);
    EXPECT_EQ(dxf.substr(dxf.size() - 15), "0\nENDSEC\n0\nEOF\n");
}

// Half the sum of cross products along the contour, its sign telling the winding. A unit square
// going right, down, left and up sums to 2, so its area is +1, clockwise with y down. Only end
// points are used, so it holds for straight pieces, and the last one must end at the start.
double signed_area(const lscore::Contour& c) {
    double twice = 0;
    lscore::OutlinePoint from = c.start;
    for (const auto& s : c.segments) {
        twice += from.x * s.to.y - s.to.x * from.y;
        from = s.to;
    }
    return twice / 2;
}

TEST(SignDrawing, InnerContoursFirstAndMirroringKeepsTheWinding) {
    // A ring around a hole with an island in it: island, hole, ring.
    const auto letters =
        lssign_test::drawn_letterset(5, 0, {{'!', {"#####", "#...#", "#.#.#", "#...#", "#####"}}});
    const lssign::SignLayout layout =
        lssign::lay_out_sign({{'!'}}, letters, {1, 1}, 0, Align::left);
    // Turning x about alone would reverse every contour, so both cases are checked for the same
    // nesting and the same contrast of directions.
    for (bool mirror : {false, true}) {
        const lssign::SignDrawing drawing =
            lssign::draw_sign(layout, lssign::OutlineStyle::exact, mirror);
        ASSERT_EQ(drawing.letters.size(), 1u);
        const std::vector<lscore::Contour>& contours = drawing.letters[0].contours;
        ASSERT_EQ(contours.size(), 3u);
        // Exact outlines follow the dots' edges, so the areas are whole: the island 1 * 1, the
        // hole with its island 3 * 3, the full square 5 * 5.
        EXPECT_DOUBLE_EQ(std::fabs(signed_area(contours[0])), 1);
        EXPECT_DOUBLE_EQ(std::fabs(signed_area(contours[1])), 9);
        EXPECT_DOUBLE_EQ(std::fabs(signed_area(contours[2])), 25);
        // Outer contours one way, holes the other, mirrored or not.
        EXPECT_GT(signed_area(contours[0]) * signed_area(contours[2]), 0);
        // The signs are compared between contours, so the check does not depend on which direction
        // the outer ones take.
        EXPECT_LT(signed_area(contours[1]) * signed_area(contours[2]), 0);
    }
}

TEST(SignDrawing, MirroredAtTheSignsRightEdge) {
    const auto letters = lssign_test::drawn_letterset(1, 0, {{'!', {"#"}}, {'"', {"##"}}});
    // With no gap and a space of 2, '!' stands at 0 and '"' at 1 + 2 = 3, so the sign is 5 wide.
    const lssign::SignLayout layout =
        lssign::lay_out_sign({{'!', ' ', '"'}}, letters, {0, 2}, 0, Align::left);
    for (bool mirror : {false, true}) {
        // The contours of both letters go into one set, so the picture also shows where the
        // letters stand. Mirroring sends x to 5 - x: the single dot moves from column 0 to column
        // 4.
        std::vector<std::vector<lscore::OutlinePoint>> polygons;
        for (const auto& letter :
             lssign::draw_sign(layout, lssign::OutlineStyle::exact, mirror).letters)
            for (const auto& contour : letter.contours)
                polygons.push_back(lscore::flatten_contour(contour, lssign::FLATNESS));
        EXPECT_EQ(lssign_test::dots_inside(polygons, 5, 1), Picture{mirror ? "##..#" : "#..##"});
    }
}

TEST(SignPicture, OnePixelADotOrScaledAndMirrored) {
    const lssign::SignLayout layout =
        lssign::lay_out_sign({codes_of("!\"")}, LETTERS, {0, 3}, 0, Align::left);
    struct Case {
        int scale;
        bool mirror;
        Picture dots;
    };
    // The two glyphs touch because the gap is 0. The ring has only three rows, so the fourth shows
    // the bar alone.
    const Picture plain = {".#####", ".###.#", ".#####", ".##..."};
    const Picture mirrored = {"#####.", "#.###.", "#####.", "...##."};
    for (const Case& c : {Case{1, false, plain}, Case{1, true, mirrored}}) {
        std::optional<std::vector<std::uint8_t>> png =
            lssign::sign_picture(layout, c.scale, c.mirror);
        ASSERT_TRUE(png);
        int width = 0, height = 0;
        EXPECT_EQ(lssign_test::png_dots(*png, width, height), c.dots);
    }
    std::optional<std::vector<std::uint8_t>> png = lssign::sign_picture(layout, 3, false);
    ASSERT_TRUE(png);
    int width = 0, height = 0;
    const Picture big = lssign_test::png_dots(*png, width, height);
    // 4 rows * 3 = 12. This must hold before rows 5 and 11 are looked at.
    ASSERT_EQ(big.size(), 12u);
    EXPECT_EQ(big[0], "...###############");
    // Pixel row 5 belongs to dot row 5 / 3 = 1, ".###.#", with each dot 3 pixels wide.
    EXPECT_EQ(big[5], "...#########...###");
    EXPECT_EQ(big[11], "...######.........");
}

TEST(MakeSign, ReportsTheRuleAndRefusesBeforeMaking) {
    lssign::SignOptions options;
    options.kind = lssign::SignKind::hpgl;
    lssign::SignResult made = lssign::make_sign({"! !"}, LETTERS, options);
    EXPECT_EQ(made.status, lssign::SignStatus::made);
    EXPECT_EQ(lssign::spacing_rule_text(made, LETTERS),
              "letters step by their used width and a gap of 1 dot (the default for a dot height "
              "of 4), the space by the character spacing + 1: 3 dots");
    // The same options serve the rest of the test, so this gap and the height below stay in force
    // for every later sign.
    options.gap = 0;
    options.height_mm = 8; // 2 mm a dot
    made = lssign::make_sign({"!"}, LETTERS, options);
    EXPECT_EQ(made.dot_mm, 2);
    // The first 52 characters end just after "0 dots", which checks the plural and that the
    // default note does not stand in its place.
    EXPECT_EQ(lssign::spacing_rule_text(made, LETTERS).substr(0, 52),
              "letters step by their used width and a gap of 0 dots");
    const lssign::SignResult lacking = lssign::make_sign({"A!B"}, LETTERS, options);
    EXPECT_EQ(lacking.status, lssign::SignStatus::lacking);
    EXPECT_TRUE(lacking.bytes.empty());
    // Spaces and empty lines place no letter, which is a status of its own and not an empty file.
    EXPECT_EQ(lssign::make_sign({" ", ""}, LETTERS, options).status, lssign::SignStatus::no_text);
    // The limit itself is still allowed.
    EXPECT_EQ(
        lssign::make_sign({std::string(lssign::MAX_SIGN_CHARACTERS, '!')}, LETTERS, options).status,
        lssign::SignStatus::made);
    // Neither line passes the limit alone; the characters of all lines are counted together.
    EXPECT_EQ(lssign::make_sign({std::string(lssign::MAX_SIGN_CHARACTERS / 2, '!'),
                                 std::string(lssign::MAX_SIGN_CHARACTERS / 2 + 1, '!')},
                                LETTERS, options)
                  .status,
              lssign::SignStatus::too_long);
    options.kind = lssign::SignKind::png;
    options.scale = 64;
    // 3000 glyphs of 3 dots without gaps are 9000 dots, at 64 pixels each 576000 pixels across.
    EXPECT_EQ(lssign::make_sign({std::string(3000, '!')}, LETTERS, options).status,
              lssign::SignStatus::too_big);
}

TEST(MakeSign, KindByExtension) {
    EXPECT_EQ(lssign::sign_kind_of("a/b.SVG"), lssign::SignKind::svg);
    EXPECT_EQ(lssign::sign_kind_of("door.plt"), lssign::SignKind::hpgl);
    EXPECT_EQ(lssign::sign_kind_of("x.Dxf"), lssign::SignKind::dxf);
    EXPECT_EQ(lssign::sign_kind_of("x.png"), lssign::SignKind::png);
    // The plotter kind goes by "plt" alone, and a name without a dot has no extension even if it
    // spells one.
    EXPECT_EQ(lssign::sign_kind_of("x.hpgl"), std::nullopt);
    EXPECT_EQ(lssign::sign_kind_of("svg"), std::nullopt);
}

} // namespace
