#include "sign_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace lssign {

namespace {

// A contour's area from its points, curves taken as their chords: enough to tell which of
// two nested contours is inside.
double rough_area(const lscore::Contour& contour) {
    double twice = 0;
    lscore::OutlinePoint from = contour.start;
    for (const lscore::OutlineSegment& segment : contour.segments) {
        twice += from.x * segment.to.y - segment.to.x * from.y;
        from = segment.to;
    }
    return std::fabs(twice) / 2;
}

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

lscore::Contour reversed(const lscore::Contour& contour) {
    lscore::Contour back{contour.start, {}};
    back.segments.reserve(contour.segments.size());
    for (std::size_t i = contour.segments.size(); i-- > 0;) {
        const lscore::OutlineSegment& segment = contour.segments[i];
        const lscore::OutlinePoint from = i == 0 ? contour.start : contour.segments[i - 1].to;
        back.segments.push_back({segment.curve, segment.c2, segment.c1, from});
    }
    return back;
}

SignDrawing draw_sign(const SignLayout& layout, OutlineStyle style, bool mirror) {
    SignDrawing drawing{{}, layout.width, layout.height, layout.bottom};
    std::map<const lscore::GlyphBitmap*, lscore::GlyphOutline> outlines;
    for (const PlacedLetter& letter : layout.letters) {
        auto [at, fresh] = outlines.try_emplace(letter.glyph);
        if (fresh)
            at->second = style == OutlineStyle::exact
                             ? lscore::exact_outline(dot_rows(*letter.glyph))
                             : lscore::smooth_outline(dot_rows(*letter.glyph));
        LetterContours& contours = drawing.letters.emplace_back();
        for (const lscore::OutlineShape& shape : at->second.shapes) {
            for (const lscore::Contour& hole : shape.holes)
                contours.contours.push_back(moved(hole, letter.x, letter.y, layout.width, mirror));
            contours.contours.push_back(
                moved(shape.outer, letter.x, letter.y, layout.width, mirror));
        }
        // A smaller contour is never around a larger one.
        std::stable_sort(contours.contours.begin(), contours.contours.end(),
                         [](const lscore::Contour& a, const lscore::Contour& b) {
                             return rough_area(a) < rough_area(b);
                         });
    }
    return drawing;
}

} // namespace lssign
