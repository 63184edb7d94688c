// A letterset is resized glyph by glyph with a stride that follows the widest row met so far;
// its bytes must be those of one stride, the widest row of the whole letterset + 1.
#include "glyph_drawing.hpp"
#include "letterset_builder.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lsresize/glyph_scaling.hpp"
#include "lsresize/resize_tool.hpp"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using glyph_drawing::Canvas;
using lsresize::Mode;

// A slanted stroke and a bar, in a glyph whose widest row is `bytes` long.
Bytes glyph_record(std::size_t bytes, std::size_t rows) {
    Canvas canvas(bytes + 1, rows, static_cast<int>(8 * bytes));
    const double right = 8.0 * static_cast<double>(bytes) - 1;
    canvas.stroke(0, static_cast<double>(rows) - 1, right, 0, 3);
    canvas.rect(0, static_cast<int>(rows) / 2, static_cast<int>(right), static_cast<int>(rows) / 2);
    Bytes record;
    (void)lscore::encode_glyph(canvas.bytes, static_cast<std::uint8_t>(rows), bytes + 1, record);
    return record;
}

// The glyph records resized with the one stride.
Bytes resized_with_one_stride(const lscore::LettersetImage& image, Mode mode) {
    std::uint8_t tallest = 0, widest = 0;
    for (std::size_t k = 1; k < lscore::record_count(image); ++k)
        lscore::measure_glyph(image, k, tallest, widest);
    const std::size_t stride = widest + 1u;
    lsresize::RunBuffers buffers = lsresize::make_run_buffers();
    Bytes records;
    for (std::size_t k = 1; k < lscore::record_count(image); ++k) {
        const std::uint8_t h = lscore::decode_glyph(image, k, buffers.decode, stride);
        if (mode == Mode::enlarge)
            lsresize::enlarge_glyph(buffers.decode, h, stride, buffers.output, buffers.work);
        else
            lsresize::reduce_glyph(buffers.decode, h, stride, buffers.output);
        (void)lscore::encode_glyph(buffers.output,
                                   static_cast<std::uint8_t>(h * lsresize::vertical_factor(mode)),
                                   stride, records);
    }
    return records;
}

TEST(ResizeLetterset, BytesOfOneStrideWhateverOrderTheWidthsComeIn) {
    const Bytes spacing = {10, 9, 1, 0x01};
    const std::vector<std::vector<std::size_t>> orders = {
        {1, 2, 5, 12, 40}, // each wider than the ones before: decoded again each time
        {40, 12, 5, 2, 1}, // the widest first: the others have room to spare
        {3, 1, 40, 1, 7, 0},
    };
    for (const auto& widths : orders) {
        std::vector<Bytes> records = {spacing};
        for (std::size_t bytes : widths)
            records.push_back(bytes == 0 ? Bytes{9, 9} : glyph_record(bytes, 9 + bytes % 5));
        const lscore::LoadResult loaded =
            lscore::parse_letterset(lstest::make_letterset(lscore::LettersetForm::kws, records),
                                    lscore::AcceptedForms::kws_and_kws_short);
        ASSERT_EQ(loaded.status, lscore::LoadStatus::loaded);
        for (Mode mode : {Mode::enlarge, Mode::reduce}) {
            lsresize::RunBuffers buffers = lsresize::make_run_buffers();
            lsresize::ResizedLetterset out;
            ASSERT_EQ(lsresize::resize_letterset(loaded.image, mode, buffers, out),
                      lsresize::ResizeStatus::resized);
            const Bytes glyphs(out.body.begin() + static_cast<long>(spacing.size()),
                               out.body.end());
            EXPECT_EQ(glyphs, resized_with_one_stride(loaded.image, mode))
                << "widths " << widths.front() << "... in mode " << static_cast<int>(mode);
        }
    }
}

} // namespace
