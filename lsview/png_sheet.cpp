/*
 * Draws a letterset as a grid of glyph cells and writes it as a greyscale PNG. layout_sheet
 * derives the cell size, the first code and the pixel size that sheet_fits holds against the
 * limits. sheet_row paints a single pixel row from view and layout alone, so rows do not depend on
 * each other. write_grey_png gathers the rows of such a callback in one buffer and runs the stb
 * encoder over it. The encoder's output reaches the replacement file through write_to_file, and
 * the file is committed only when encoding and writing both succeeded.
 */
#include "png_sheet.hpp"

#include "lscore/host/host_file.hpp"

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

// The one home of the encoder's code; it writes through the callback only.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace lsview {

SheetLayout layout_sheet(const LettersetView& view, int scale) {
    SheetLayout layout;
    layout.scale = std::clamp(scale, MIN_SCALE, MAX_SCALE);
    // Spacing counts from 0, so 7 means 8 columns. A glyph wider or taller than the letterset's
    // own values enlarges every cell, which keeps the grid regular.
    layout.cell_columns = std::max({view.spacing + 1, view.widest, 1});
    layout.cell_rows = std::max({view.dot_height, view.tallest, 1});
    const int first = first_record_code(view);
    const int last = std::max(last_record_code(view), first);
    // Rounded down to a multiple of SHEET_COLUMNS, so a column holds codes with the same
    // remainder; places before the first record are drawn as absent.
    layout.first_code = first / SHEET_COLUMNS * SHEET_COLUMNS;
    layout.grid_rows = last / SHEET_COLUMNS - first / SHEET_COLUMNS + 1;
    const auto s = static_cast<std::uint64_t>(layout.scale);
    layout.width = SHEET_COLUMNS * (static_cast<std::uint64_t>(layout.cell_columns) * s + 1) + 1;
    layout.height = static_cast<std::uint64_t>(layout.grid_rows) * (layout.cell_rows * s + 1) + 1;
    return layout;
}

bool sheet_fits(const SheetLayout& layout) {
    return layout.width <= MAX_SHEET_SIDE && layout.height <= MAX_SHEET_SIDE &&
           layout.width * layout.height <= MAX_SHEET_PIXELS;
}

void sheet_row(const LettersetView& view, const SheetLayout& layout, std::uint64_t y,
               std::span<std::uint8_t> row) {
    const auto width = static_cast<std::size_t>(std::min<std::uint64_t>(layout.width, row.size()));
    const auto s = static_cast<std::uint64_t>(layout.scale);
    const std::uint64_t pitch_y = layout.cell_rows * s + 1;
    std::fill_n(row.begin(), width, SHADE_GRID);
    // Row 0 of each pitch is a grid line and stays as filled above. The second test covers the
    // bottom line and any y past it.
    if (y % pitch_y == 0 || y >= layout.height - 1)
        return;
    const auto grid_row = static_cast<int>(y / pitch_y);
    // Takes off the grid line, then scales down to a dot row: at scale 3 with 4 cell rows the
    // pitch is 13, so y = 18 gives (5 - 1) / 3 = 1.
    const auto dy = static_cast<int>((y % pitch_y - 1) / s);
    const std::size_t pitch_x = static_cast<std::size_t>(layout.cell_columns) * s + 1;
    for (int c = 0; c < SHEET_COLUMNS; ++c) {
        const int code = layout.first_code + grid_row * SHEET_COLUMNS + c;
        // Kept apart from glyph, because the spacing record's code lies in the range yet has no
        // glyph: its cell is drawn as blank paper, not as absent.
        const bool present = code >= first_record_code(view) && code <= last_record_code(view);
        const GlyphBitmap* glyph = find_glyph(view, code); // none for the spacing record
        for (int dx = 0; dx < layout.cell_columns; ++dx) {
            std::uint8_t shade = SHADE_ABSENT;
            if (present && glyph && has_dot(*glyph, dx, dy))
                shade = SHADE_DOT;
            else if (present)
                shade = dx <= view.spacing && dy < view.dot_height ? SHADE_PAPER : SHADE_BEYOND;
            const std::size_t x0 = c * pitch_x + 1 + dx * s;
            for (std::size_t x = x0; x < x0 + s && x < width; ++x)
                row[x] = shade;
        }
    }
}

namespace {

struct PngSink {
    lscore::ReplacementFile* file = nullptr;
    bool ok = true;
};

void write_to_file(void* context, void* data, int length) {
    auto* sink = static_cast<PngSink*>(context);
    // Once a write has failed, ok stays false and the && skips further writes. The callback
    // returns nothing, so the caller must read ok after encoding.
    sink->ok = sink->ok && sink->file->write({static_cast<const std::uint8_t*>(data),
                                              static_cast<std::size_t>(length)});
}

} // namespace

SheetStatus write_sheet_png(const std::string& path, const LettersetView& view,
                            const SheetLayout& layout) {
    if (!sheet_fits(layout))
        return SheetStatus::too_big;
    return write_grey_png(
        path, layout.width, layout.height,
        [&](std::uint64_t y, std::span<std::uint8_t> row) { sheet_row(view, layout, y, row); });
}

SheetStatus write_grey_png(const std::string& path, std::uint64_t width, std::uint64_t height,
                           const RowFiller& row_of) {
    // The encoder takes the picture whole and counts its bytes in an int.
    if (width == 0 || height == 0 || width > MAX_SHEET_SIDE || height > MAX_SHEET_SIDE ||
        width * height > MAX_SHEET_PIXELS)
        return SheetStatus::too_big;
    std::vector<std::uint8_t> pixels;
    try {
        pixels.resize(static_cast<std::size_t>(width * height));
    } catch (const std::bad_alloc&) {
        return SheetStatus::out_of_memory;
    }
    const auto row_size = static_cast<std::size_t>(width);
    // Rows lie end to end without padding, which is why the encoder is given the width as its
    // stride.
    for (std::uint64_t y = 0; y < height; ++y)
        row_of(y, std::span(pixels).subspan(static_cast<std::size_t>(y) * row_size, row_size));
    // Created after the pixels are ready, so that a sheet too big or too little memory for them
    // leaves the disk untouched.
    std::optional<lscore::ReplacementFile> file = lscore::create_replacement_file(path);
    if (!file)
        return SheetStatus::cannot_create;
    PngSink sink{&*file};
    const int encoded =
        stbi_write_png_to_func(write_to_file, &sink, static_cast<int>(width),
                               static_cast<int>(height), 1, pixels.data(), static_cast<int>(width));
    if (encoded == 0 || !sink.ok) {
        file->discard();
        // The encoder fails by itself only where it gets no memory for its buffers.
        return sink.ok ? SheetStatus::out_of_memory : SheetStatus::write_failed;
    }
    switch (file->commit()) {
    case lscore::CommitStatus::done:
        return SheetStatus::written;
    case lscore::CommitStatus::cannot_replace:
        return SheetStatus::cannot_create;
    case lscore::CommitStatus::write_failed:
    case lscore::CommitStatus::changed: // asked only with a stamp, which a sheet has not
        break;
    }
    return SheetStatus::write_failed;
}

} // namespace lsview
