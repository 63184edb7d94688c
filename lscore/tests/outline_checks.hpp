// SPDX-License-Identifier: GPL-2.0-or-later
// Checks of glyph outlines shared by the outline tests: pictures of dots in, and what a
// renderer or a validator would find out.
#pragma once

#include "lscore/outline/glyph_outline.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lstest {

// A glyph drawn as '#' and '.' lines, as the letterset's packed rows.
class DotPicture {
  public:
    // The first row sets the width and the stride for all, so the rows must be of one length. Ten
    // dots need a stride of (10 + 7) / 8 = 2 bytes.
    explicit DotPicture(std::vector<std::string> rows) : rows_(std::move(rows)) {
        width_ = rows_.empty() ? 0 : static_cast<int>(rows_[0].size());
        stride_ = static_cast<std::size_t>(width_ + 7) / 8;
        bits_.assign(stride_ * rows_.size(), 0);
        for (std::size_t y = 0; y < rows_.size(); ++y) {
            for (std::size_t x = 0; x < rows_[y].size(); ++x) {
                if (rows_[y][x] == '#') {
                    // The leftmost dot is the highest bit of its byte: x = 9 sets 0x40 in the
                    // row's second byte.
                    bits_[y * stride_ + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
                }
            }
        }
    }
    [[nodiscard]] lscore::DotRows dots() const {
        return {static_cast<int>(rows_.size()), width_, stride_, bits_};
    }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int rows() const { return static_cast<int>(rows_.size()); }
    // Ends every row with a newline, as filled_by_winding does, so that the two strings can be
    // compared directly.
    [[nodiscard]] std::string text() const {
        std::string s;
        for (const std::string& r : rows_) {
            s += r + "\n";
        }
        return s;
    }

  private:
    std::vector<std::string> rows_;
    int width_ = 0;
    std::size_t stride_ = 0;
    std::vector<std::uint8_t> bits_;
};

// The contour as a closed polygon. Callers join the last point to the first themselves, so a start
// repeated at the end would show up as a shared point and as a needless one.
inline std::vector<lscore::OutlinePoint> corners(const lscore::Contour& contour) {
    return lscore::flatten_contour(contour, 1.0 / 256);
}

// Shoelace sum over the flattened polygon. The square (0,0) (2,0) (2,2) (0,2) sums to 8 and gives
// +4; walked the other way it gives -4. With y growing down the rows, positive means clockwise as
// seen.
inline double signed_area(const lscore::Contour& contour) {
    const std::vector<lscore::OutlinePoint> p = corners(contour);
    double sum = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const lscore::OutlinePoint& a = p[i];
        const lscore::OutlinePoint& b = p[(i + 1) % p.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

// How often the contour winds around the point, counted so that outer contours give +1.
inline int winding(const lscore::Contour& contour, lscore::OutlinePoint q) {
    const std::vector<lscore::OutlinePoint> p = corners(contour);
    int w = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const lscore::OutlinePoint& a = p[i];
        const lscore::OutlinePoint& b = p[(i + 1) % p.size()];
        const double cross = (b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y);
        // Each edge takes in one end's height and leaves out the other's, so a corner level with q
        // is not counted twice and a level edge not at all. For q = (1,1) in the square (0,0)
        // (2,0) (2,2) (0,2), the edge from (2,0) to (2,2) has cross 2 and adds one; the edge from
        // (0,2) to (0,0) also has cross 2, which is not negative, and adds nothing.
        if (a.y <= q.y && b.y > q.y && cross > 0) {
            ++w;
        } else if (a.y > q.y && b.y <= q.y && cross < 0) {
            --w;
        }
    }
    return w;
}

// Halfway along the first segment's chord, which is on the contour itself only if that segment is
// straight. A contour without segments gives its start.
inline lscore::OutlinePoint any_point(const lscore::Contour& contour) {
    const lscore::OutlinePoint a = contour.start;
    const lscore::OutlinePoint b = contour.segments.empty() ? a : contour.segments[0].to;
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Either direction of winding counts, so this works for holes as well as for outer contours.
inline bool inside(const lscore::Contour& contour, lscore::OutlinePoint q) {
    return winding(contour, q) != 0;
}

// The dots that the contours fill at their centres by the nonzero winding rule.
inline std::string filled_by_winding(const lscore::GlyphOutline& outline, int width, int rows) {
    std::string s;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            int w = 0;
            for (const lscore::OutlineShape& shape : outline.shapes) {
                // Outer contours and holes add up over all shapes: a dot in a hole that runs
                // against its outer contour gets 1 - 1 = 0.
                w += winding(shape.outer, {x + 0.5, y + 0.5});
                for (const lscore::Contour& hole : shape.holes) {
                    w += winding(hole, {x + 0.5, y + 0.5});
                }
            }
            // Any other sum, such as 2 where shapes overlap or -1 where an outer contour runs
            // backwards, becomes '?', which matches no dot of a picture.
            s += w == 1 ? '#' : w == 0 ? '.' : '?';
        }
        s += '\n';
    }
    return s;
}

// Keeps six significant digits and drops trailing zeros: 0.5 stays "0.5" and 2.0 becomes "2".
inline std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Ten significant digits, so two points that differ only beyond them read the same in a message.
inline std::string point_text(lscore::OutlinePoint p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.10g,%.10g)", p.x, p.y);
    return buf;
}

