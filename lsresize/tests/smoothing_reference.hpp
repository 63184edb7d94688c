// SPDX-License-Identifier: GPL-2.0-or-later
// Smoothing dot by dot, straight from the table of the four corner patterns, to hold the
// word-wide smoothing of the library against. Header-only so that the benchmarks can time it.
#pragma once

#include "lsresize/work/glyph_scaling.hpp"
#include "smoothing_work.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lsresize_reference {

struct Offset {
    int dx;
    int dy;
};

struct CornerPattern {
    std::array<Offset, 4> neighbours; // must all be set
    std::array<Offset, 2> outer;      // both set keeps the candidate blank
};

// In order: the first pattern whose four neighbours are all set decides.
inline constexpr std::array<CornerPattern, 4> CORNER_PATTERNS = {{
    {{{{1, -1}, {1, 0}, {-1, 1}, {0, 1}}}, {{{1, -2}, {-2, 1}}}},
    {{{{-1, -1}, {-1, 0}, {0, 1}, {1, 1}}}, {{{-1, -2}, {2, 1}}}},
    {{{{0, -1}, {1, -1}, {-1, 0}, {-1, 1}}}, {{{2, -1}, {-1, 2}}}},
    {{{{-1, -1}, {0, -1}, {1, 0}, {1, 1}}}, {{{-2, -1}, {1, 2}}}},
}};

// Whether the candidate gets a dot; `dot(dx, dy)` reads the unchanged copy relative to it.
template <typename DotAt> [[nodiscard]] bool fills_candidate(DotAt dot) {
    if (dot(0, 0) != 0) {
        return false;
    }
    for (const CornerPattern& pattern : CORNER_PATTERNS) {
        bool matched = true;
        for (Offset n : pattern.neighbours) {
            if (dot(n.dx, n.dy) == 0) {
                matched = false;
                break;
            }
        }
        if (matched) {
            return !(dot(pattern.outer[0].dx, pattern.outer[0].dy) != 0 &&
                     dot(pattern.outer[1].dx, pattern.outer[1].dy) != 0);
        }
    }
    return false;
}

// Same contract as lsresize::smooth_glyph, including the buffer sizes it needs.
inline void smooth_glyph(std::span<std::uint8_t> output, std::size_t rows, std::size_t stride,
                         std::span<std::uint8_t> work) {
    std::size_t ws = lsresize::work_stride(stride);
    if (stride == 0 || rows * stride > output.size() ||
        lsresize::work_size(rows, stride) > work.size()) {
        return;
    }
    // Two blank rows, each row between two blank bytes, four blank rows.
    for (std::size_t i = 0; i < lsresize::work_size(rows, stride); ++i) {
        work[i] = 0;
    }
    for (std::size_t y = 0; y < rows; ++y) {
        for (std::size_t i = 0; i < stride; ++i) {
            work[(y + 2) * ws + 1 + i] = output[y * stride + i];
        }
    }
    std::span<const std::uint8_t> copy = work;
    int columns = static_cast<int>(8 * stride);
    int height = static_cast<int>(rows);
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < height; ++y) {
            auto dot = [&](int dx, int dy) {
                return lsresize::get_dot(x + 8 + dx, y + 2 + dy, copy, ws);
            };
            if (fills_candidate(dot)) {
                lsresize::set_dot(x, y, output, stride);
            }
        }
    }
}

} // namespace lsresize_reference
