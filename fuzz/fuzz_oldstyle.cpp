// SPDX-License-Identifier: GPL-2.0-or-later
// lsoldstyle's work on one file, without console or disk. An old-style result must read back
// and hold every dot of every glyph; a "KWV" result must load and decode to the same glyphs.
#include "fuzz_check.hpp"
#include "fuzz_support.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/old_style.hpp"
#include "lscore/format/spacing_record.hpp"
#include "lsoldstyle/work/convert_file.hpp"
#include "lsspacing/work/spacing_rules.hpp"

#include <algorithm>
#include <optional>

using lscore::LettersetForm;
using lscore::LettersetImage;

namespace {

bool has_dot(std::span<const std::uint8_t> rows, std::size_t stride, std::size_t r, std::size_t x) {
    const std::size_t pos = r * stride + x / 8;
    return pos < rows.size() && (rows[pos] & (0x80 >> (x % 8))) != 0;
}

// The spacing of a record that is exactly the canonical one for it, which every form carries
// over unchanged.
std::optional<int> canonical_spacing(const LettersetImage& image) {
    const lscore::SpacingValues values = lscore::read_spacing_record(image);
    if (values.spacing < 0 || values.spacing > lscore::MAX_CANONICAL_SPACING ||
        values.dot_height == 0)
        return std::nullopt;
    const lsfuzz::Bytes canonical =
        lscore::build_spacing_record(image.form, values.spacing, values.dot_height);
    const std::span<const std::uint8_t> record =
        std::span(image.body).first(lscore::record_data(image, 1));
    if (!std::ranges::equal(record, canonical))
        return std::nullopt;
    return values.spacing;
}

void check_old_style(const LettersetImage& image, const lsfuzz::Bytes& file) {
    const std::size_t n = lscore::record_count(image);
    lscore::OldStyleInfo info;
    lsfuzz::Bytes widths, bitmap;
    FUZZ_CHECK(lscore::read_old_style(file, info, widths, bitmap) == lscore::OldStyleStatus::read);
    FUZZ_CHECK(lsspacing::old_style_values(file).has_value()); // lsspacing takes it too
    FUZZ_CHECK(info.char_count == n - 1);
    // A spacing the old style's one byte cannot hold goes to the "KWV" form, never wrapped.
    if (std::optional<int> spacing = canonical_spacing(image))
        FUZZ_CHECK(*spacing <= 255 && info.char_spacing == *spacing);

    // Every dot of every glyph is in its cell, and the width table ends at its rightmost one.
    std::uint8_t tallest = 0, widest = 0;
    for (std::size_t k = 1; k < n; ++k)
        lscore::measure_glyph(image, k, tallest, widest);
    const std::size_t stride = std::max<std::size_t>(widest, 1);
    const std::size_t cell = std::size_t{info.cell_width} * info.band_count;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const lsfuzz::Bytes rows =
            lsfuzz::decoded_rows(lscore::record_bytes(image, i + 1), stride, false);
        std::size_t used = 0;
        for (std::size_t r = 0; r < 8u * info.band_count; ++r)
            for (std::size_t x = 0; x < 8 * stride; ++x) {
                const bool dot = has_dot(rows, stride, r, x);
                if (dot)
                    used = std::max(used, x + 1);
                if (x >= info.cell_width) {
                    FUZZ_CHECK(!dot);
                    continue;
                }
                const std::uint8_t column = bitmap[i * cell + r / 8 * info.cell_width + x];
                FUZZ_CHECK(((column & (0x80 >> (r % 8))) != 0) == dot);
            }
        FUZZ_CHECK(widths[i] == used);
    }
}

void check_kwv(const LettersetImage& image, const lscore::WorkResult& kwv) {
    const std::size_t n = lscore::record_count(image);
    FUZZ_CHECK(kwv.progress.size() == n && kwv.blocks.size() == 2 && !kwv.notice.empty());
    lscore::LoadResult again =
        lscore::parse_letterset(lsfuzz::concat({kwv.blocks[0], kwv.blocks[1]}),
                                lscore::AcceptedForms::every_form_and_style);
    FUZZ_CHECK(again.status == lscore::LoadStatus::loaded);
    const LettersetImage& out = again.image;
    FUZZ_CHECK(out.form == LettersetForm::kwv && lscore::record_count(out) == n);
    lsfuzz::check_letterset_records(out);
    std::uint8_t tallest = 0, widest = 0;
    for (std::size_t k = 1; k < n; ++k)
        lscore::measure_glyph(image, k, tallest, widest);
    for (std::size_t k = 0; k < n; ++k) {
        const std::span<const std::uint8_t> record = lscore::record_bytes(image, k);
        std::uint8_t rows = 0, record_widest = 0;
        lscore::measure_glyph_record(record, rows, record_widest);
        const std::size_t stride = std::max<std::size_t>({widest, record_widest, 1});
        const lsfuzz::Bytes decoded = lsfuzz::decoded_rows(record, stride, false);
        const std::span<const std::uint8_t> written = lscore::record_bytes(out, k);
        FUZZ_CHECK(lsfuzz::decoded_rows(written, stride, true) == decoded);
        // The bytes of one stride for the whole letterset, whatever stride the record got.
        lsfuzz::Bytes expected;
        (void)lscore::encode_glyph_kwv(decoded, record.empty() ? 0 : record[0], stride, expected);
        FUZZ_CHECK(k + 1 < n ? written.size() >= expected.size()
                             : written.size() == expected.size());
        FUZZ_CHECK(std::equal(expected.begin(), expected.end(), written.begin()));
    }
    if (std::optional<int> spacing = canonical_spacing(image))
        FUZZ_CHECK(lscore::read_spacing_record(out).spacing == *spacing);
}

bool has_row_too_long(const LettersetImage& image) {
    for (std::size_t k = 0; k < lscore::record_count(image); ++k) {
        std::uint8_t rows = 0, widest = 0;
        lscore::measure_glyph(image, k, rows, widest);
        if (widest > lscore::MAX_ROW_BYTES)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes = lsfuzz::input_bytes(data, size);
    lscore::LoadResult loaded = lscore::parse_letterset(lsfuzz::Bytes(bytes.begin(), bytes.end()),
                                                        lscore::AcceptedForms::kws_and_kws_short);
    if (loaded.status != lscore::LoadStatus::loaded)
        return 0;
    const lscore::WorkResult converted =
        lsoldstyle::convert_file(lsfuzz::Bytes(bytes.begin(), bytes.end()));
    if (converted.failure) {
        // Only the "KWV" form meets rows that long, and only when a record holds one.
        FUZZ_CHECK(converted.failure->problem == lscore::Problem::rows_too_long &&
                   has_row_too_long(loaded.image));
        return 0;
    }
    // Measuring stops at the first glyph too wide for the old style: the choice must be the
    // one that measuring every glyph gives.
    std::uint8_t tallest = 0, widest = 0;
    for (std::size_t k = 1; k < lscore::record_count(loaded.image); ++k)
        lscore::measure_glyph(loaded.image, k, tallest, widest);
    const bool old_style = converted.one_write; // the old style is written in one write
    if (!lsoldstyle::fits_old_style(widest, lsoldstyle::band_count_for(tallest),
                                    static_cast<std::uint8_t>(lscore::record_count(loaded.image))))
        FUZZ_CHECK(!old_style);
    if (old_style)
        check_old_style(loaded.image, converted.blocks.at(0));
    else
        check_kwv(loaded.image, converted);
    return 0;
}
