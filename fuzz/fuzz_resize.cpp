// lsresize's work on one file, in both modes, without console or disk: whatever it writes
// must load again, and every glyph must be its input doubled (smoothing only adds dots) or
// halved.
#include "fuzz_check.hpp"
#include "fuzz_support.hpp"

#include "lscore/glyph_codec.hpp"
#include "lscore/letterset.hpp"
#include "lsresize/resize_tool.hpp"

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

void check_resized(const LettersetImage& image, Mode mode, const lsresize::ResizedLetterset& out,
                   std::size_t stride) {
    const std::size_t n = lscore::record_count(image);
    FUZZ_CHECK(out.progress.size() == n - 1);
    lscore::LoadResult again =
        lscore::parse_letterset(lsfuzz::concat({out.header, out.body}), false);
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
    for (std::size_t k = 1; k < n; ++k)
        check_glyph(lscore::record_bytes(image, k), lscore::record_bytes(resized, k), stride, mode);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static lsresize::RunBuffers buffers = lsresize::make_run_buffers(); // one run, many files
    const std::span<const std::uint8_t> bytes = lsfuzz::input_bytes(data, size);
    lscore::LoadResult loaded =
        lscore::parse_letterset(lsfuzz::Bytes(bytes.begin(), bytes.end()), false);
    if (loaded.status != lscore::LoadStatus::loaded)
        return 0;
    const LettersetImage& image = loaded.image;
    std::uint8_t tallest = 0, widest = 0;
    for (std::size_t k = 1; k < lscore::record_count(image); ++k)
        lscore::measure_glyph(image, k, tallest, widest);
    for (Mode mode : {Mode::enlarge, Mode::reduce}) {
        lsresize::ResizedLetterset out;
        const bool too_big = widest * 8u > lsresize::MAX_ROW_DOTS ||
                             tallest * lsresize::vertical_factor(mode) > lscore::MAX_DOT_HEIGHT;
        const lsresize::ResizeStatus status = lsresize::resize_letterset(image, mode, buffers, out);
        FUZZ_CHECK((status == lsresize::ResizeStatus::too_big) == too_big);
        if (!too_big)
            check_resized(image, mode, out, widest + 1u);
    }
    return 0;
}
