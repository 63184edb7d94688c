// SPDX-License-Identifier: GPL-2.0-or-later
// Smoothing on its own, a word of dots at a time: the doubled rows that enlarging makes, with
// the steps of their slanted edges filled. Enlarging decides the same dots in one pass over
// the source rows; this is the pass over the doubled rows that it stands for, so that tests
// and benchmarks can check and time the two apart. Header-only for the benchmarks.
#pragma once

#include "lsresize/work/dot_strips.hpp"
#include "lsresize/work/glyph_scaling.hpp"
#include "smoothing_work.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace lsresize {

namespace word_smoothing {

using namespace strips;

inline void build_padded_copy(std::span<const std::uint8_t> glyph, std::size_t rows,
                              std::size_t stride, std::span<std::uint8_t> work) {
    std::size_t ws = work_stride(stride);
    std::fill_n(work.begin(), WORK_ROWS_ABOVE * ws, std::uint8_t{0});
    for (std::size_t y = 0; y < rows; ++y) {
        std::span<std::uint8_t> row = work.subspan((y + WORK_ROWS_ABOVE) * ws, ws);
        std::span<const std::uint8_t> source = glyph.subspan(y * stride, stride);
        row.front() = 0;
        // Rows are short: whole words where they fit, bytes for the rest.
        std::size_t i = 0;
        for (; i + 8 <= stride; i += 8) {
            std::memcpy(row.subspan(1 + i, 8).data(), source.subspan(i, 8).data(), 8);
        }
        for (; i < stride; ++i) {
            row[1 + i] = source[i];
        }
        row.back() = 0;
    }
    std::ranges::fill(work.subspan((rows + WORK_ROWS_ABOVE) * ws, WORK_ROWS_BELOW * ws),
                      std::uint8_t{0});
}

// The dots that the four patterns set among the candidates of row c, given the copy rows two
// above (t) to two below (e). A candidate whose pattern has all four neighbours set is decided
// by that pattern alone, even when its outer dots keep it blank.
[[nodiscard]] [[gnu::always_inline]] inline std::uint64_t
fill_mask(const ShiftedRow& t, const ShiftedRow& u, const ShiftedRow& c, const ShiftedRow& d,
          const ShiftedRow& e) {
    std::uint64_t n1 = u.p1 & c.p1 & d.m1 & d.c;
    std::uint64_t n2 = u.m1 & c.m1 & d.c & d.p1;
    std::uint64_t n3 = u.c & u.p1 & c.m1 & d.m1;
    std::uint64_t n4 = u.m1 & u.c & c.p1 & d.p1;

    std::uint64_t fill = n1 & ~(t.p1 & d.m2);
    std::uint64_t open = ~n1;
    fill |= open & n2 & ~(t.m1 & d.p2);
    open &= ~n2;
    fill |= open & n3 & ~(u.p2 & e.m1);
    open &= ~n3;
    fill |= open & n4 & ~(u.m2 & e.p1);
    return fill & ~c.c;
}

template <bool whole>
inline void smooth_strip(std::span<std::uint8_t> output, std::size_t rows, std::size_t stride,
                         std::span<const std::uint8_t> work, std::size_t first) {
    std::size_t ws = work_stride(stride);
    auto copy_row = [&](std::size_t r) {
        return load_strip<whole>(work.subspan(r * ws, ws), first);
    };

    // Copy rows y to y + 4 hold glyph rows y - 2 to y + 2.
    ShiftedRow t = copy_row(0);
    ShiftedRow u = copy_row(1);
    ShiftedRow c = copy_row(2);
    ShiftedRow d = copy_row(3);
    for (std::size_t y = 0; y < rows; ++y) {
        ShiftedRow e = copy_row(y + 4);
        // Every pattern needs set dots in the rows just above and below the candidate.
        if ((u.m1 | u.c | u.p1) != 0 && (d.m1 | d.c | d.p1) != 0) {
            std::uint64_t fill = fill_mask(t, u, c, d, e);
            if (fill != 0) {
                std::span<std::uint8_t> out = output.subspan(y * stride + first);
                if constexpr (whole) {
                    std::span<std::uint8_t, 8> word = out.first<8>();
                    store_be64(word, load_be64(word) | fill);
                } else {
                    for (std::size_t i = 0; i < stride - first; ++i) {
                        out[i] |= static_cast<std::uint8_t>(fill >> (56 - 8 * i));
                    }
                }
            }
        }
        t = u;
        u = c;
        c = d;
        d = e;
    }
}

} // namespace word_smoothing

// Fills the inside corners of two-row steps in the top `rows` rows of output. All tests read a
// padded copy built in `work`, so only the output gains dots and no dot is ever cleared.
// Needs rows x stride output bytes and work_size(rows, stride) work bytes.
inline void smooth_glyph(std::span<std::uint8_t> output, std::size_t rows, std::size_t stride,
                         std::span<std::uint8_t> work) {
    if (!strips::holds_rows(output.size(), rows, stride) ||
        !strips::holds_work(work.size(), rows, stride)) {
        return;
    }
    word_smoothing::build_padded_copy(output, rows, stride, work);
    if (stride < 8) {
        word_smoothing::smooth_strip<false>(output, rows, stride, work, 0);
        return;
    }
    // The last strip ends with the row and may overlap the one before it: its dots are decided
    // from the unchanged copy again and come out the same.
    for (std::size_t first = 0; first < stride; first += 8) {
        word_smoothing::smooth_strip<true>(output, rows, stride, work, std::min(first, stride - 8));
    }
}

} // namespace lsresize
