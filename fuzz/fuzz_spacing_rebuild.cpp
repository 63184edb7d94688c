// SPDX-License-Identifier: GPL-2.0-or-later
// lsspacing's rewrite of a new-style letterset around a new spacing record. The input is three
// bytes of values (spacing, 16-bit little-endian, then dot height) and the letterset. The
// rebuilt file must load, carry the values asked, and keep every other record byte for byte;
// the whole work on the file's bytes must write what it says.
#include "fuzz_check.hpp"
#include "fuzz_support.hpp"

#include "lscore/format/byte_access.hpp"
#include "lscore/format/spacing_record.hpp"
#include "lsspacing/work/spacing_change.hpp"

#include <algorithm>
#include <string>

using lscore::LettersetForm;
using lscore::LettersetImage;

namespace {

constexpr std::size_t VALUES_SIZE = 3;

void check_rebuild(const LettersetImage& image, int spacing, std::uint8_t dot_height) {
    const lsspacing::NewValues values{spacing, dot_height, true};
    const bool storable =
        spacing >= 0 && spacing <= lscore::MAX_CANONICAL_SPACING && dot_height != 0;
    FUZZ_CHECK(lsspacing::unwritable_values(values).has_value() == !storable);
    if (!storable)
        return; // the program stops before it rebuilds anything

    LettersetImage copy = image;
    const lsspacing::RebuiltLetterset rebuilt =
        lsspacing::rebuild_letterset(copy, spacing, dot_height);
    FUZZ_CHECK(rebuilt.spacing_record ==
               lscore::build_spacing_record(image.form, spacing, dot_height));
    lscore::LoadResult again = lscore::parse_letterset(
        lsfuzz::concat({rebuilt.header, rebuilt.spacing_record, rebuilt.rest}),
        lscore::AcceptedForms::every_form_and_style);
    FUZZ_CHECK(again.status == lscore::LoadStatus::loaded);
    const LettersetImage& out = again.image;
    const std::size_t n = lscore::record_count(image);
    FUZZ_CHECK(lscore::record_count(out) == n);

    const lscore::SpacingValues read = lscore::read_spacing_record(out);
    FUZZ_CHECK(read.spacing == spacing && read.dot_height == dot_height);
    FUZZ_CHECK(std::ranges::equal(lscore::record_bytes(out, 1), lscore::record_bytes(image, 1)));
    for (std::size_t k = 1; k < n; ++k)
        FUZZ_CHECK(lscore::record_offset(out, k) - lscore::record_offset(out, 1) ==
                   lscore::record_offset(image, k) - lscore::record_offset(image, 1));
    FUZZ_CHECK(lsspacing::tallest_glyph(out) == lsspacing::tallest_glyph(image));

    if (out.form == image.form) {
        // The spare entries go back as they were read.
        for (std::size_t k = n; k < lscore::MAX_RECORDS; ++k)
            FUZZ_CHECK(lscore::record_offset(out, k) == lscore::record_offset(image, k));
    } else {
        // Only a "KWs" letterset whose records outgrow its offsets changes form.
        FUZZ_CHECK(image.form == LettersetForm::kws_short && out.form == LettersetForm::kws);
        FUZZ_CHECK(lscore::record_offset(out, n - 1) - 200 > lscore::SHORT_FORM_MAX_OFFSET);
    }
}

// The same through lsspacing's whole work on the file's bytes, as the page gives it values:
// a change it reports is in the file it gives.
void check_change(std::span<const std::uint8_t> file, std::uint8_t spacing,
                  std::uint8_t dot_height) {
    const lsspacing::SpacingChange change =
        lsspacing::change_spacing(lsfuzz::Bytes(file.begin(), file.end()), std::to_string(spacing),
                                  std::to_string(dot_height));
    if (change.status != lsspacing::SpacingStatus::changed)
        return;
    FUZZ_CHECK(!change.notes.empty() && change.notes.back().ends_with(" written"));
    const lscore::LoadResult again =
        lscore::parse_letterset(change.file, lscore::AcceptedForms::every_form_and_style);
    FUZZ_CHECK(again.status == lscore::LoadStatus::loaded);
    const lscore::SpacingValues values = lscore::read_spacing_record(again.image);
    FUZZ_CHECK(values.spacing == spacing && values.dot_height >= dot_height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes = lsfuzz::input_bytes(data, size);
    if (bytes.size() < VALUES_SIZE)
        return 0;
    const auto spacing = static_cast<std::int16_t>(lscore::read_u16_le(bytes, 0));
    const std::uint8_t dot_height = bytes[2];
    const std::span<const std::uint8_t> file = bytes.subspan(VALUES_SIZE);
    lscore::LoadResult loaded = lscore::parse_letterset(
        lsfuzz::Bytes(file.begin(), file.end()), lscore::AcceptedForms::every_form_and_style);
    if (loaded.status != lscore::LoadStatus::loaded)
        return 0;
    const LettersetImage& image = loaded.image;
    check_rebuild(image, spacing, dot_height);
    check_rebuild(image, 0, 1);
    check_rebuild(image, lscore::MAX_CANONICAL_SPACING, 255);
    // Both answers empty: the values in force, the dot height raised to the tallest glyph.
    const lscore::SpacingValues current = lscore::read_spacing_record(image);
    check_rebuild(image, current.spacing,
                  std::max(current.dot_height, lsspacing::tallest_glyph(image)));
    check_change(file, bytes[0], dot_height);
    return 0;
}
