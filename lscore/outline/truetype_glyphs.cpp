// SPDX-License-Identifier: GPL-2.0-or-later
// Outlines as TrueType points. Exact outlines are whole units already; smooth ones have
// cubic curves, which TrueType lacks, so each becomes quadratics close enough that the
// rounding to units still keeps the font within 1/50 of a dot of the trace.
#include "lscore/outline/truetype_glyphs.hpp"

#include "lscore/outline/truetype_bytes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lscore {
namespace {

constexpr double QUADRATIC_TOLERANCE = 1.0 / 100; // in dots; rounding takes the rest of 1/50
constexpr int MAX_QUADRATICS = 64;

struct Place {
    double x, y;
};

// A quadratic for each equal step in t of the cubic; one quadratic strays from a cubic by at
// most sqrt(3)/36 of the length of p3 - 3 c2 + 3 c1 - p0, which shrinks with the cube of
// the steps. A control point is kept within the box of its piece's ends, since the piece
// turns back nowhere inside once the cubic is cut at its extrema.
void add_quadratics(std::vector<Place>& controls, std::vector<Place>& ends, Place p0, Place c1,
                    Place c2, Place p3) {
    const double dx = p3.x - 3 * c2.x + 3 * c1.x - p0.x;
    const double dy = p3.y - 3 * c2.y + 3 * c1.y - p0.y;
    const double error = std::sqrt(3.0) / 36 * std::hypot(dx, dy);
    const int n = std::clamp(static_cast<int>(std::ceil(std::cbrt(error / QUADRATIC_TOLERANCE))), 1,
                             MAX_QUADRATICS);
    const auto at = [&](double t) {
        const double u = 1 - t;
        return Place{
            u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x,
            u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y};
    };
    const auto slope = [&](double t) { // the derivative over 3
        const double u = 1 - t;
        return Place{u * u * (c1.x - p0.x) + 2 * u * t * (c2.x - c1.x) + t * t * (p3.x - c2.x),
                     u * u * (c1.y - p0.y) + 2 * u * t * (c2.y - c1.y) + t * t * (p3.y - c2.y)};
    };
    for (int i = 0; i < n; ++i) {
        const double t0 = static_cast<double>(i) / n;
        const double t1 = static_cast<double>(i + 1) / n;
        const double h = (t1 - t0);
        const Place a = at(t0);
        const Place b = at(t1);
        const Place sa = slope(t0);
        const Place sb = slope(t1);
        // The piece's own control points, and the quadratic's from them.
        const Place q1{a.x + sa.x * h, a.y + sa.y * h};
        const Place q2{b.x - sb.x * h, b.y - sb.y * h};
        Place q{(3 * (q1.x + q2.x) - (a.x + b.x)) / 4, (3 * (q1.y + q2.y) - (a.y + b.y)) / 4};
        q.x = std::clamp(q.x, std::min(a.x, b.x), std::max(a.x, b.x));
        q.y = std::clamp(q.y, std::min(a.y, b.y), std::max(a.y, b.y));
        controls.push_back(q);
        ends.push_back(b);
    }
}

// Rounding can bring the points of a small curve together, which validators read as a
// contour crossing itself: a point on its neighbour goes, a control point on one of its
// ends too, and the contour's closing point, which TrueType adds by itself.
FontContour without_repeats(const FontContour& points) {
    const auto same = [](const FontPoint& a, const FontPoint& b) {
        return a.x == b.x && a.y == b.y;
    };
    FontContour kept;
    for (const FontPoint& p : points) {
        if (!kept.empty() && same(kept.back(), p)) {
            kept.back().on_curve = kept.back().on_curve || p.on_curve;
            continue;
        }
        kept.push_back(p);
    }
    while (kept.size() > 1 && same(kept.back(), kept.front())) {
        kept.pop_back();
    }
    return kept;
}

FontContour contour_points(const Contour& contour, int top) {
    const auto unit = [top](Place p) {
        return FontPoint{static_cast<std::int32_t>(std::lround(p.x * UNITS_PER_DOT)),
                         static_cast<std::int32_t>(std::lround((top - p.y) * UNITS_PER_DOT)), true};
    };
    FontContour points;
    const auto add = [&points](FontPoint p) { points.push_back(p); };
    Place from{contour.start.x, contour.start.y};
    add(unit(from));
    for (const OutlineSegment& s : contour.segments) {
        const Place to{s.to.x, s.to.y};
        if (!s.curve) {
            add(unit(to));
        } else {
            std::vector<Place> controls, ends;
            add_quadratics(controls, ends, from, {s.c1.x, s.c1.y}, {s.c2.x, s.c2.y}, to);
            for (std::size_t i = 0; i < ends.size(); ++i) {
                FontPoint control = unit(controls[i]);
                control.on_curve = false;
                add(control);
                add(unit(ends[i]));
            }
        }
        from = to;
    }
    return without_repeats(points);
}

void add_coordinates(TableBytes& out, const std::vector<int>& deltas,
                     const std::vector<std::uint8_t>& flags, std::uint8_t short_bit,
                     std::uint8_t same_bit) {
    for (std::size_t i = 0; i < deltas.size(); ++i) {
        if ((flags[i] & short_bit) != 0) {
            out.u8(static_cast<unsigned>(std::abs(deltas[i])));
        } else if ((flags[i] & same_bit) == 0) {
            out.s16(deltas[i]);
        }
    }
}

} // namespace

