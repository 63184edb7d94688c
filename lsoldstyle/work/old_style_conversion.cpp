// SPDX-License-Identifier: GPL-2.0-or-later
#include "lsoldstyle/work/old_style_conversion.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/old_style.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace lsoldstyle {

bool fits_old_style(std::uint8_t widest, std::uint8_t bands, std::uint8_t records) {
    if (widest > MAX_OLD_STYLE_ROW_BYTES)
        return false;
    // N counts the spacing record too, so the test allows one cell more than is stored.
    return std::uint32_t{8} * widest * bands * records <= lscore::OLD_STYLE_MAX_WRITTEN_BITMAP;
}

// Each record is measured in the walk that decodes it. The stride is the widest row met so far,
// and a record with a wider row is decoded again with its own: the "KWV" codes of a row depend
// on its bytes only, so any stride that holds the record's rows gives the same record.
bool build_kwv(const lscore::LettersetImage& image, std::vector<std::uint8_t>& rows,
               KwvLetterset& out, const WordGlyphs* glyphs) {
    const std::size_t n = lscore::record_count(image);
    std::vector<std::uint32_t> positions(n, 0);
    out.body.clear();
    // Without repeats the "KWV" form is larger than its source; and the room that the encoder
    // asks to have free for a record, asked for at the last ones, would copy the whole body.
    out.body.reserve(2 * image.body.size() +
                     lscore::max_glyph_record_length_kwv(255, lscore::MAX_ROW_BYTES));
    out.progress.clear();
    std::size_t stride = 1;
    // The rows that the source codes as copies of the row above take the codes of that row
    // again, without a look at their bytes.
    std::vector<lscore::RowKnown> known;
    // Records whose rows all fit a word are coded from words, where a word compare finds the
    // copies of the row above.
    std::vector<std::uint64_t> words(255);
    for (std::size_t k = 0; k < n; ++k) {
        out.progress.push_back(static_cast<char>(k + lscore::FIRST_CHAR_CODE));
        positions[k] = static_cast<std::uint32_t>(out.body.size());
        if (glyphs && k > 0) {
            const std::span<const std::uint64_t> glyph = glyphs->glyph(k - 1);
            (void)lscore::encode_glyph_kwv_words(glyph, static_cast<std::uint8_t>(glyph.size()),
                                                 out.body);
            continue;
        }
        if (const std::optional<std::uint8_t> h =
                lscore::decode_glyph_words(lscore::record_bytes(image, k), words)) {
            (void)lscore::encode_glyph_kwv_words(words, *h, out.body);
            continue;
        }
        // A wider row could not be coded: the encoder would write nothing, and the file would
        // hold no record.
        const std::optional<std::uint8_t> h =
            lscore::decode_glyph_widening(image, k, rows, stride, 0, lscore::MAX_ROW_BYTES, &known);
        if (!h)
            return false;
        (void)lscore::encode_glyph_kwv(std::span<const std::uint8_t>(rows).first(*h * stride), *h,
                                       stride, out.body,
                                       std::span<const lscore::RowKnown>(known).first(*h));
    }
    out.header = lscore::build_letterset_header(lscore::LettersetForm::kwv, positions);
    return true;
}

namespace {

// Glyph records 1 to N - 1 decoded as words and measured in the same walk, `widest` raised
// as the measuring of convert_letterset raises it: by each glyph while the old style can
// hold what was measured before it. False, with `widest` of no use, when a glyph has a row
// longer than a word.
bool decode_in_words(const lscore::LettersetImage& image, std::uint8_t bands, WordGlyphs& glyphs,
                     std::uint8_t& widest) {
    const std::uint8_t n = lscore::record_count(image);
    glyphs.rows.reserve(std::size_t{n} * 64);
    glyphs.starts.reserve(n);
    std::array<std::uint64_t, 255> rows;
    for (std::size_t k = 1; k < n; ++k) {
        std::uint8_t own = 0;
        const std::optional<std::uint8_t> h =
            lscore::decode_glyph_words(lscore::record_bytes(image, k), rows, &own);
        if (!h)
            return false;
        if (fits_old_style(widest, bands, n))
            widest = std::max(widest, own);
        glyphs.starts.push_back(glyphs.rows.size());
        glyphs.rows.insert(glyphs.rows.end(), rows.begin(), rows.begin() + *h);
    }
    return true;
}

// Why cells of `widest` bytes and `bands` bands for n records do not fit the old style.
std::string cells_too_big(std::uint8_t n, std::uint8_t widest, std::uint8_t bands) {
    if (widest > MAX_OLD_STYLE_ROW_BYTES)
        return "a glyph wider than the " + std::to_string(8 * MAX_OLD_STYLE_ROW_BYTES) +
               " dots of an old-style cell";
    return std::to_string(n) + " cells of " + std::to_string(8 * widest) + " x " +
           std::to_string(8 * bands) + " dots, more than the " +
           std::to_string(lscore::OLD_STYLE_MAX_WRITTEN_BITMAP) + " bytes of an old-style bitmap";
}

// Builds the old-style file of the assembled letterset; false, with the reason, when the
// old style cannot keep it after all.
bool build_old_file(Conversion& out) {
    // The old style keeps the spacing in one byte; another value is not wrapped into it.
    if (out.old.spacing > 255) {
        out.kwv_reason = "character spacing " + std::to_string(out.old.spacing) +
                         ", more than the 255 of the old style";
        return false;
    }
    // Packing can make the file longer than its bitmap (a lone 0x55 takes three bytes), and
    // the application reads no more of a file than the reader does.
    out.old_file = lscore::build_old_style_image(out.old.info, out.old.width_table, out.old.bitmap);
    if (out.old_file.size() <= lscore::OLD_STYLE_MAX_FILE)
        return true;
    out.kwv_reason = "packed, the old-style file would take " +
                     std::to_string(out.old_file.size()) + " bytes, more than the " +
                     std::to_string(lscore::OLD_STYLE_MAX_FILE) + " that are read of it";
    out.old_file.clear();
    return false;
}

} // namespace

ConvertStatus convert_letterset(const lscore::LettersetImage& image,
                                std::vector<std::uint8_t>& rows, Conversion& out) {
    const std::uint8_t n = lscore::record_count(image);
    // The tallest glyph is its first byte; the widest needs a walk over the codes, and the
    // walk stops at the first glyph too wide for the old style, which then cannot hold the
    // letterset whatever the others are.
    std::uint8_t tallest = 0, widest = 0;
    for (std::size_t k = 1; k < n; ++k)
        tallest = std::max(tallest, lscore::record_rows(image, k));
    const std::uint8_t bands = band_count_for(tallest);
    // Glyphs whose rows all fit a word are measured as they are decoded, once; the others
    // are measured first and decoded as the cells are made.
    WordGlyphs words;
    const bool in_words = decode_in_words(image, bands, words, widest);
    if (!in_words) {
        widest = 0;
        for (std::size_t k = 1; k < n && fits_old_style(widest, bands, n); ++k)
            lscore::measure_glyph(image, k, tallest, widest);
    }
    out.old_style = fits_old_style(widest, bands, n);
    if (!out.old_style) {
        out.kwv_reason = cells_too_big(n, widest, bands);
    } else {
        assemble_old_style(image, tallest, widest, rows, out.old, in_words ? &words : nullptr);
        if (build_old_file(out))
            return ConvertStatus::converted;
        out.old_style = false;
    }
    return build_kwv(image, rows, out.kwv, in_words ? &words : nullptr)
               ? ConvertStatus::converted
               : ConvertStatus::rows_too_long;
}

} // namespace lsoldstyle
