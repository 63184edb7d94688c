// SPDX-License-Identifier: GPL-2.0-or-later
// Enlarging (with smoothing) and reducing glyphs drawn like letters, at the size limits of the
// resize tool and at a typical size, and the word-wide smoothing against the dot-by-dot one.
#include "lsresize/tests/glyph_drawing.hpp"
#include "lsresize/tests/smoothing_reference.hpp"
#include "lsresize/tests/word_smoothing.hpp"
#include "lsresize/work/glyph_scaling.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using glyph_drawing::Bytes;

struct GlyphSize {
    std::size_t stride; // row bytes including the blank last byte
    std::size_t rows;
};

constexpr GlyphSize LIMIT{lsresize::MAX_STRIDE, lsresize::MAX_SCALED_ROWS / 2};
constexpr GlyphSize TYPICAL{3, 16};

// One decoded glyph of every letter shape, as a letterset would hand them over in turn.
std::vector<Bytes> letters(GlyphSize size) {
    std::vector<Bytes> glyphs;
    for (int shape = 0; shape < glyph_drawing::LETTER_SHAPES; ++shape) {
        glyph_drawing::Canvas canvas(size.stride, size.rows,
                                     static_cast<int>(8 * (size.stride - 1)));
        glyph_drawing::draw_letter(canvas, shape);
        glyphs.push_back(canvas.bytes);
    }
    return glyphs;
}

// The letters with every row doubled, as smoothing receives them.
std::vector<Bytes> doubled_letters(GlyphSize size) {
    std::vector<Bytes> glyphs;
    for (const Bytes& decoded : letters(size)) {
        Bytes out(lsresize::GLYPH_BUFFER_SIZE, 0);
        for (std::size_t r = 0; r < 2 * size.rows; ++r) {
            std::copy_n(decoded.begin() + static_cast<std::ptrdiff_t>(r / 2 * size.stride),
                        size.stride, out.begin() + static_cast<std::ptrdiff_t>(r * size.stride));
        }
        glyphs.push_back(out);
    }
    return glyphs;
}

void report(benchmark::State& state, GlyphSize size, std::size_t rows_out) {
    state.SetItemsProcessed(state.iterations());
    state.counters["dots"] =
        benchmark::Counter(static_cast<double>(state.iterations() * 8 * size.stride * rows_out),
                           benchmark::Counter::kIsRate);
}

void BM_EnlargeGlyph(benchmark::State& state, GlyphSize size) {
    std::vector<Bytes> glyphs = letters(size);
    Bytes output(lsresize::GLYPH_BUFFER_SIZE, 0);
    std::size_t next = 0;
    for (auto _ : state) {
        lsresize::enlarge_glyph(glyphs[next], static_cast<std::uint8_t>(size.rows), size.stride,
                                output);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
        next = (next + 1) % glyphs.size();
    }
    report(state, size, 2 * size.rows);
}

void BM_ReduceGlyph(benchmark::State& state, GlyphSize size) {
    std::vector<Bytes> glyphs = letters(size);
    Bytes output(lsresize::GLYPH_BUFFER_SIZE, 0);
    std::size_t next = 0;
    for (auto _ : state) {
        lsresize::reduce_glyph(glyphs[next], static_cast<std::uint8_t>(size.rows), size.stride,
                               output);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
        next = (next + 1) % glyphs.size();
    }
    report(state, size, size.rows);
}

// Smoothing alone. Each round first puts the doubled glyph back, since smoothing adds to it;
// both versions pay for that copy alike.
template <auto smooth> void BM_Smooth(benchmark::State& state, GlyphSize size) {
    std::vector<Bytes> glyphs = doubled_letters(size);
    std::size_t rows = 2 * size.rows;
    Bytes output(lsresize::GLYPH_BUFFER_SIZE, 0);
    Bytes work(lsresize::GLYPH_BUFFER_SIZE, 0);
    std::size_t next = 0;
    for (auto _ : state) {
        std::copy_n(glyphs[next].begin(), rows * size.stride, output.begin());
        smooth(output, rows, size.stride, work);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
        next = (next + 1) % glyphs.size();
    }
    report(state, size, rows);
}

void BM_SmoothGlyph(benchmark::State& state, GlyphSize size) {
    BM_Smooth<lsresize::smooth_glyph>(state, size);
}
void BM_SmoothGlyphDotByDot(benchmark::State& state, GlyphSize size) {
    BM_Smooth<lsresize_reference::smooth_glyph>(state, size);
}

BENCHMARK_CAPTURE(BM_EnlargeGlyph, limit, LIMIT);
BENCHMARK_CAPTURE(BM_EnlargeGlyph, typical, TYPICAL);
BENCHMARK_CAPTURE(BM_ReduceGlyph, limit, LIMIT);
BENCHMARK_CAPTURE(BM_ReduceGlyph, typical, TYPICAL);
BENCHMARK_CAPTURE(BM_SmoothGlyph, limit, LIMIT);
BENCHMARK_CAPTURE(BM_SmoothGlyphDotByDot, limit, LIMIT);
BENCHMARK_CAPTURE(BM_SmoothGlyph, typical, TYPICAL);
BENCHMARK_CAPTURE(BM_SmoothGlyphDotByDot, typical, TYPICAL);

} // namespace
