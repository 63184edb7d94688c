// SPDX-License-Identifier: GPL-2.0-or-later
// Curves through the dots, traced by potrace, cut at their extrema so that fonts get the
// points that renderers hint on and validators look for.
#include "lscore/outline/glyph_outline.hpp"

#include <potracelib.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace lscore {
namespace {

// Packs the glyph's dots into a bitmap, has potrace trace it, and turns each filled path with its
// holes into one shape. Each traced curve is split where it turns back in x or y before it joins
// its contour, so a single potrace curve can become several segments. The direction of the
// contours is settled last, over the whole outline, once the first outer contour can be measured.
// Without dots to trace, or when potrace fails, the outline comes back with no shapes.
constexpr int WORD_BITS = std::numeric_limits<potrace_word>::digits;

// The dots as potrace's rows, row 0 first, so that its coordinates are ours: y down.
std::vector<potrace_word> potrace_rows(const DotRows& dots, int width, int& words_per_row) {
    // Rounded up to whole words: with 64-bit words, 65 dots take 2.
    words_per_row = (width + WORD_BITS - 1) / WORD_BITS;
    std::vector<potrace_word> words(static_cast<std::size_t>(words_per_row) *
                                    static_cast<std::size_t>(dots.rows));
    for (int y = 0; y < dots.rows; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at =
                static_cast<std::size_t>(y) * dots.stride + static_cast<std::size_t>(x) / 8;
            // Bytes past the end of the buffer leave their dots blank, since the words start as
            // zeros.
            if (at < dots.bits.size() && ((dots.bits[at] >> (7 - x % 8)) & 1) != 0) {
                // potrace takes the leftmost dot from the most significant bit, so with 64-bit
                // words x = 0 is shifted by 63 and x = 63 by 0.
                words[static_cast<std::size_t>(y * words_per_row + x / WORD_BITS)] |=
                    potrace_word{1} << (WORD_BITS - 1 - x % WORD_BITS);
            }
        }
    }
    return words;
}

OutlinePoint point(potrace_dpoint_t p) {
    return {p.x, p.y};
}

// The parameters in (0, 1) where the curve turns back in x or in y, in order.
std::vector<double> extrema(OutlinePoint p0, const OutlineSegment& s) {
    std::vector<double> ts;
    // The arguments are already the differences between neighbouring control points, and the
    // factor 3 is dropped because it moves no root. What is solved is qa t^2 + qb t + qc = 0.
    const auto roots = [&ts](double a, double b, double c) {
        // Derivative of a cubic in one axis: 3((b-a)(1-t)^2 + 2(c-b)(1-t)t + (d-c)t^2).
        const double qa = a - 2 * b + c;
        const double qb = 2 * (b - a);
        const double qc = a;
        const auto keep = [&ts](double t) {
            // A cut at either end would leave a piece of no length.
            if (t > 1e-6 && t < 1 - 1e-6) {
                ts.push_back(t);
            }
        };
        // The quadratic term vanishes for a symmetric arch, and dividing by it would fail. Heights
        // 0, 1, 1, 0 give differences 1, 0, -1, so qa = 0, qb = -2, qc = 1 and t = 0.5.
        if (std::abs(qa) < 1e-12) {
            if (std::abs(qb) > 1e-12) {
                keep(-qc / qb);
            }
            return;
        }
        const double disc = qb * qb - 4 * qa * qc;
        if (disc < 0) {
            return;
        }
        keep((-qb + std::sqrt(disc)) / (2 * qa));
        keep((-qb - std::sqrt(disc)) / (2 * qa));
    };
    roots(s.c1.x - p0.x, s.c2.x - s.c1.x, s.to.x - s.c2.x);
    roots(s.c1.y - p0.y, s.c2.y - s.c1.y, s.to.y - s.c2.y);
    std::sort(ts.begin(), ts.end());
    // A double root, or x and y turning at the same t, must cut only once.
    ts.erase(std::unique(ts.begin(), ts.end(),
                         [](double a, double b) { return std::abs(a - b) < 1e-6; }),
             ts.end());
    return ts;
}

