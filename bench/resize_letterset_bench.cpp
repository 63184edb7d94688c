// SPDX-License-Identifier: GPL-2.0-or-later
// One whole letterset resized in memory, as lsresize does it for each file between loading
// and writing: measuring, the spacing record, and every glyph decoded, scaled and encoded.
// The sample letterset at the enlarge limits is the one bench/time_batch.sh times on disk.
#include "lsresize/resize_tool.hpp"
#include "lssample/sample_font.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

lscore::LettersetImage sample(int width, int height, int thickness) {
    lssample::SampleStyle style;
    style.width = width;
    style.height = height;
    style.thickness = thickness;
    style.slant = 0.06;
    return lscore::parse_letterset(lssample::make_sample_letterset(style),
                                   lscore::AcceptedForms::kws_and_kws_short)
        .image;
}

void BM_ResizeLetterset(benchmark::State& state, int width, int height, lsresize::Mode mode) {
    const lscore::LettersetImage image = sample(width, height, width > 64 ? 5 : 0);
    lsresize::RunBuffers buffers = lsresize::make_run_buffers();
    std::size_t bytes = 0;
    for (auto _ : state) {
        lsresize::ResizedLetterset out;
        benchmark::DoNotOptimize(lsresize::resize_letterset(image, mode, buffers, out));
        bytes = out.body.size();
        benchmark::ClobberMemory();
    }
    state.counters["glyphs"] = static_cast<double>(lscore::record_count(image) - 1);
    state.counters["body_bytes"] = static_cast<double>(bytes);
}

BENCHMARK_CAPTURE(BM_ResizeLetterset, enlarge_limit, 320, 64, lsresize::Mode::enlarge)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ResizeLetterset, enlarge_typical, 16, 16, lsresize::Mode::enlarge)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ResizeLetterset, reduce_limit, 320, 128, lsresize::Mode::reduce)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ResizeLetterset, reduce_typical, 16, 16, lsresize::Mode::reduce)
    ->Unit(benchmark::kMicrosecond);

} // namespace
