// Checks of glyph outlines shared by the outline tests: pictures of dots in, and what a
// renderer or a validator would find out.
#pragma once

#include "lscore/outline/glyph_outline.hpp"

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
    explicit DotPicture(std::vector<std::string> rows) : rows_(std::move(rows)) {
        width_ = rows_.empty() ? 0 : static_cast<int>(rows_[0].size());
        stride_ = static_cast<std::size_t>(width_ + 7) / 8;
        bits_.assign(stride_ * rows_.size(), 0);
        for (std::size_t y = 0; y < rows_.size(); ++y) {
            for (std::size_t x = 0; x < rows_[y].size(); ++x) {
                if (rows_[y][x] == '#') {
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

inline std::vector<lscore::OutlinePoint> corners(const lscore::Contour& contour) {
    return lscore::flatten_contour(contour, 1.0 / 256);
}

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
        if (a.y <= q.y && b.y > q.y && cross > 0) {
            ++w;
        } else if (a.y > q.y && b.y <= q.y && cross < 0) {
            --w;
        }
    }
    return w;
}

inline lscore::OutlinePoint any_point(const lscore::Contour& contour) {
    const lscore::OutlinePoint a = contour.start;
    const lscore::OutlinePoint b = contour.segments.empty() ? a : contour.segments[0].to;
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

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
                w += winding(shape.outer, {x + 0.5, y + 0.5});
                for (const lscore::Contour& hole : shape.holes) {
                    w += winding(hole, {x + 0.5, y + 0.5});
                }
            }
            s += w == 1 ? '#' : w == 0 ? '.' : '?';
        }
        s += '\n';
    }
    return s;
}

inline std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

inline std::string point_text(lscore::OutlinePoint p) {
    return "(" + number(p.x) + "," + number(p.y) + ")";
}

inline std::string points_text(const lscore::Contour& contour) {
    std::string s = point_text(contour.start);
    for (std::size_t i = 0; i + 1 < contour.segments.size(); ++i) {
        s += " " + point_text(contour.segments[i].to);
    }
    return s;
}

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
            const lscore::OutlinePoint& a = p[(i + p.size() - 1) % p.size()];
            const lscore::OutlinePoint& b = p[i];
            const lscore::OutlinePoint& c = p[(i + 1) % p.size()];
            if (std::abs((b.x - a.x) * (c.y - b.y) - (c.x - b.x) * (b.y - a.y)) < 1e-12) {
                found = point_text(b);
            }
        }
    });
    return found;
}

} // namespace lstest
