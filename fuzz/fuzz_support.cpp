// SPDX-License-Identifier: GPL-2.0-or-later
#include "fuzz_support.hpp"

#include "fuzz_check.hpp"

#include "lscore/format/glyph_codec.hpp"

#include <algorithm>

namespace lsfuzz {

Bytes concat(std::initializer_list<std::span<const std::uint8_t>> parts) {
    Bytes out;
    for (std::span<const std::uint8_t> part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes decoded_rows(std::span<const std::uint8_t> record, std::size_t stride, bool kwv) {
    const std::uint8_t h = record.empty() ? 0 : record[0];
    Bytes rows((h + 2u) * stride, 0xEE); // what the decoder leaves unwritten shows
    const std::uint8_t got = kwv ? lscore::decode_glyph_kwv_record(record, rows, stride)
                                 : lscore::decode_glyph_record(record, rows, stride);
    FUZZ_CHECK(got == h);
    FUZZ_CHECK(std::all_of(rows.begin() + h * stride, rows.end(), [](auto b) { return b == 0; }));
    return rows;
}

namespace {

// The stride that holds the record's widest row: what lsresize takes, less its blank byte.
std::size_t widest_row(std::span<const std::uint8_t> record, bool kwv) {
    if (kwv) {
        // No measure walks this layout: decode as wide as the codes can hold, and look.
        const Bytes rows = decoded_rows(record, lscore::MAX_ROW_BYTES, true);
        std::size_t widest = 1;
        for (std::size_t r = 0; r < rows.size(); r += lscore::MAX_ROW_BYTES)
            for (std::size_t i = lscore::MAX_ROW_BYTES; i > widest; --i)
                if (rows[r + i - 1] != 0) {
                    widest = i;
                    break;
                }
        return widest;
    }
    std::uint8_t tallest = 0, widest = 0;
    lscore::measure_glyph_record(record, tallest, widest);
    FUZZ_CHECK(tallest == (record.empty() ? 0 : record[0]));
    return std::max<std::size_t>(widest, 1);
}

void check_round_trip(std::span<const std::uint8_t> record, std::size_t stride, bool kwv) {
    const Bytes rows = decoded_rows(record, stride, kwv);
    const std::uint8_t h = record.empty() ? 0 : record[0];
    if (stride > lscore::MAX_ROW_BYTES)
        return;
    Bytes again;
    const std::span<const std::uint8_t> glyph = std::span(rows).first(h * stride);
    const std::size_t length = kwv ? lscore::encode_glyph_kwv(glyph, h, stride, again)
                                   : lscore::encode_glyph(glyph, h, stride, again);
    FUZZ_CHECK(length == again.size());
    FUZZ_CHECK(length <= (kwv ? lscore::max_glyph_record_length_kwv(h, stride)
                              : lscore::max_glyph_record_length(h, stride)));
    FUZZ_CHECK(decoded_rows(again, stride, kwv) == rows);
    if (!kwv) {
        std::uint8_t tallest = 0, widest = 0;
        lscore::measure_glyph_record(again, tallest, widest);
        FUZZ_CHECK(tallest == h && widest <= stride);
    }
}

} // namespace

void check_record(std::span<const std::uint8_t> record, bool kwv) {
    // The stride lsresize takes, and one that cuts every row short.
    for (std::size_t stride : {widest_row(record, kwv) + 1, std::size_t{1}})
        check_round_trip(record, stride, kwv);
    // A buffer too small for the glyph: the rows that do not fit are dropped, nothing else.
    Bytes small(7, 0);
    (void)(kwv ? lscore::decode_glyph_kwv_record(record, small, 5)
               : lscore::decode_glyph_record(record, small, 5));
    (void)lscore::decode_glyph_record(record, small, 0); // no stride: nothing is written
}

void check_letterset_records(const lscore::LettersetImage& image) {
    const bool kwv = image.form == lscore::LettersetForm::kwv;
    const std::size_t n = lscore::record_count(image);
    for (std::size_t k = 0; k < n; ++k) {
        const std::span<const std::uint8_t> record = lscore::record_bytes(image, k);
        check_record(record, kwv);
        if (kwv)
            continue;
        // Through the offset table, as the programs reach a record.
        std::uint8_t tallest = 0, widest = 0;
        lscore::measure_glyph(image, k, tallest, widest);
        const std::size_t stride = widest + 1u;
        Bytes rows((tallest + 2u) * stride, 0);
        FUZZ_CHECK(lscore::decode_glyph(image, k, rows, stride) == tallest);
        FUZZ_CHECK(rows == decoded_rows(record, stride, false));
    }
    // The spare entries hold anything, and numbers past the table name no record.
    for (std::size_t k = n; k < lscore::MAX_RECORDS + 2; ++k) {
        std::uint8_t tallest = 0, widest = 0;
        lscore::measure_glyph(image, k, tallest, widest);
        Bytes rows(64, 0);
        (void)lscore::decode_glyph(image, k, rows, 3);
    }
}

} // namespace lsfuzz
