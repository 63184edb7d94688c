// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/outline/glyph_outline.hpp"

#include "outline_checks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lstest::DotPicture;

// Checks the curves that smooth_outline draws around dot pictures, and flatten_contour, which
// turns such curves into points. A table of pictures gives the expected numbers of shapes and
// holes, and one parameterized test runs the same geometric checks on each. A further test
// compares the filled outline dot by dot, and the last measures flattened pieces against a single
// known curve.
struct SmoothCase {
    const char* name;
    std::vector<std::string> rows;
    std::size_t shapes;
    std::size_t holes;
};

// Dots that touch only at a corner join: diagonal_stroke is one shape, not five. An island inside
// a hole is a shape of its own, so island_in_hole counts two shapes and one hole.
const SmoothCase SMOOTH_CASES[] = {
    {"block", {"####", "####", "####", "####"}, 1, 0},
    {"letter_o",
     {"..####..", ".##..##.", "##....##", "##....##", "##....##", ".##..##.", "..####.."},
     1,
     1},
    {"letter_a",
     {"...##...", "..####..", ".##..##.", "##....##", "########", "##....##", "##....##"},
     1,
     1},
    {"diagonal_stroke", {"#....", ".#...", "..#..", "...#.", "....#"}, 1, 0},
    {"lone_dots", {"#...#", ".....", "..#.."}, 3, 0},
    {"island_in_hole", {"#######", "#.....#", "#.###.#", "#.###.#", "#.....#", "#######"}, 2, 1},
};

class SmoothOutline : public testing::TestWithParam<SmoothCase> {};

TEST_P(SmoothOutline, TracesCleanCurvesThroughTheDots) {
    const SmoothCase& c = GetParam();
    const DotPicture picture(c.rows);
    const lscore::GlyphOutline outline = lscore::smooth_outline(picture.dots());
    ASSERT_EQ(outline.shapes.size(), c.shapes);
    std::size_t holes = 0;
    for (const lscore::OutlineShape& shape : outline.shapes) {
        // Outer contours and holes wind in opposite directions, told by the sign of their area, so
        // a winding fill leaves the holes empty.
        EXPECT_GT(lstest::signed_area(shape.outer), 0);
        for (const lscore::Contour& hole : shape.holes) {
            EXPECT_LT(lstest::signed_area(hole), 0);
        }
        holes += shape.holes.size();
    }
    EXPECT_EQ(holes, c.holes);
    EXPECT_EQ(lstest::first_crossing(outline), "");
    EXPECT_EQ(lstest::first_curve_past_an_extremum(outline), "");
    EXPECT_EQ(lstest::first_point_off_the_dots(outline, picture.width(), picture.rows()), "");
}

INSTANTIATE_TEST_SUITE_P(Shapes, SmoothOutline, testing::ValuesIn(SMOOTH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the square corners' dots round off; the strokes, the hole and the blanks around stay.
TEST(SmoothOutlineFill, RoundsTheCornersAndKeepsTheRest) {
    const DotPicture picture({"........", ".######.", ".######.", ".##..##.", ".##..##.",
                              ".######.", ".######.", "........"});
    const lscore::GlyphOutline outline = lscore::smooth_outline(picture.dots());
    EXPECT_EQ(lstest::filled_by_winding(outline, 8, 8), "........\n"
                                                        "..####..\n"
                                                        ".######.\n"
                                                        ".##..##.\n"
                                                        ".##..##.\n"
                                                        ".######.\n"
                                                        "..####..\n"
                                                        "........\n");
}

TEST(FlattenContour, CurvesStayWithinTheTolerance) {
    lscore::Contour quarter{{0, 0},
                            {{true, {0.55, 0}, {1, 0.45}, {1, 1}}, {false, {}, {}, {0, 0}}}};
    // At 0.5 one chord may stand for the whole curve: its midpoint (0.5, 0.5) is about 0.29 from
    // the curve's middle at (0.706, 0.294). The finer tolerances force a split.
    for (const double tolerance : {0.5, 0.02, 0.001}) {
        const std::vector<lscore::OutlinePoint> p = lscore::flatten_contour(quarter, tolerance);
        EXPECT_EQ(p.front().x, 0);
        // The closing line adds no second copy of the start: the list ends at (1, 1), so the
        // pieces measured below all come from segment 0.
        EXPECT_EQ(p.back().x, 1);
        EXPECT_EQ(p.back().y, 1);
        // Midpoints of the pieces against the curve, sampled finely.
        for (std::size_t i = 0; i + 1 < p.size(); ++i) {
            const lscore::OutlinePoint m{(p[i].x + p[i + 1].x) / 2, (p[i].y + p[i + 1].y) / 2};
            EXPECT_LE(lstest::distance_to_curve(m, quarter.start, quarter.segments[0]),
                      tolerance + 1e-9);
        }
    }
}

} // namespace
