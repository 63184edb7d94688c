// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/outline/glyph_outline.hpp"

#include "outline_checks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lstest::DotPicture;

// Checks the exact outlines of dot pictures: small drawings are traced into contours, and the
// contours are counted, measured for direction and filled again to give the drawing back. A table
// of pictures runs through one parameterized test, and separate tests pin the exact points of a
// few corners and the reading of short buffers.
struct ShapeCase {
    const char* name;
    std::vector<std::string> rows;
    std::size_t shapes;
    std::size_t holes;
};

// Dots that touch at a corner alone are separate shapes, so the checkerboard's 8 dots give 8
// shapes. A blank dot that meets outside blanks at such a corner is no hole, since the cut there
// opens it.
const ShapeCase SHAPE_CASES[] = {
    {"one_dot", {"#"}, 1, 0},
    {"block", {"###", "###"}, 1, 0},
    {"ring", {"###", "#.#", "###"}, 1, 1},
    {"corner_touch", {"#.", ".#"}, 2, 0},
    {"checkerboard", {"#.#.", ".#.#", "#.#.", ".#.#"}, 8, 0},
    {"island_in_hole", {"#####", "#...#", "#.#.#", "#...#", "#####"}, 2, 1},
    {"hole_open_at_a_touching_corner", {"###.", "#.#.", "##.#", "...#"}, 2, 0},
    {"two_holes", {"#####", "#.#.#", "#####"}, 1, 2},
    {"blank_rows_and_columns", {"....", ".##.", "....", "...."}, 1, 0},
    {"empty", {"...", "..."}, 0, 0},
};

class ExactOutline : public testing::TestWithParam<ShapeCase> {};

// The contours filled by winding number give back every dot, the outer ones turn the way
// fonts want and holes the other way, and no two contours meet.
TEST_P(ExactOutline, FillsTheDotsExactlyWithCleanContours) {
    const ShapeCase& c = GetParam();
    const DotPicture picture(c.rows);
    const lscore::GlyphOutline outline = lscore::exact_outline(picture.dots());
    ASSERT_EQ(outline.shapes.size(), c.shapes);
    std::size_t holes = 0;
    for (const lscore::OutlineShape& shape : outline.shapes) {
        // The two directions have opposite signs, so under a winding fill a hole cancels the
        // contour around it.
        EXPECT_GT(lstest::signed_area(shape.outer), 0);
        for (const lscore::Contour& hole : shape.holes) {
            EXPECT_LT(lstest::signed_area(hole), 0);
            EXPECT_TRUE(lstest::inside(shape.outer, lstest::any_point(hole)));
        }
        holes += shape.holes.size();
    }
    EXPECT_EQ(holes, c.holes);
    EXPECT_EQ(lstest::filled_by_winding(outline, picture.width(), picture.rows()), picture.text());
    // Both helpers name the first offending point as text, so an empty string means that none was
    // found.
    EXPECT_EQ(lstest::first_shared_point(outline), "");
    EXPECT_EQ(lstest::first_needless_point(outline), "");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ExactOutline, testing::ValuesIn(SHAPE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExactOutlineCorners, OneDotRunsClockwiseFromItsTopLeft) {
    const DotPicture picture({"..", ".#"});
    const lscore::GlyphOutline outline = lscore::exact_outline(picture.dots());
    ASSERT_EQ(outline.shapes.size(), 1u);
    EXPECT_EQ(lstest::points_text(outline.shapes[0].outer), "(1,1) (2,1) (2,2) (1,2)");
}

// Each of the two dots loses a sliver at the shared corner, and nothing else moves.
TEST(ExactOutlineCorners, TouchingCornersAreCutBackOnEachSide) {
    const DotPicture picture({"#.", ".#"});
    const lscore::GlyphOutline outline = lscore::exact_outline(picture.dots());
    ASSERT_EQ(outline.shapes.size(), 2u);
    // The texts below are worked out from this value: 1 - 1/64 is 0.984375 and 1 + 1/64 is
    // 1.015625. If the constant changes, the build stops here and the points must be worked out
    // again.
    static_assert(lscore::CORNER_CUT == 1.0 / 64);
    EXPECT_EQ(lstest::points_text(outline.shapes[0].outer),
              "(0,0) (1,0) (1,0.984375) (0.984375,1) (0,1)");
    EXPECT_EQ(lstest::points_text(outline.shapes[1].outer),
              "(1.015625,1) (2,1) (2,2) (1,2) (1,1.015625)");
}

// Rows shorter in the buffer than they claim, and widths past the stride, read as blanks.
TEST(ExactOutlineBounds, ShortBuffersReadAsBlanks) {
    const std::uint8_t bits[] = {0xFF};
    // The buffer holds a single byte of eight set dots, so whatever size is claimed, the outline
    // ends at (8,1).
    const lscore::DotRows dots{40, 300, 1, bits};
    const lscore::GlyphOutline outline = lscore::exact_outline(dots);
    ASSERT_EQ(outline.shapes.size(), 1u);
    EXPECT_EQ(lstest::points_text(outline.shapes[0].outer), "(0,0) (8,0) (8,1) (0,1)");
}

} // namespace
