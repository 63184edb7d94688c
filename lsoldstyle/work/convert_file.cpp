// SPDX-License-Identifier: GPL-2.0-or-later
#include "lsoldstyle/work/convert_file.hpp"

#include "lscore/work/messages.hpp"

#include <utility>

namespace lsoldstyle {

// Turns one letterset into the blocks to be written out. The bytes are parsed, convert_letterset
// picks the form, and the buffers of that form are moved into the result. A failed load, or rows
// too long to code, returns a failed result before any block is added.
lscore::WorkResult convert_image(const lscore::LettersetImage& image,
                                 std::vector<std::uint8_t>& rows) {
    if (rows.empty())
        rows.assign(ROW_BUFFER_SIZE, 0);
    Conversion converted;
    // Only the "KWV" fallback can end this way: when the old style holds the letterset,
    // convert_letterset returns before build_kwv runs.
    if (convert_letterset(image, rows, converted) == ConvertStatus::rows_too_long)
        return lscore::failed_work({lscore::Problem::rows_too_long, {}});
    lscore::WorkResult result;
    if (converted.old_style) {
        // In one write, as the DOS programs wrote it.
        result.blocks.push_back(std::move(converted.old_file));
        result.one_write = true;
        return result;
    }
    result.notice = lscore::msg::cannot_use_v2;
    result.progress = std::move(converted.kwv.progress);
    result.remark = converted.kwv_reason + ": written in the \"KWV\" form";
    // Header first: the record positions it is built from count from the start of the body.
    result.blocks.push_back(std::move(converted.kwv.header));
    result.blocks.push_back(std::move(converted.kwv.body));
    return result;
}

lscore::WorkResult convert_file(std::vector<std::uint8_t> bytes) {
    const lscore::LoadResult loaded =
        lscore::parse_letterset(std::move(bytes), lscore::AcceptedForms::kws_and_kws_short);
    if (loaded.status != lscore::LoadStatus::loaded)
        return lscore::failed_work(lscore::load_work_failure(loaded, NAME));
    // Left empty, so that convert_image gives it its starting size.
    std::vector<std::uint8_t> rows;
    return convert_image(loaded.image, rows);
}

} // namespace lsoldstyle
