// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/format/new_style_from_old.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/old_style.hpp"
#include "lscore/format/spacing_record.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace lscore {

namespace {

// Dots from the left edge to the rightmost dot of the row.
std::size_t row_dots(std::span<const std::uint8_t> row) {
    // The same measure as row_width in letterset_view.cpp: the row 0x80, 0x00 stops at j = 1 and
    // gives 8 - 7 = 1 dot.
    for (std::size_t j = row.size(); j > 0; --j)
        if (row[j - 1] != 0)
            return 8 * j - static_cast<std::size_t>(std::countr_zero(row[j - 1]));
    return 0;
}

} // namespace

// Builds a complete new-style file in memory, body first and header last, then parses it, so that
// the image returned has passed the same loader as a file read from elsewhere.
std::optional<LettersetImage> new_style_from_old(std::span<const std::uint8_t> file_bytes) {
    OldStyleInfo info;
    std::vector<std::uint8_t> widths, bitmap;
    if (read_old_style(file_bytes, info, widths, bitmap) != OldStyleStatus::read)
        return std::nullopt;
    // Record 0 is taken by the spacing record, so one record fewer is left for glyphs; characters
    // beyond that are dropped.
    const std::size_t count = std::min<std::size_t>(info.char_count, MAX_RECORDS - 1);
    const std::size_t cell_stride = old_style_row_bytes(info);
    const std::size_t cell_rows = old_style_cell_height(info);
    std::vector<std::uint8_t> cell(cell_rows * cell_stride);
    std::vector<std::uint8_t> glyph;
    // The spacing record opens the body, hence the first position of 0. A spacing above
    // MAX_CANONICAL_SPACING is lowered to it.
    std::vector<std::uint8_t> body = build_spacing_record(
        LettersetForm::kws_short, std::min<int>(info.char_spacing, MAX_CANONICAL_SPACING),
        old_style_dot_height(info));
    std::vector<std::uint32_t> positions{0};
    // A letterset of no cells keeps one empty glyph record, as a letterset has two at least.
    for (std::size_t i = 0; i < std::max<std::size_t>(count, 1); ++i) {
        std::size_t rows = 0, dots = 0;
        if (i < count) {
            // The cell buffer is shared by all cells and dots are only ever added to it, so it is
            // cleared first.
            std::fill(cell.begin(), cell.end(), std::uint8_t{0});
            old_style_cell_to_rows(info, bitmap, i, cell, cell_stride);
            for (std::size_t y = 0; y < cell_rows; ++y)
                if (const std::size_t w =
                        row_dots(std::span(cell).subspan(y * cell_stride, cell_stride));
                    w != 0) {
                    // The last row with a dot sets the count: blank rows below it are dropped,
                    // those above or between are kept.
                    rows = y + 1;
                    dots = std::max(dots, w);
                }
        }
        // Rows cut to the glyph's width: a row of a byte at least.
        const std::size_t row_length = std::max<std::size_t>((dots + 7) / 8, 1);
        // A blank cell has 0 rows, so the glyph is empty and nothing is copied. Otherwise
        // row_length is at most cell_stride, as no row holds more dots than its bytes do.
        glyph.assign(rows * row_length, 0);
        for (std::size_t y = 0; y < rows; ++y)
            std::memcpy(glyph.data() + y * row_length, cell.data() + y * cell_stride, row_length);
        // Taken before the glyph is encoded, so it marks the record's start, counted from the
        // start of the body.
        positions.push_back(static_cast<std::uint32_t>(body.size()));
        (void)encode_glyph(glyph, static_cast<std::uint8_t>(rows), row_length, body);
    }
    // Can only be built now, since the form is chosen from the finished positions.
    std::vector<std::uint8_t> file =
        build_letterset_header(smallest_form_for(positions), positions);
    file.insert(file.end(), body.begin(), body.end());
    LoadResult loaded = parse_letterset(std::move(file), AcceptedForms::every_form_and_style);
    // Bytes that were a good old-style letterset still give nullopt if the loader does not accept
    // the file built from them.
    if (loaded.status != LoadStatus::loaded)
        return std::nullopt;
    return std::move(loaded.image);
}

} // namespace lscore
