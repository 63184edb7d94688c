// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/outline/truetype_font.hpp"

#include "outline_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Compares the contours that font_contours makes with the outlines they come from. For smooth
// outlines, sampled walks a font contour and turns its units back into dots, flatten_contour gives
// points along the traced cubics, and distance_to measures each set of points against the other as
// a closed polygon. For exact outlines the integer points are compared one by one.
constexpr int TOP = 12; // rows of the pictures above the baseline

// Points along the TrueType contour, in dots with y down as the outline has them.
std::vector<lscore::OutlinePoint> sampled(const lscore::FontContour& c) {
    std::vector<lscore::OutlinePoint> out;
    const auto dots = [](const lscore::FontPoint& p) {
        return lscore::OutlinePoint{p.x / double(lscore::UNITS_PER_DOT),
                                    TOP - p.y / double(lscore::UNITS_PER_DOT)};
    };
    for (std::size_t i = 0; i < c.size(); ++i) {
        // A control point is used up by the on-curve point before it. This relies on controls
        // never standing next to each other: the point at i + 2 is taken as the curve's on-curve
        // end.
        if (!c[i].on_curve) {
            continue;
        }
        const lscore::OutlinePoint a = dots(c[i]);
        const lscore::FontPoint& next = c[(i + 1) % c.size()];
        if (next.on_curve) {
            for (int k = 0; k < 16; ++k) {
                const lscore::OutlinePoint b = dots(next);
                // Stops at 15/16 because the end point is the next step's first sample.
                out.push_back({a.x + (b.x - a.x) * k / 16, a.y + (b.y - a.y) * k / 16});
            }
            continue;
        }
        const lscore::OutlinePoint q = dots(next);
        const lscore::OutlinePoint b = dots(c[(i + 2) % c.size()]);
        for (int k = 0; k < 64; ++k) {
            const double t = k / 64.0;
            const double u = 1 - t;
            out.push_back({u * u * a.x + 2 * u * t * q.x + t * t * b.x,
                           u * u * a.y + 2 * u * t * q.y + t * t * b.y});
        }
    }
    return out;
}

double distance_to(const std::vector<lscore::OutlinePoint>& polygon, lscore::OutlinePoint p) {
    // An empty polygon leaves this huge distance, so a contour without samples fails the check.
    double best = 1e9;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const lscore::OutlinePoint a = polygon[i];
        const lscore::OutlinePoint b = polygon[(i + 1) % polygon.size()];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len = dx * dx + dy * dy;
        // Nearest point of the edge, held between its ends: for (0, 0)-(2, 0) and p = (3, 1), t is
        // 6/4, clamped to 1, and the distance is taken to (2, 0). Two equal points would otherwise
        // divide by zero.
        const double t =
            len == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0);
        best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
    return best;
}

// The quadratics that stand for potrace's cubics, rounded to units, stay within 1/50 of a
// dot of the traced curves, both ways.
TEST(TrueTypeGlyphs, SmoothQuadraticsFollowTheTraceWithinAFiftiethOfADot) {
    const lstest::DotPicture picture({"....######....", "..##########..", ".####....####.",
                                      "####......####", "####......####", "####......####",
                                      "####......####", ".####....####.", "..##########..",
                                      "....######....", "..............", ".............."});
    const lscore::GlyphOutline outline = lscore::smooth_outline(picture.dots());
    const std::vector<lscore::FontContour> contours = lscore::font_contours(outline, TOP);
    std::vector<std::vector<lscore::OutlinePoint>> traces;
    lstest::each_contour(outline, [&](const lscore::Contour& c) {
        // Forty times finer than the 1/50 tested, so flattening adds next to nothing to the
        // measured error.
        traces.push_back(lscore::flatten_contour(c, 1.0 / 2000));
    });
    ASSERT_EQ(contours.size(), traces.size());
    std::size_t controls = 0;
    for (const lscore::FontContour& c : contours) {
        controls += static_cast<std::size_t>(
            std::count_if(c.begin(), c.end(), [](const auto& p) { return !p.on_curve; }));
    }
    EXPECT_GT(controls, 8u);
    for (std::size_t i = 0; i < contours.size(); ++i) {
        for (const lscore::OutlinePoint& p : sampled(contours[i])) {
            EXPECT_LE(distance_to(traces[i], p), 1.0 / 50) << lstest::point_text(p);
        }
        const std::vector<lscore::OutlinePoint> font = sampled(contours[i]);
        // The other direction is needed too: a font contour that left out part of the trace would
        // pass the loop above.
        for (const lscore::OutlinePoint& p : traces[i]) {
            EXPECT_LE(distance_to(font, p), 1.0 / 50) << lstest::point_text(p);
        }
    }
}

// Exact outlines are whole units, the cut corners one unit in, and y turned up from the top.
TEST(TrueTypeGlyphs, ExactPointsAreWholeUnitsOnTheBaseline) {
    const lstest::DotPicture picture({"#.", ".#"});
    const std::vector<lscore::FontContour> contours =
        lscore::font_contours(lscore::exact_outline(picture.dots()), 2);
    ASSERT_EQ(contours.size(), 2u);
    std::vector<std::pair<int, int>> first;
    for (const lscore::FontPoint& p : contours[0]) {
        EXPECT_TRUE(p.on_curve);
        first.emplace_back(p.x, p.y);
    }
    // The top is 2 dots of 64 units, hence y = 128. The corner (64, 64), where the two dots meet,
    // is replaced by (64, 65) and (63, 64), so this contour does not pass through the shared
    // point.
    const std::vector<std::pair<int, int>> want = {
        {0, 128}, {64, 128}, {64, 65}, {63, 64}, {0, 64}};
    EXPECT_EQ(first, want);
}

} // namespace
