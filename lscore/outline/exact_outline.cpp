// SPDX-License-Identifier: GPL-2.0-or-later
// The edges of the dots, walked with the dots on the right: each edge between a dot and a
// blank (or the outside) is used once, and where two dots touch only at a corner the walk
// turns toward its own dot, so that a shape is one 4-connected set of dots.
#include "lscore/outline/glyph_outline.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lscore {
namespace {

// Directions with y down, in the order of a right turn.
enum Direction : int { RIGHT = 0, DOWN = 1, LEFT = 2, UP = 3 };
constexpr int DX[4] = {1, 0, -1, 0};
constexpr int DY[4] = {0, 1, 0, -1};

struct DotGrid {
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> set; // one byte a dot, row by row

    [[nodiscard]] bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < rows &&
               set[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] != 0;
    }
};

// Bytes past the end of the buffer or bits past the stride count as blanks.
DotGrid read_dots(const DotRows& dots) {
    DotGrid grid;
    grid.rows = std::max(dots.rows, 0);
    grid.width = std::clamp(dots.width, 0,
                            static_cast<int>(std::min<std::size_t>(dots.stride * 8, 1u << 20)));
    grid.set.assign(static_cast<std::size_t>(grid.rows) * static_cast<std::size_t>(grid.width), 0);
    for (int y = 0; y < grid.rows; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            const std::size_t at =
                static_cast<std::size_t>(y) * dots.stride + static_cast<std::size_t>(x) / 8;
            if (at < dots.bits.size() && ((dots.bits[at] >> (7 - x % 8)) & 1) != 0) {
                grid.set[static_cast<std::size_t>(y) * static_cast<std::size_t>(grid.width) +
                         static_cast<std::size_t>(x)] = 1;
            }
        }
    }
    return grid;
}

// The dot on the right of the unit edge leaving vertex (x, y) in direction d, and the one
// on its left.
struct EdgeSides {
    int right_x, right_y, left_x, left_y;
};
EdgeSides sides(int x, int y, int d) {
    switch (d) {
    case RIGHT:
        return {x, y, x, y - 1};
    case DOWN:
        return {x - 1, y, x, y};
    case LEFT:
        return {x - 1, y - 1, x - 1, y};
    default:
        return {x, y - 1, x - 1, y - 1};
    }
}

bool has_edge(const DotGrid& grid, int x, int y, int d) {
    const EdgeSides s = sides(x, y, d);
    return grid.at(s.right_x, s.right_y) && !grid.at(s.left_x, s.left_y);
}

// Where two dots meet only at this corner, with blanks on the other diagonal.
bool corner_only(const DotGrid& grid, int x, int y) {
    const bool tl = grid.at(x - 1, y - 1);
    const bool tr = grid.at(x, y - 1);
    const bool bl = grid.at(x - 1, y);
    const bool br = grid.at(x, y);
    return tl == br && tr == bl && tl != tr;
}

struct Tracer {
    const DotGrid& grid;
    std::vector<std::uint8_t> used; // per dot, one bit per direction of its edge

    std::size_t edge_index(int x, int y, int d) const {
        const EdgeSides s = sides(x, y, d);
        return static_cast<std::size_t>(s.right_y) * static_cast<std::size_t>(grid.width) +
               static_cast<std::size_t>(s.right_x);
    }
    bool is_used(int x, int y, int d) const { return (used[edge_index(x, y, d)] & (1u << d)) != 0; }
    void mark(int x, int y, int d) {
        used[edge_index(x, y, d)] =
            static_cast<std::uint8_t>(used[edge_index(x, y, d)] | (1u << d));
    }

