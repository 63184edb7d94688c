// SPDX-License-Identifier: GPL-2.0-or-later
// The padded copy that smoothing on its own works in, for the tests' two smoothers (a word at
// a time and dot by dot): enlarging itself reads the source rows in place and needs none.
#pragma once

#include "lsresize/work/glyph_scaling.hpp"

#include <cstddef>

namespace lsresize {

// The smoothing copy: two blank rows, then every glyph row with a blank byte on each side,
// then four blank rows. Every dot up to two columns or rows outside the glyph reads as blank.
inline constexpr std::size_t WORK_ROWS_ABOVE = 2;
inline constexpr std::size_t WORK_ROWS_BELOW = 4;
inline constexpr std::size_t WORK_MARGIN_BYTES = 1; // on each side of a row

[[nodiscard]] constexpr std::size_t work_stride(std::size_t stride) {
    return stride + 2 * WORK_MARGIN_BYTES;
}
// Bytes of work buffer that smoothing `rows` doubled rows needs.
[[nodiscard]] constexpr std::size_t work_size(std::size_t rows, std::size_t stride) {
    return (rows + WORK_ROWS_ABOVE + WORK_ROWS_BELOW) * work_stride(stride);
}

static_assert(work_size(MAX_SCALED_ROWS, MAX_STRIDE) <= GLYPH_BUFFER_SIZE,
              "the padded copy of the tallest enlarged glyph fits a glyph buffer");

namespace strips {

[[nodiscard]] inline bool holds_work(std::size_t size, std::size_t rows, std::size_t stride) {
    // Checked first so that work_stride() and the row count below cannot overflow.
    if (stride == 0 || stride > size) {
        return false;
    }
    std::size_t ws = work_stride(stride);
    return rows <= size / ws && rows + WORK_ROWS_ABOVE + WORK_ROWS_BELOW <= size / ws;
}

} // namespace strips

} // namespace lsresize