OutlinePoint mix(OutlinePoint a, OutlinePoint b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The cubic from p0 cut at each extremum, by de Casteljau's construction.
void add_cut_at_extrema(std::vector<OutlineSegment>& out, OutlinePoint p0, OutlineSegment s) {
    double done = 0;
    for (const double t : extrema(p0, s)) {
        // t counts along the whole curve, but s now holds only the part after the last cut, so t
        // is rescaled to it. Cuts at 0.25 and 0.5 make the second local value 0.25 / 0.75 = 1/3.
        const double local = (t - done) / (1 - done);
        const OutlinePoint a = mix(p0, s.c1, local);
        const OutlinePoint b = mix(s.c1, s.c2, local);
        const OutlinePoint c = mix(s.c2, s.to, local);
        const OutlinePoint ab = mix(a, b, local);
        const OutlinePoint bc = mix(b, c, local);
        const OutlinePoint mid = mix(ab, bc, local);
        out.push_back({true, a, ab, mid});
        // What remains runs from mid through bc and c to the unchanged end point.
        p0 = mid;
        s.c1 = bc;
        s.c2 = c;
        done = t;
    }
    out.push_back(s);
}

Contour contour_of(const potrace_curve_t& curve) {
    Contour contour;
    if (curve.n <= 0) {
        return contour;
    }
    // A potrace curve is closed and stores only end points, so its first segment starts where its
    // last one ends.
    contour.start = point(curve.c[curve.n - 1][2]);
    OutlinePoint from = contour.start;
    for (int i = 0; i < curve.n; ++i) {
        const auto& c = curve.c[i];
        // A corner is two straight lines meeting at c[1]; c[0] is not used.
        if (curve.tag[i] == POTRACE_CORNER) {
            contour.segments.push_back({false, {}, {}, point(c[1])});
            contour.segments.push_back({false, {}, {}, point(c[2])});
        } else {
            add_cut_at_extrema(contour.segments, from,
                               {true, point(c[0]), point(c[1]), point(c[2])});
        }
        from = point(c[2]);
    }
    return contour;
}

double signed_area(const Contour& contour) {
    // Twice the area, of which only the sign matters. The flattened points omit the repeated
    // start, so the modulo below supplies the closing edge.
    const std::vector<OutlinePoint> p = flatten_contour(contour, 1.0 / 64);
    double sum = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const OutlinePoint& a = p[i];
        const OutlinePoint& b = p[(i + 1) % p.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

// The same path walked the other way.
Contour reversed(const Contour& contour) {
    Contour back;
    back.start = contour.start;
    for (std::size_t i = contour.segments.size(); i-- > 0;) {
        const OutlineSegment& s = contour.segments[i];
        // Walked backwards, a segment ends where it used to begin, and its control points swap
        // places.
        const OutlinePoint to = i > 0 ? contour.segments[i - 1].to : contour.start;
        back.segments.push_back({s.curve, s.c2, s.c1, to});
    }
    return back;
}

struct ParamFree {
    void operator()(potrace_param_t* p) const { potrace_param_free(p); }
};
struct StateFree {
    void operator()(potrace_state_t* s) const { potrace_state_free(s); }
};

} // namespace

GlyphOutline smooth_outline(const DotRows& dots) {
    GlyphOutline outline;
    // No wider than the stride can hold: a stride of 2 bytes limits a width of 20 to 16.
    const int width = std::clamp(
        dots.width, 0, static_cast<int>(std::min<std::size_t>(dots.stride * 8, 1u << 20)));
    if (dots.rows <= 0 || width <= 0) {
        return outline;
    }
    int words_per_row = 0;
    std::vector<potrace_word> words = potrace_rows(dots, width, words_per_row);
    // The bitmap only points into words, which must stay alive until the trace is done.
    potrace_bitmap_t bitmap{width, dots.rows, words_per_row, words.data()};
    const std::unique_ptr<potrace_param_t, ParamFree> param(potrace_param_default());
    if (!param) {
        return outline;
    }
    param->turdsize = 0;                          // a lone dot is a letter's dot, not dust
    param->turnpolicy = POTRACE_TURNPOLICY_BLACK; // dots on a diagonal make one stroke
    const std::unique_ptr<potrace_state_t, StateFree> state(potrace_trace(param.get(), &bitmap));
    if (!state || state->status != POTRACE_STATUS_OK) {
        return outline;
    }
    for (const potrace_path_t* path = state->plist; path != nullptr; path = path->next) {
        // The list holds the holes too; they are reached through their outer path's childlist
        // instead. An island inside a hole is a '+' path and becomes its own shape.
        if (path->sign != '+') {
            continue;
        }
        OutlineShape shape;
        shape.outer = contour_of(path->curve);
        for (const potrace_path_t* hole = path->childlist; hole != nullptr; hole = hole->sibling) {
            shape.holes.push_back(contour_of(hole->curve));
        }
        outline.shapes.push_back(std::move(shape));
    }
    // potrace turns its outer paths one way in its own frame: keep them as the exact ones.
    if (!outline.shapes.empty() && signed_area(outline.shapes[0].outer) < 0) {
        // Holes run opposite to their outer contours, so turning everything together keeps that
        // contrast.
        for (OutlineShape& shape : outline.shapes) {
            shape.outer = reversed(shape.outer);
            for (Contour& hole : shape.holes) {
                hole = reversed(hole);
            }
        }
    }
    return outline;
}

} // namespace lscore
