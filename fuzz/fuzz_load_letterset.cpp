// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes as a new-style letterset, through the loader of every program, then every record
// measured, decoded and read as the spacing record.
#include "fuzz_check.hpp"
#include "fuzz_support.hpp"

#include "lscore/format/letterset.hpp"
#include "lscore/format/old_style.hpp"
#include "lscore/format/spacing_record.hpp"

#include <algorithm>

using lscore::LettersetForm;
using lscore::LoadStatus;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes = lsfuzz::input_bytes(data, size);
    for (lscore::AcceptedForms accepted :
         {lscore::AcceptedForms::kws_and_kws_short, lscore::AcceptedForms::every_form_and_style}) {
        const bool accepts_kwv_and_old_style =
            accepted == lscore::AcceptedForms::every_form_and_style;
        lscore::LoadResult result =
            lscore::parse_letterset(lsfuzz::Bytes(bytes.begin(), bytes.end()), accepted);
        if (result.status == LoadStatus::not_new_style) {
            FUZZ_CHECK(accepts_kwv_and_old_style);
            FUZZ_CHECK(std::ranges::equal(
                result.other_style_bytes,
                bytes.first(std::min<std::size_t>(size, lscore::OLD_STYLE_MAX_FILE + 1))));
            continue;
        }
        if (result.status != LoadStatus::loaded)
            continue;
        const lscore::LettersetImage& image = result.image;
        FUZZ_CHECK(accepts_kwv_and_old_style || image.form != LettersetForm::kwv);
        FUZZ_CHECK(image.header.size() == lscore::header_size(image.form));
        FUZZ_CHECK(image.header.size() + image.body.size() == size);
        // Both loaders give the same image of a "KWS" or "KWs" file: check it once.
        if (!accepts_kwv_and_old_style || image.form == LettersetForm::kwv)
            lsfuzz::check_letterset_records(image);
        const lscore::SpacingValues values = lscore::read_spacing_record(image);
        FUZZ_CHECK(values.dot_height == lscore::record_bytes(image, 0)[0]);
    }
    // The bytes as one record of each layout, whatever the container would say.
    lsfuzz::check_record(bytes, false);
    lsfuzz::check_record(bytes, true);
    for (LettersetForm form : {LettersetForm::kws, LettersetForm::kws_short, LettersetForm::kwv})
        (void)lscore::read_spacing_record(bytes, form);
    return 0;
}
