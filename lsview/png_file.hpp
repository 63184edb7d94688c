// SPDX-License-Identifier: GPL-2.0-or-later
// Sheets written as PNG files, beside their final name and put in its place only when
// complete, with the system's reason when they cannot be.
#pragma once

#include "lscore/host/host_result.hpp"
#include "lsview/work/png_sheet.hpp"

#include <cstdint>
#include <string>

namespace lsview {

using SheetWritten = lscore::HostOutcome<SheetStatus>;

// Writes an 8-bit greyscale PNG of the rows that `row_of` fills, beside path, and puts it
// in path's place only when complete.
SheetWritten write_grey_png(const std::string& path, std::uint64_t width, std::uint64_t height,
                            const RowFiller& row_of);

// Writes the sheet as an 8-bit greyscale PNG beside path and puts it in path's place only
// when complete, so a failure leaves whatever was there.
SheetWritten write_sheet_png(const std::string& path, const lscore::LettersetView& view,
                             const SheetLayout& layout);

} // namespace lsview