std::vector<FontContour> font_contours(const GlyphOutline& outline, int top) {
    std::vector<FontContour> contours;
    const auto keep = [&contours](FontContour c) {
        if (c.size() >= 3) { // fewer points enclose nothing
            contours.push_back(std::move(c));
        }
    };
    for (const OutlineShape& shape : outline.shapes) {
        keep(contour_points(shape.outer, top));
        for (const Contour& hole : shape.holes) {
            keep(contour_points(hole, top));
        }
    }
    return contours;
}

namespace {

// On curve; a delta of less than 256 in a byte with its sign in the flag; none at all for
// no change.
std::uint8_t point_flag(int dx, int dy, bool on_curve) {
    std::uint8_t flag = on_curve ? 0x01 : 0x00;
    const auto code = [&flag](int d, std::uint8_t short_bit, std::uint8_t same_bit) {
        if (d == 0) {
            flag = static_cast<std::uint8_t>(flag | same_bit);
        } else if (std::abs(d) < 256) {
            flag = static_cast<std::uint8_t>(flag | short_bit | (d > 0 ? same_bit : 0));
        }
    };
    code(dx, 0x02, 0x10);
    code(dy, 0x04, 0x20);
    return flag;
}

// The points as the glyph table keeps them: a flag and the steps from the point before, and
// the last point of each contour.
struct GlyphPoints {
    std::vector<std::uint8_t> flags;
    std::vector<int> dx, dy;
    std::vector<int> ends;
};

// Also widens the entry's bounds to every point.
GlyphPoints glyph_points(const std::vector<FontContour>& contours, GlyphEntry& entry) {
    GlyphPoints points;
    int x = 0, y = 0;
    for (const FontContour& contour : contours) {
        for (const FontPoint& p : contour) {
            entry.x_min = std::min(entry.x_min, p.x);
            entry.x_max = std::max(entry.x_max, p.x);
            entry.y_min = std::min(entry.y_min, p.y);
            entry.y_max = std::max(entry.y_max, p.y);
            points.dx.push_back(p.x - x);
            points.dy.push_back(p.y - y);
            x = p.x;
            y = p.y;
            points.flags.push_back(point_flag(points.dx.back(), points.dy.back(), p.on_curve));
        }
        points.ends.push_back(static_cast<int>(points.flags.size()) - 1);
    }
    return points;
}

} // namespace

GlyphEntry glyph_entry(const std::vector<FontContour>& contours) {
    GlyphEntry entry;
    if (contours.empty()) {
        return entry;
    }
    entry.x_min = entry.y_min = 1 << 30;
    entry.x_max = entry.y_max = -(1 << 30);
    const GlyphPoints points = glyph_points(contours, entry);
    TableBytes out;
    out.s16(static_cast<int>(contours.size()));
    out.s16(entry.x_min);
    out.s16(entry.y_min);
    out.s16(entry.x_max);
    out.s16(entry.y_max);
    for (const int end : points.ends) {
        out.u16(static_cast<unsigned>(end));
    }
    out.u16(0); // no instructions: the prep program alone keeps the edges where they are
    out.bytes.insert(out.bytes.end(), points.flags.begin(), points.flags.end());
    add_coordinates(out, points.dx, points.flags, 0x02, 0x10);
    add_coordinates(out, points.dy, points.flags, 0x04, 0x20);
    while (out.bytes.size() % 4 != 0) {
        out.u8(0);
    }
    entry.bytes = std::move(out.bytes);
    entry.points = static_cast<int>(points.flags.size());
    entry.contours = static_cast<int>(contours.size());
    return entry;
}

} // namespace lscore