// Lists the start and the ends of the segments, without control points. The last segment's end is
// left out, being taken as the start again: a square of four segments gives four points.
inline std::string points_text(const lscore::Contour& contour) {
    std::string s = point_text(contour.start);
    for (std::size_t i = 0; i + 1 < contour.segments.size(); ++i) {
        s += ' ';
        s += point_text(contour.segments[i].to);
    }
    return s;
}

// Visits each outer contour and then its holes, shape by shape; the "first" finding of the checks
// below is first in this order. There is no early end, so the callers keep their first finding
// themselves.
template <typename F> void each_contour(const lscore::GlyphOutline& outline, F f) {
    for (const lscore::OutlineShape& shape : outline.shapes) {
        f(shape.outer);
        for (const lscore::Contour& hole : shape.holes) {
            f(hole);
        }
    }
}

// A point that two contours, or one contour twice, pass through; "" when there is none.
inline std::string first_shared_point(const lscore::GlyphOutline& outline) {
    std::map<std::pair<double, double>, int> seen;
    std::string found;
    each_contour(outline, [&](const lscore::Contour& contour) {
        for (const lscore::OutlinePoint& p : corners(contour)) {
            // The counts run on across contours, and coordinates must be exactly equal to match,
            // with no tolerance.
            if (++seen[{p.x, p.y}] == 2 && found.empty()) {
                found = point_text(p);
            }
        }
    });
    return found;
}

// A straight corner between two pieces in line, which merged contours never keep.
inline std::string first_needless_point(const lscore::GlyphOutline& outline) {
    std::string found;
    each_contour(outline, [&](const lscore::Contour& contour) {
        const std::vector<lscore::OutlinePoint> p = corners(contour);
        for (std::size_t i = 0; i < p.size() && found.empty(); ++i) {
            // Adding p.size() before taking one away keeps the unsigned index from wrapping at i =
            // 0.
            const lscore::OutlinePoint& a = p[(i + p.size() - 1) % p.size()];
            const lscore::OutlinePoint& b = p[i];
            const lscore::OutlinePoint& c = p[(i + 1) % p.size()];
            // This is twice the area of the triangle a, b, c. For (0,0) (1,0) (2,0) it is 0 and b
            // is reported; for (0,0) (1,0) (1,1) it is 1. A doubled point gives 0 too.
            if (std::abs((b.x - a.x) * (c.y - b.y) - (c.x - b.x) * (b.y - a.y)) < 1e-12) {
                found = point_text(b);
            }
        }
    });
    return found;
}

} // namespace lstest

