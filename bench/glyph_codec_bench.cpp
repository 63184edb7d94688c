// SPDX-License-Identifier: GPL-2.0-or-later
// Decoding and encoding of glyph records, on a glyph at the resize tool's limits and on a
// typical one.
#include "lscore/format/glyph_codec.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Rows lie one after another without gaps, so rows holds h * row_length bytes; the leftmost dot of
// a byte is its high bit, 0x80.
struct Glyph {
    Bytes rows;
    std::size_t h = 0;
    std::size_t row_length = 0;
};

// A letter-like glyph filling the box: the two slants and the bar of an "A" and the bowl of
// an "O" across them, with strokes an eighth of the box's smaller side thick.
Glyph draw_letter(std::size_t h, std::size_t row_length) {
    Glyph g{Bytes(h * row_length, 0), h, row_length};
    const double w = static_cast<double>(row_length * 8);
    const double ht = static_cast<double>(h);
    // The floor of one dot keeps strokes visible in tiny boxes. 64 rows of 40 bytes give min(320,
    // 64) / 8 = 8 dots, 16 rows of 2 bytes give 2.
    const double thick = std::max(1.0, std::min(w, ht) / 8);
    // Stamps a square of about thick by thick dots centred on the point. Dots are ORed in, so
    // overlapping stamps and crossing strokes only add ink.
    auto pen = [&](double x, double y) {
        for (double dy = 0; dy < thick; ++dy)
            for (double dx = 0; dx < thick; ++dx) {
                const auto px = static_cast<long>(x + dx - thick / 2);
                const auto py = static_cast<long>(y + dy - thick / 2);
                // Dots outside the box are dropped before the casts to unsigned, where a negative
                // position would become a huge index. Dot 13 of a row sets 0x80 >> 5 = 0x04 in its
                // byte 1.
                if (px >= 0 && py >= 0 && px < static_cast<long>(w) && py < static_cast<long>(ht))
                    g.rows[static_cast<std::size_t>(py) * row_length +
                           static_cast<std::size_t>(px) / 8] |=
                        static_cast<std::uint8_t>(0x80 >> (px % 8));
            }
    };
    auto stroke = [&](double x0, double y0, double x1, double y1) {
        // Two steps for each dot of the longer axis leave no gaps in the line, and the extra one
        // keeps steps above zero for the division below, even for a stroke of no length.
        const int steps = static_cast<int>(2 * std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            pen(x0 + t * (x1 - x0), y0 + t * (y1 - y0));
        }
    };
    auto arc = [&](double cx, double cy, double rx, double ry, double from, double to) {
        const int steps = static_cast<int>(4 * (rx + ry)) + 8;
        for (int i = 0; i <= steps; ++i) {
            const double a = from + (to - from) * i / steps;
            pen(cx + rx * std::cos(a), cy + ry * std::sin(a));
        }
    };
    stroke(w * 0.1, ht * 0.9, w * 0.5, ht * 0.1);
    stroke(w * 0.5, ht * 0.1, w * 0.9, ht * 0.9);
    stroke(w * 0.3, ht * 0.6, w * 0.7, ht * 0.6);
    // Runs from 45 to 315 degrees, three quarters of an ellipse, so the right side around angle 0
    // stays open.
    arc(w * 0.5, ht * 0.5, w * 0.3, ht * 0.35, 0.25 * std::numbers::pi, 1.75 * std::numbers::pi);
    return g;
}

// Each row twice, in rows one byte wider, as enlarging hands them to the encoder.
Glyph doubled(const Glyph& g) {
    // The zero fill supplies the blank last byte of each row, which the copy never touches. From
    // 64 rows of 40 bytes come 128 of 41; row 5 there, at byte 205, is copied from row 2, at byte
    // 80.
    Glyph out{Bytes(2 * g.h * (g.row_length + 1), 0), 2 * g.h, g.row_length + 1};
    for (std::size_t r = 0; r < out.h; ++r)
        std::copy_n(g.rows.begin() + static_cast<long>(r / 2 * g.row_length), g.row_length,
                    out.rows.begin() + static_cast<long>(r * out.row_length));
    return out;
}

