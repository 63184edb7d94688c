// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/format/spacing_record.hpp"

#include "lscore/format/byte_access.hpp"
#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/row_code_walk.hpp"

namespace lscore {

SpacingValues read_spacing_record(const LettersetImage& image) {
    // Within its own bytes: a damaged record is not read on into the first glyph's.
    return read_spacing_record(own_record_bytes(image, 0), image.form);
}

namespace {

// The widest literal rows, and the OR of their last bytes.
struct WidestRows {
    int widest = 0;
    std::uint8_t bits = 0;

    void row(int width, std::uint8_t last) {
        if (width != 0 && width == widest) {
            bits |= last;
        } else if (width > widest) {
            widest = width;
            bits = last;
        }
    }
    void repeat(std::size_t, std::size_t) {}
    void earlier(std::size_t, std::uint8_t) {}
    void one_byte(std::size_t, std::uint8_t b) { row(1, b); }
    void literal(std::size_t, std::uint8_t n, ByteReader& in) {
        std::uint8_t last = 0;
        row_codes::walk_items(in, n, [&](std::size_t, std::uint8_t value, std::size_t count) {
            if (count != 0) // a run of no bytes leaves the last byte as it was
                last = value;
        });
        row(n, last);
    }
};

} // namespace

SpacingValues read_spacing_record(std::span<const std::uint8_t> record, LettersetForm form) {
    ByteReader in{record};
    SpacingValues values;
    values.dot_height = in.next();
    std::uint8_t second = in.next();
    // The rows are counted in a byte, as the application counted them.
    const std::size_t rows = form == LettersetForm::kwv
                                 ? values.dot_height
                                 : static_cast<std::uint8_t>(values.dot_height - second);
    WidestRows found;
    if (form == LettersetForm::kwv)
        row_codes::walk_rows<true>(in, 0, rows, found);
    else
        row_codes::walk_rows<false>(in, 0, rows, found);
    int trailing = 0;
    while (trailing < 8 && !(found.bits & (1u << trailing)))
        ++trailing;
    values.spacing = static_cast<std::int16_t>(8 * found.widest - 1 - trailing);
    return values;
}

std::vector<std::uint8_t> build_spacing_record(LettersetForm form, int spacing,
                                               std::uint8_t dot_height) {
    auto width = static_cast<std::uint8_t>((spacing >> 3) + 1);
    auto dot = static_cast<std::uint8_t>(0x80 >> (spacing & 7));
    bool kwv = form == LettersetForm::kwv;
    std::vector<std::uint8_t> record;
    record.reserve(kwv ? 3u * dot_height + 7 : 6);
    record.push_back(dot_height);
    record.push_back(kwv ? 0 : static_cast<std::uint8_t>(dot_height - 1));
    record.push_back(width);
    if (kwv)
        record.push_back(0);
    if (width == 1) {
        record.push_back(dot);
    } else {
        record.insert(record.end(), {ROW_ESCAPE, width, dot});
    }
    if (kwv) {
        // The "KWV" form codes every row: the dot row first, then blank rows.
        for (int r = 1; r < dot_height; ++r)
            record.insert(record.end(), {1, 0, 0});
    }
    return record;
}

} // namespace lscore
