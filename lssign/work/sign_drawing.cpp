// SPDX-License-Identifier: GPL-2.0-or-later
#include "sign_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace lssign {

namespace {

// A contour's area from its points, curves taken as their chords: enough to tell which of
// two nested contours is inside.
double rough_area(const lscore::Contour& contour) {
    // The shoelace sum: each step adds twice the signed area between the origin and one chord. A
    // unit square from (0,0) by (1,0), (1,1) and (0,1) back to the start adds 0, 1, 1 and 0, so
    // the area is 1. The last segment must end at the start, since no closing step is added here.
    // The sign only tells the direction, so it is dropped.
    double twice = 0;
    lscore::OutlinePoint from = contour.start;
    for (const lscore::OutlineSegment& segment : contour.segments) {
        twice += from.x * segment.to.y - segment.to.x * from.y;
        from = segment.to;
    }
    return std::fabs(twice) / 2;
}

// The letter's place is added before mirroring, because mirror_at is a line of the whole sign, not
// of the glyph. With mirror_at 20, a letter at 5 and a point at 3, x becomes 20 - 8 = 12.
lscore::Contour moved(const lscore::Contour& contour, double dx, double dy, double mirror_at,
                      bool mirror) {
    auto place = [&](lscore::OutlinePoint p) {
        p.x += dx;
        p.y += dy;
        if (mirror)
            p.x = mirror_at - p.x;
        return p;
    };
    lscore::Contour placed{place(contour.start), {}};
    placed.segments.reserve(contour.segments.size());
    for (const lscore::OutlineSegment& segment : contour.segments)
        placed.segments.push_back(
            {segment.curve, place(segment.c1), place(segment.c2), place(segment.to)});
    return mirror ? reversed(placed) : placed;
}

} // namespace

lscore::DotRows dot_rows(const lscore::GlyphBitmap& glyph) {
    return {glyph.rows, glyph.width, glyph.stride, glyph.bits};
}

// Each new segment ends where the old one began, so the walk closes at the start only if the old
// last segment ended there.
lscore::Contour reversed(const lscore::Contour& contour) {
    lscore::Contour back{contour.start, {}};
    back.segments.reserve(contour.segments.size());
    // The test comes before the decrement, so index 0 is still handled and an empty contour does
    // not wrap the unsigned counter.
    for (std::size_t i = contour.segments.size(); i-- > 0;) {
        const lscore::OutlineSegment& segment = contour.segments[i];
        const lscore::OutlinePoint from = i == 0 ? contour.start : contour.segments[i - 1].to;
        // Run from its other end, a curve meets its control points in the opposite order, so c1
        // and c2 change places.
        back.segments.push_back({segment.curve, segment.c2, segment.c1, from});
    }
    return back;
}

namespace {

// The glyph's contours, every inner one before the one around it: a smaller contour is never
// around a larger one.
std::vector<lscore::Contour> ordered_contours(const lscore::GlyphBitmap& glyph,
                                              OutlineStyle style) {
    const lscore::GlyphOutline outline = style == OutlineStyle::exact
                                             ? lscore::exact_outline(dot_rows(glyph))
                                             : lscore::smooth_outline(dot_rows(glyph));
    std::vector<std::pair<double, lscore::Contour>> sized;
    for (const lscore::OutlineShape& shape : outline.shapes) {
        for (const lscore::Contour& hole : shape.holes)
            sized.emplace_back(rough_area(hole), hole);
        sized.emplace_back(rough_area(shape.outer), shape.outer);
    }
    // All shapes of the glyph are sorted together, so an island inside a hole also comes before
    // that hole. Equal areas keep the order of the outline, holes first.
    std::stable_sort(sized.begin(), sized.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<lscore::Contour> contours;
    contours.reserve(sized.size());
    for (auto& [area, contour] : sized)
        contours.push_back(std::move(contour));
    return contours;
}

} // namespace

SignDrawing draw_sign(const SignLayout& layout, OutlineStyle style, bool mirror) {
    SignDrawing drawing{{}, layout.width, layout.height, layout.bottom};
    // Keyed by the glyph's address: a letter used again reuses its contours, and only the move is
    // done anew.
    std::map<const lscore::GlyphBitmap*, std::vector<lscore::Contour>> outlines;
    for (const PlacedLetter& letter : layout.letters) {
        auto [at, fresh] = outlines.try_emplace(letter.glyph);
        if (fresh)
            at->second = ordered_contours(*letter.glyph, style);
        LetterContours& placed = drawing.letters.emplace_back();
        placed.contours.reserve(at->second.size());
        for (const lscore::Contour& contour : at->second)
            placed.contours.push_back(moved(contour, letter.x, letter.y, layout.width, mirror));
    }
    return drawing;
}

} // namespace lssign
