// SPDX-License-Identifier: GPL-2.0-or-later
#include "png_file.hpp"

#include "lscore/host/host_file.hpp"

#include <new>
#include <optional>
#include <vector>

namespace lsview {

SheetWritten write_sheet_png(const std::string& path, const lscore::LettersetView& view,
                             const SheetLayout& layout) {
    if (!sheet_fits(layout))
        return {SheetStatus::too_big, {}};
    return write_grey_png(
        path, layout.width, layout.height,
        [&](std::uint64_t y, std::span<std::uint8_t> row) { sheet_row(view, layout, y, row); });
}

SheetWritten write_grey_png(const std::string& path, std::uint64_t width, std::uint64_t height,
                            const RowFiller& row_of) {
    // Sides are tested before their product, which is then formed from bounded numbers. A sheet
    // without pixels is refused as too_big as well.
    if (width == 0 || height == 0 || width > MAX_SHEET_SIDE || height > MAX_SHEET_SIDE ||
        width * height > MAX_SHEET_PIXELS)
        return {SheetStatus::too_big, {}};
    std::optional<std::vector<std::uint8_t>> png;
    try {
        // The whole PNG is built in memory before the replacement file is created, so a failure up
        // to here leaves path as it was.
        png = encode_grey_png(width, height, row_of);
    } catch (const std::bad_alloc&) {
        return {SheetStatus::out_of_memory, {}};
    }
    // Of a size that fits, the encoder fails only where it gets no memory for its buffers.
    if (!png)
        return {SheetStatus::out_of_memory, {}};
    lscore::HostResult<lscore::ReplacementFile> file = lscore::create_replacement_file(path);
    if (!file)
        return {SheetStatus::cannot_create, file.error};
    // An incomplete file is discarded and not committed, and the error of the write goes back with
    // the status.
    if (lscore::HostStatus written = file->write(*png); !written) {
        file->discard();
        return {SheetStatus::write_failed, written.error};
    }
    const lscore::HostOutcome<lscore::CommitStatus> committed = file->commit();
    // Failing to take path's place is told as cannot_create, the same status as when the file
    // could not be started; the other two failures share write_failed. Each carries the commit's
    // error.
    switch (committed.status) {
    case lscore::CommitStatus::done:
        return {SheetStatus::written, {}};
    case lscore::CommitStatus::cannot_replace:
        return {SheetStatus::cannot_create, committed.error};
    case lscore::CommitStatus::write_failed:
    case lscore::CommitStatus::changed: // a name taken meanwhile
        break;
    }
    return {SheetStatus::write_failed, committed.error};
}

} // namespace lsview