namespace lstest {

// Twice the signed area of the triangle o, a, b; its sign tells on which side of the line from o
// through a the point b lies.
inline double cross(lscore::OutlinePoint o, lscore::OutlinePoint a, lscore::OutlinePoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Two pieces of the flattened contours that cross or touch, other than neighbours on one
// contour; "" when there are none.
inline std::string first_crossing(const lscore::GlyphOutline& outline) {
    struct Piece {
        lscore::OutlinePoint a, b;
        std::size_t contour, index, count;
    };
    std::vector<Piece> pieces;
    std::size_t n = 0;
    each_contour(outline, [&](const lscore::Contour& contour) {
        const std::vector<lscore::OutlinePoint> p = lscore::flatten_contour(contour, 0.01);
        for (std::size_t i = 0; i < p.size(); ++i) {
            pieces.push_back({p[i], p[(i + 1) % p.size()], n, i, p.size()});
        }
        ++n;
    });
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const Piece& s = pieces[i];
            const Piece& t = pieces[j];
            // Neighbours share an end and would always count as touching. The second case is the
            // closing piece with the first: of four pieces, only 0 with 2 and 1 with 3 are
            // compared. It relies on j > i, which puts s before t.
            if (s.contour == t.contour &&
                (t.index == s.index + 1 || (s.index == 0 && t.index + 1 == t.count))) {
                continue;
            }
            const double d1 = cross(s.a, s.b, t.a);
            const double d2 = cross(s.a, s.b, t.b);
            const double d3 = cross(t.a, t.b, s.a);
            const double d4 = cross(t.a, t.b, s.b);
            // Each piece must have its ends on different sides of the other's line, or an end on
            // it. For (0,0)-(2,2) and (0,2)-(2,0) the four values are 4, -4, -4 and 4, a crossing.
            if (((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) &&
                ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0)) {
                std::string found = point_text(s.a);
                for (const std::string& more :
                     {std::string("-"), point_text(s.b), std::string(" x "), point_text(t.a),
                      std::string("-"), point_text(t.b)}) {
                    found += more;
                }
                return found;
            }
        }
    }
    return "";
}

// A curve whose control points leave the box of its ends: it turns back in x or y between
// its points, so it misses a point at an extremum.
inline std::string first_curve_past_an_extremum(const lscore::GlyphOutline& outline) {
    std::string found;
    each_contour(outline, [&](const lscore::Contour& contour) {
        lscore::OutlinePoint from = contour.start;
        for (const lscore::OutlineSegment& s : contour.segments) {
            // The slack lets a control point level with an end pass despite rounding.
            const auto between = [](double v, double a, double b) {
                return v >= std::min(a, b) - 1e-9 && v <= std::max(a, b) + 1e-9;
            };
            // With both control points within the ends' ranges, a cubic cannot turn back in x or
            // y. From (0,0) to (4,4), a first control point (0,2) passes and (-1,2) does not.
            if (s.curve && found.empty() &&
                !(between(s.c1.x, from.x, s.to.x) && between(s.c2.x, from.x, s.to.x) &&
                  between(s.c1.y, from.y, s.to.y) && between(s.c2.y, from.y, s.to.y))) {
                found = point_text(from);
                found += '-';
                found += point_text(s.to);
            }
            // Straight segments move the start on too, as the next curve begins where they end.
            from = s.to;
        }
    });
    return found;
}

// A point more than a dot away from the dots' box, where no tracing of them can go.
inline std::string first_point_off_the_dots(const lscore::GlyphOutline& outline, int width,
                                            int rows) {
    std::string found;
    each_contour(outline, [&](const lscore::Contour& contour) {
        for (const lscore::OutlinePoint& p : lscore::flatten_contour(contour, 0.01)) {
            if (found.empty() && (p.x < -1 || p.y < -1 || p.x > width + 1 || p.y > rows + 1)) {
                found = point_text(p);
            }
        }
    });
    return found;
}

// The least distance to 20001 points of the cubic, ends included, so apart from rounding it is
// never below the true distance. The control points are used whatever s.curve says, so the segment
// must be a curve.
inline double distance_to_curve(lscore::OutlinePoint q, lscore::OutlinePoint p0,
                                const lscore::OutlineSegment& s) {
    double best = 1e9;
    for (int i = 0; i <= 20000; ++i) {
        const double t = i / 20000.0;
        const double u = 1 - t;
        const double x =
            u * u * u * p0.x + 3 * u * u * t * s.c1.x + 3 * u * t * t * s.c2.x + t * t * t * s.to.x;
        const double y =
            u * u * u * p0.y + 3 * u * u * t * s.c1.y + 3 * u * t * t * s.c2.y + t * t * t * s.to.y;
        best = std::min(best, std::hypot(x - q.x, y - q.y));
    }
    return best;
}

} // namespace lstest