const Glyph& limit_glyph() {
    // Drawn on the first call and shared afterwards; the benchmarks ask for it before their timed
    // loop, so drawing is not measured.
    static const Glyph g = draw_letter(64, 40);
    return g;
}
const Glyph& enlarged_glyph() {
    static const Glyph g = doubled(limit_glyph());
    return g;
}
const Glyph& typical_glyph() {
    static const Glyph g = draw_letter(16, 2);
    return g;
}

Bytes record_of(const Glyph& g) {
    Bytes out;
    // The height must fit in one byte: the glyphs here have at most 128 rows, while 256 would wrap
    // to 0.
    lscore::encode_glyph(g.rows, static_cast<std::uint8_t>(g.h), g.row_length, out);
    return out;
}

void decode(benchmark::State& state, const Glyph& g) {
    const Bytes record = record_of(g);
    const std::size_t stride = g.row_length + 1; // as the resize tool decodes
    Bytes rows((g.h + 2) * stride);
    for (auto _ : state) {
        benchmark::DoNotOptimize(lscore::decode_glyph_record(record, rows, stride));
        benchmark::ClobberMemory();
    }
    // Counts the bytes of the undecoded glyph's rows, 2560 for 64 by 40, not those of the record
    // or the wider stride, so decoding and encoding rates share one base.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g.rows.size()));
}

void encode(benchmark::State& state, const Glyph& g, bool kwv) {
    Bytes out;
    out.reserve(lscore::max_glyph_record_length_kwv(g.h, g.row_length));
    for (auto _ : state) {
        // Clearing keeps the capacity reserved above, so rounds whose record fits in it do not
        // time an allocation.
        out.clear();
        const auto h = static_cast<std::uint8_t>(g.h);
        benchmark::DoNotOptimize(kwv ? lscore::encode_glyph_kwv(g.rows, h, g.row_length, out)
                                     : lscore::encode_glyph(g.rows, h, g.row_length, out));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g.rows.size()));
}

void measure(benchmark::State& state, const Glyph& g) {
    const Bytes record = record_of(g);
    for (auto _ : state) {
        // Both start from zero in each round, so no round begins with the maxima left by the one
        // before.
        std::uint8_t tallest = 0;
        std::uint8_t widest = 0;
        lscore::measure_glyph_record(record, tallest, widest);
        benchmark::DoNotOptimize(tallest);
        benchmark::DoNotOptimize(widest);
    }
}

void BM_DecodeGlyph_64x40(benchmark::State& s) {
    decode(s, limit_glyph());
}
void BM_DecodeGlyph_16x2(benchmark::State& s) {
    decode(s, typical_glyph());
}
void BM_EncodeGlyph_64x40(benchmark::State& s) {
    encode(s, limit_glyph(), false);
}
void BM_EncodeGlyph_Enlarged128x41(benchmark::State& s) {
    encode(s, enlarged_glyph(), false);
}
void BM_EncodeGlyph_16x2(benchmark::State& s) {
    encode(s, typical_glyph(), false);
}
void BM_EncodeGlyphKwv_64x40(benchmark::State& s) {
    encode(s, limit_glyph(), true);
}
void BM_EncodeGlyphKwv_16x2(benchmark::State& s) {
    encode(s, typical_glyph(), true);
}
void BM_MeasureGlyph_64x40(benchmark::State& s) {
    measure(s, limit_glyph());
}

BENCHMARK(BM_DecodeGlyph_64x40);
BENCHMARK(BM_DecodeGlyph_16x2);
BENCHMARK(BM_EncodeGlyph_64x40);
BENCHMARK(BM_EncodeGlyph_Enlarged128x41);
BENCHMARK(BM_EncodeGlyph_16x2);
BENCHMARK(BM_EncodeGlyphKwv_64x40);
BENCHMARK(BM_EncodeGlyphKwv_16x2);
BENCHMARK(BM_MeasureGlyph_64x40);

} // namespace
