// SPDX-License-Identifier: GPL-2.0-or-later
// A letterset is resized glyph by glyph with a stride that follows the widest row met so far;
// every glyph must come out with the dots its rules give it, and with the same record
// whatever order the widths come in.
#include "glyph_drawing.hpp"
#include "letterset_builder.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lsresize/resize_tool.hpp"
#include "lsresize/work/glyph_scaling.hpp"
#include "smoothing_reference.hpp"

#include <gtest/gtest.h>

#include <map>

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

// Wide enough for every glyph here with room to spare: what a glyph's dots are does not
// depend on it.
constexpr std::size_t WIDE = 48;

// The rows of record k, decoded with the wide stride.
Bytes dots_of(const lscore::LettersetImage& image, std::size_t k, std::uint8_t& h) {
    Bytes rows((lscore::record_rows(image, k) + 2u) * WIDE, 0);
    h = lscore::decode_glyph(image, k, rows, WIDE);
    rows.resize(std::size_t{h} * WIDE);
    return rows;
}

// What resizing must make of a glyph's dots, from its rules: enlarged, every row twice and
// the steps smoothed dot by dot; reduced, each pair of rows ORed into one, and blank rows
// below them to the glyph's own row count.
Bytes resized_dots(const Bytes& rows, std::uint8_t h, Mode mode) {
    Bytes out;
    if (mode == Mode::reduce) {
        for (std::size_t r = 0; r < h; r += 2)
            for (std::size_t i = 0; i < WIDE; ++i)
                out.push_back(static_cast<std::uint8_t>(
                    rows[r * WIDE + i] | (r + 1 < h ? rows[(r + 1) * WIDE + i] : 0)));
        out.resize(std::size_t{h} * WIDE, 0); // the record keeps its h rows
        return out;
    }
    for (std::size_t r = 0; r < h; ++r)
        for (int twice = 0; twice < 2; ++twice)
            out.insert(out.end(), rows.begin() + static_cast<long>(r * WIDE),
                       rows.begin() + static_cast<long>((r + 1) * WIDE));
    Bytes work(lsresize::work_size(2u * h, WIDE), 0);
    lsresize_reference::smooth_glyph(out, 2u * h, WIDE, work);
    return out;
}

TEST(ResizeLetterset, BytesOfOneStrideWhateverOrderTheWidthsComeIn) {
    const Bytes spacing = {10, 9, 1, 0x01};
    const std::vector<std::vector<std::size_t>> orders = {
        {1, 2, 5, 12, 40}, // each wider than the ones before: decoded again each time
        {40, 12, 5, 2, 1}, // the widest first: the others have room to spare
        {3, 1, 40, 1, 7, 0},
    };
    std::map<std::pair<std::size_t, int>, Bytes> seen_records; // by width and mode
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
            Bytes file = out.header;
            file.insert(file.end(), out.body.begin(), out.body.end());
            const lscore::LoadResult resized =
                lscore::parse_letterset(file, lscore::AcceptedForms::kws_and_kws_short);
            ASSERT_EQ(resized.status, lscore::LoadStatus::loaded);
            for (std::size_t k = 1; k < records.size(); ++k) {
                std::uint8_t h = 0, resized_h = 0;
                const Bytes before = dots_of(loaded.image, k, h);
                EXPECT_EQ(dots_of(resized.image, k, resized_h), resized_dots(before, h, mode))
                    << "glyph of " << widths[k - 1] << " bytes in mode " << static_cast<int>(mode);
                // A glyph's record is the same wherever it stands among the others.
                const std::span<const std::uint8_t> record = lscore::record_bytes(resized.image, k);
                const std::size_t length = k + 1 < records.size()
                                               ? lscore::record_data(resized.image, k + 1) -
                                                     lscore::record_data(resized.image, k)
                                               : record.size();
                Bytes& seen = seen_records[{widths[k - 1], static_cast<int>(mode)}];
                const Bytes own(record.begin(), record.begin() + static_cast<long>(length));
                if (seen.empty())
                    seen = own;
                EXPECT_EQ(own, seen) << "glyph of " << widths[k - 1] << " bytes";
            }
        }
    }
}

} // namespace
