// SPDX-License-Identifier: GPL-2.0-or-later
#include "lsview/work/view_file.hpp"

#include "lscore/format/old_style.hpp"

#include <utility>

namespace lsview {

// Turns the bytes of a file into something lsview can show: a decoded view, or its sheet as a PNG,
// each with a worded failure in its place. read_view starts from a load already made and fills
// exactly one of its two fields, while sheet_file decodes raw bytes itself and goes through
// layout_sheet and sheet_png.
ViewRead read_view(lscore::LoadResult loaded) {
    ViewRead read;
    if (loaded.status != lscore::LoadStatus::loaded &&
        loaded.status != lscore::LoadStatus::not_new_style) {
        read.failure = lscore::load_work_failure(loaded, NAME);
        return read;
    }
    // Looked up before loaded is moved from below, since the failure text still needs the answer
    // afterwards.
    const bool old_header = loaded.status == lscore::LoadStatus::not_new_style &&
                            lscore::has_old_style_header(loaded.other_style_bytes);
    read.view = lscore::view_letterset(std::move(loaded));
    if (!read.view)
        read.failure = lscore::WorkFailure{
            lscore::Problem::incorrect_format,
            old_header ? "an old-style letterset that cannot be read: cut short, too long or "
                         "damaged"
                       : "neither a new-style nor an old-style letterset"};
    return read;
}

std::string sheet_size_text(std::uint64_t width, std::uint64_t height) {
    return "a sheet of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

lscore::WorkResult sheet_file(std::vector<std::uint8_t> bytes, int scale, std::string_view reader) {
    std::optional<lscore::LettersetView> view = lscore::view_letterset_bytes(bytes);
    if (!view)
        return lscore::failed_work(lscore::unreadable_failure(bytes, reader));
    // The layout is kept here so that a refusal can state the size in pixels. layout_sheet clamps
    // the scale, so one out of range is no error.
    const SheetLayout layout = layout_sheet(*view, scale);
    std::optional<std::vector<std::uint8_t>> png = sheet_png(*view, layout);
    if (!png)
        return lscore::failed_work(
            {lscore::Problem::refused,
             sheet_size_text(layout.width, layout.height) + " is too big: try a smaller scale"});
    lscore::WorkResult result;
    result.blocks.push_back(std::move(*png));
    result.one_write = true;
    return result;
}

} // namespace lsview
