// SPDX-License-Identifier: GPL-2.0-or-later
// A glyph's dots as closed outlines, for fonts and cut files: the exact edges of the dots,
// or curves traced through them. Pure: bytes of dots in, contours out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lscore {

// A glyph's dots as the letterset holds them: `rows` rows of `stride` bytes, 8 dots to a
// byte, most significant bit leftmost; `width` dots count from column 0.
struct DotRows {
    int rows = 0;
    int width = 0;
    std::size_t stride = 0;
    std::span<const std::uint8_t> bits;
};

// A point in dots: x right from the glyph's column 0, y down from its row 0.
struct OutlinePoint {
    double x = 0;
    double y = 0;
};

// From the end of the previous segment (or the contour's start) to `to`; a curve is a cubic
// Bezier with the control points `c1` and `c2`.
struct OutlineSegment {
    bool curve = false;
    OutlinePoint c1;
    OutlinePoint c2;
    OutlinePoint to;
};

// Closed: the last segment ends at `start`.
struct Contour {
    OutlinePoint start;
    std::vector<OutlineSegment> segments;
};

// One filled region: its outer contour and the holes in it. An outer contour keeps its dots
// on its right: on screen it runs clockwise (rightward along its top; with y down as here
// its signed area is positive) and a hole the other way. Turned y up with the glyph kept
// upright (fonts, DXF, HPGL), it still runs clockwise as TrueType wants. A shape is a set
// of dots joined by their sides; a dot island inside a hole is a shape of its own.
struct OutlineShape {
    Contour outer;
    std::vector<Contour> holes;
};

struct GlyphOutline {
    std::vector<OutlineShape> shapes;
};

// The edges of the dots merged into non-overlapping contours; where two dots touch only at
// a corner, each contour's corner is cut back by CORNER_CUT so that no two contours share a
// point. Every other vertex lies on whole dots.
inline constexpr double CORNER_CUT = 1.0 / 64.0;
[[nodiscard]] GlyphOutline exact_outline(const DotRows& dots);

// Curves traced through the dots, with points at the extrema and no self-intersection.
[[nodiscard]] GlyphOutline smooth_outline(const DotRows& dots);

// The contour as straight pieces, curves flattened to within `tolerance` dots; the first
// point is the start and the last point is the one before it closes.
[[nodiscard]] std::vector<OutlinePoint> flatten_contour(const Contour& contour, double tolerance);

} // namespace lscore
