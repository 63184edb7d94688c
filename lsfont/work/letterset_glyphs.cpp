// SPDX-License-Identifier: GPL-2.0-or-later
#include "letterset_glyphs.hpp"

#include "letterset_properties.hpp"
#include "lscore/format/glyph_codec.hpp"

#include <algorithm>
#include <bit>
#include <map>

namespace lsfont {

namespace {

// Wide enough for any row a record can code (codes up to 254 bytes).
constexpr std::size_t DECODE_STRIDE = 255;

} // namespace

// Decodes the record into `rows` at a fixed stride, measures the dots there, then copies the
// leading bytes of each row, so the bitmap's stride follows from the widest row. letterset_glyphs
// shares one buffer between its calls, and letterset_baseline works from the lowest_dot found
// here.
LettersetGlyph decode_letterset_glyph(const lscore::LettersetImage& image, std::size_t k,
                                      std::vector<std::uint8_t>& rows) {
    // The buffer never shrinks, so one passed in again is already large enough.
    rows.resize(std::max<std::size_t>(rows.size(), (MAX_GLYPH_ROWS + 2) * DECODE_STRIDE), 0);
    LettersetGlyph glyph;
    glyph.code = static_cast<int>(k) + lscore::FIRST_CHAR_CODE;
    std::span<const std::uint8_t> record = lscore::record_bytes(image, k);
    const std::uint8_t row_count =
        image.form == lscore::LettersetForm::kwv
            ? lscore::decode_glyph_kwv_record(record, rows, DECODE_STRIDE)
            : lscore::decode_glyph(image, k, rows, DECODE_STRIDE);
    glyph.rows = row_count;
    for (std::size_t r = 0; r < row_count; ++r) {
        const std::uint8_t* row = rows.data() + r * DECODE_STRIDE;
        for (int b = DECODE_STRIDE - 1; b >= 0; --b) {
            if (row[b] != 0) {
                // The trailing zero bits are the blank columns right of the byte's last dot: 0x20
                // in byte 1 has 5, giving a width of 8 + 8 - 5 = 11. The scan runs from the right,
                // so the first byte with a dot settles the row.
                glyph.width = std::max(glyph.width, 8 * b + 8 - std::countr_zero(row[b]));
                glyph.lowest_dot = static_cast<int>(r); // below 255
                break;
            }
        }
    }
    // A glyph with rows but no dots has width 0 here and still gets one byte per row; the width is
    // raised to 1 below, which needs that same one byte.
    const std::size_t bytes = row_count == 0 ? 0 : std::max<std::size_t>(row_bytes(glyph.width), 1);
    for (std::size_t r = 0; r < row_count; ++r) {
        const auto* row = rows.data() + r * DECODE_STRIDE;
        glyph.bitmap.insert(glyph.bitmap.end(), row, row + bytes);
    }
    if (glyph.rows != 0)
        glyph.width = std::max(glyph.width, 1);
    return glyph;
}

std::vector<LettersetGlyph> letterset_glyphs(const lscore::LettersetImage& image, int& tallest) {
    std::vector<std::uint8_t> rows;
    std::vector<LettersetGlyph> glyphs;
    tallest = 0;
    // Record 0 is the spacing record, so glyphs start at 1.
    for (std::size_t k = 1; k < lscore::record_count(image); ++k) {
        LettersetGlyph glyph = decode_letterset_glyph(image, k, rows);
        tallest = std::max(tallest, glyph.rows);
        if (glyph.rows != 0)
            glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

int letterset_baseline(const std::vector<LettersetGlyph>& glyphs, int dot_height) {
    std::map<int, int> capitals; // rows above the baseline, how many capitals sit there
    for (const LettersetGlyph& glyph : glyphs) {
        if (glyph.lowest_dot < 0 || glyph.code < 'A' || glyph.code > 'Z')
            continue;
        // "H" decides at once, whatever was counted before it. A lowest dot in row 9 means 10 rows
        // above the baseline.
        if (glyph.code == 'H')
            return glyph.lowest_dot + 1;
        ++capitals[glyph.lowest_dot + 1];
    }
    if (capitals.empty())
        return dot_height;
    auto most = capitals.begin();
    // The map runs upwards and only a larger count replaces the choice, so a tie goes to the fewer
    // rows: with three capitals each at 10 and 12, the result is 10.
    for (auto it = capitals.begin(); it != capitals.end(); ++it)
        if (it->second > most->second)
            most = it;
    return most->first;
}

} // namespace lsfont
