// SPDX-License-Identifier: GPL-2.0-or-later
// lsresize's work on one file, in both modes, without console or disk: whatever it writes
// must load again, and every glyph must be its input doubled (smoothing only adds dots) or
// halved, and its bytes those of one stride for the whole letterset.
#include "fuzz_check.hpp"
#include "fuzz_support.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/letterset.hpp"
#include "lsresize/work/glyph_scaling.hpp"
#include "lsresize/work/resize_file.hpp"

#include <algorithm>

using lscore::LettersetForm;
using lscore::LettersetImage;
using lsresize::Mode;

namespace {

bool has_dot(const lsfuzz::Bytes& rows, std::size_t stride, std::size_t r, std::size_t x) {
    return (rows[r * stride + x / 8] & (0x80 >> (x % 8))) != 0;
}

void check_glyph(std::span<const std::uint8_t> input, std::span<const std::uint8_t> output,
                 std::size_t stride, Mode mode) {
    const lsfuzz::Bytes before = lsfuzz::decoded_rows(input, stride, false);
    const lsfuzz::Bytes after = lsfuzz::decoded_rows(output, stride, false);
    const std::size_t h = input.empty() ? 0 : input[0]; // a record may start at the file's end
    FUZZ_CHECK(output[0] == h * lsresize::vertical_factor(mode));
    if (mode == Mode::enlarge) {
        for (std::size_t r = 0; r < h; ++r)
            for (std::size_t x = 0; x < 8 * stride; ++x)
                if (has_dot(before, stride, r, x))
                    FUZZ_CHECK(has_dot(after, stride, 2 * r, x) &&
                               has_dot(after, stride, 2 * r + 1, x));
        return;
    }
    // Row j of the reduced glyph is rows 2j and 2j + 1 merged; the rows below it are blank.
    for (std::size_t r = 0; r < h; ++r)
        for (std::size_t i = 0; i < stride; ++i) {
            const std::uint8_t merged =
                r < (h + 1) / 2 ? before[2 * r * stride + i] | before[(2 * r + 1) * stride + i] : 0;
            FUZZ_CHECK(after[r * stride + i] == merged);
        }
}

// Glyph record k resized the plain way, with one stride for the whole letterset: the bytes
// that resize_letterset must give, whatever stride it works with.
lsfuzz::Bytes resized_with_one_stride(const LettersetImage& image, std::size_t k, Mode mode,
                                      std::size_t stride) {
    static lsresize::RunBuffers buffers = lsresize::make_run_buffers();
    const std::uint8_t h = lscore::decode_glyph(image, k, buffers.decode, stride);
    if (mode == Mode::enlarge)
        lsresize::enlarge_glyph(buffers.decode, h, stride, buffers.output);
    else
        lsresize::reduce_glyph(buffers.decode, h, stride, buffers.output);
    lsfuzz::Bytes record;
    (void)lscore::encode_glyph(buffers.output,
                               static_cast<std::uint8_t>(h * lsresize::vertical_factor(mode)),
                               stride, record);
    return record;
}

void check_resized(const LettersetImage& image, Mode mode, const lscore::WorkResult& out,
                   std::size_t stride) {
    const std::size_t n = lscore::record_count(image);
    FUZZ_CHECK(out.progress.size() == n - 1 && out.blocks.size() == 2);
    lscore::LoadResult again = lscore::parse_letterset(
        lsfuzz::concat({out.blocks[0], out.blocks[1]}), lscore::AcceptedForms::kws_and_kws_short);
    FUZZ_CHECK(again.status == lscore::LoadStatus::loaded);
    const LettersetImage& resized = again.image;
    FUZZ_CHECK(lscore::record_count(resized) == n);
    // The short form whenever its offsets can hold every start.
    const std::uint32_t last_start = lscore::record_offset(resized, n - 1) +
                                     (resized.form == LettersetForm::kws_short ? 200 : 0);
    FUZZ_CHECK((resized.form == LettersetForm::kws_short) ==
               (last_start <= lscore::SHORT_FORM_MAX_OFFSET));
    const std::uint8_t height =
        lsresize::scaled_dot_height(lscore::record_bytes(image, 0)[0], mode);
    FUZZ_CHECK(resized.body[0] == height && resized.body[1] == std::uint8_t(height - 1));
    lsfuzz::check_letterset_records(resized);
    for (std::size_t k = 1; k < n; ++k) {
        const std::span<const std::uint8_t> record = lscore::record_bytes(resized, k);
        check_glyph(lscore::record_bytes(image, k), record, stride, mode);
        // A record's bytes run on to the end of the body: the next record follows it.
        const lsfuzz::Bytes expected = resized_with_one_stride(image, k, mode, stride);
        FUZZ_CHECK(k + 1 < n ? record.size() >= expected.size() : record.size() == expected.size());
        FUZZ_CHECK(std::equal(expected.begin(), expected.end(), record.begin()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes = lsfuzz::input_bytes(data, size);
    lscore::LoadResult loaded = lscore::parse_letterset(lsfuzz::Bytes(bytes.begin(), bytes.end()),
                                                        lscore::AcceptedForms::kws_and_kws_short);
    if (loaded.status != lscore::LoadStatus::loaded)
        return 0;
    const LettersetImage& image = loaded.image;
    std::uint8_t tallest = 0, widest = 0;
    for (std::size_t k = 1; k < lscore::record_count(image); ++k)
        lscore::measure_glyph(image, k, tallest, widest);
    for (Mode mode : {Mode::enlarge, Mode::reduce}) {
        const bool too_big = widest * 8u > lsresize::MAX_ROW_DOTS ||
                             tallest * lsresize::vertical_factor(mode) > lscore::MAX_DOT_HEIGHT;
        const lscore::WorkResult out =
            lsresize::resize_file(lsfuzz::Bytes(bytes.begin(), bytes.end()), mode);
        FUZZ_CHECK(out.failure.has_value() == too_big);
        FUZZ_CHECK(!too_big || out.failure->problem == lscore::Problem::too_big);
        if (!too_big)
            check_resized(image, mode, out, widest + 1u);
    }
    return 0;
}
