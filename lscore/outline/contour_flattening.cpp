// SPDX-License-Identifier: GPL-2.0-or-later
// Curves as straight pieces for cutters and plotters, which draw nothing else.
#include "lscore/outline/glyph_outline.hpp"

#include <algorithm>
#include <cmath>

namespace lscore {
namespace {

// So that a tolerance of 0 or a wild control point cannot make a run without end.
constexpr double MIN_TOLERANCE = 1e-6;
constexpr double MAX_PIECES = 4096;

OutlinePoint cubic_at(OutlinePoint p0, const OutlineSegment& s, double t) {
    const double u = 1 - t;
    const double a = u * u * u;
    const double b = 3 * u * u * t;
    const double c = 3 * u * t * t;
    const double d = t * t * t;
    return {a * p0.x + b * s.c1.x + c * s.c2.x + d * s.to.x,
            a * p0.y + b * s.c1.y + c * s.c2.y + d * s.to.y};
}

// Straight pieces of equal steps in t stray from a curve by at most an eighth of its
// greatest second derivative over the square of their count.
int pieces_for(OutlinePoint p0, const OutlineSegment& s, double tolerance) {
    const double ax = p0.x - 2 * s.c1.x + s.c2.x;
    const double ay = p0.y - 2 * s.c1.y + s.c2.y;
    const double bx = s.c1.x - 2 * s.c2.x + s.to.x;
    const double by = s.c1.y - 2 * s.c2.y + s.to.y;
    const double bend = 6 * std::max(std::hypot(ax, ay), std::hypot(bx, by));
    const double n = std::ceil(std::sqrt(bend / (8 * std::max(tolerance, MIN_TOLERANCE))));
    return static_cast<int>(std::clamp(n, 1.0, MAX_PIECES));
}

} // namespace

std::vector<OutlinePoint> flatten_contour(const Contour& contour, double tolerance) {
    std::vector<OutlinePoint> points{contour.start};
    OutlinePoint from = contour.start;
    for (const OutlineSegment& s : contour.segments) {
        if (s.curve) {
            const int n = pieces_for(from, s, tolerance);
            for (int i = 1; i < n; ++i) {
                points.push_back(cubic_at(from, s, static_cast<double>(i) / n));
            }
        }
        points.push_back(s.to);
        from = s.to;
    }
    if (points.size() > 1 && points.back().x == contour.start.x &&
        points.back().y == contour.start.y) {
        points.pop_back();
    }
    return points;
}

} // namespace lscore