    // Walks from the unused edge leaving (x, y) in direction d back to it, turning right
    // first so that a corner-only touch separates the two dots.
    Contour trace(int x, int y, int d) {
        std::vector<OutlinePoint> corners;
        const int start_x = x;
        const int start_y = y;
        const int start_d = d;
        do {
            mark(x, y, d);
            const int nx = x + DX[d];
            const int ny = y + DY[d];
            int next = d;
            for (const int turn : {1, 0, 3}) {
                next = (d + turn) % 4;
                if (has_edge(grid, nx, ny, next)) {
                    break;
                }
            }
            if (next != d) {
                add_corner(corners, nx, ny, d, next);
            }
            x = nx;
            y = ny;
            d = next;
        } while (x != start_x || y != start_y || d != start_d);
        Contour contour;
        // The walk began mid-edge or at a corner already added at its end: start there.
        contour.start = corners.back();
        corners.pop_back();
        for (const OutlinePoint& p : corners) {
            contour.segments.push_back({false, {}, {}, p});
        }
        contour.segments.push_back({false, {}, {}, contour.start});
        return contour;
    }

    void add_corner(std::vector<OutlinePoint>& corners, int x, int y, int in, int out) const {
        const double px = x;
        const double py = y;
        if (!corner_only(grid, x, y)) {
            corners.push_back({px, py});
            return;
        }
        corners.push_back({px - CORNER_CUT * DX[in], py - CORNER_CUT * DY[in]});
        corners.push_back({px + CORNER_CUT * DX[out], py + CORNER_CUT * DY[out]});
    }
};

// Twice the signed area with y down: positive for a contour that runs clockwise on screen.
double signed_area(const Contour& contour) {
    double sum = 0;
    OutlinePoint from = contour.start;
    for (const OutlineSegment& s : contour.segments) {
        sum += from.x * s.to.y - s.to.x * from.y;
        from = s.to;
    }
    return sum;
}

// Each dot's 4-connected set, numbered in the order of its first dot; -1 for blanks.
std::vector<int> label_shapes(const DotGrid& grid, int& count) {
    std::vector<int> label(grid.set.size(), -1);
    std::vector<std::size_t> pending;
    count = 0;
    const auto w = static_cast<std::size_t>(grid.width);
    for (std::size_t first = 0; first < grid.set.size(); ++first) {
        if (grid.set[first] == 0 || label[first] >= 0) {
            continue;
        }
        label[first] = count;
        pending.push_back(first);
        while (!pending.empty()) {
            const std::size_t at = pending.back();
            pending.pop_back();
            const std::size_t x = at % w;
            const std::size_t y = at / w;
            const std::size_t next[4] = {x > 0 ? at - 1 : at, x + 1 < w ? at + 1 : at,
                                         y > 0 ? at - w : at,
                                         at + w < grid.set.size() ? at + w : at};
            for (const std::size_t n : next) {
                if (grid.set[n] != 0 && label[n] < 0) {
                    label[n] = count;
                    pending.push_back(n);
                }
            }
        }
        ++count;
    }
    return label;
}

} // namespace

GlyphOutline exact_outline(const DotRows& dots) {
    const DotGrid grid = read_dots(dots);
    int shape_count = 0;
    const std::vector<int> label = label_shapes(grid, shape_count);
    GlyphOutline outline;
    outline.shapes.resize(static_cast<std::size_t>(shape_count));
    Tracer tracer{grid, std::vector<std::uint8_t>(grid.set.size(), 0)};
    for (int y = 0; y < grid.rows; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            if (!grid.at(x, y)) {
                continue;
            }
            // A dot's edges by the vertex they leave: top, right, bottom, left.
            const int from[4][2] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
            for (int d = 0; d < 4; ++d) {
                if (has_edge(grid, from[d][0], from[d][1], d) &&
                    !tracer.is_used(from[d][0], from[d][1], d)) {
                    Contour contour = tracer.trace(from[d][0], from[d][1], d);
                    OutlineShape& shape = outline.shapes[static_cast<std::size_t>(
                        label[static_cast<std::size_t>(y) * static_cast<std::size_t>(grid.width) +
                              static_cast<std::size_t>(x)])];
                    if (signed_area(contour) > 0) {
                        shape.outer = std::move(contour);
                    } else {
                        shape.holes.push_back(std::move(contour));
                    }
                }
            }
        }
    }
    return outline;
}

} // namespace lscore
