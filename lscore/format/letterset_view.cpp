// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/format/letterset_view.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/old_style.hpp"
#include "lscore/format/spacing_record.hpp"

#include <algorithm>
#include <bit>
#include <span>

namespace lscore {

namespace {

// The longest row a row code can produce: codes run up to 254 bytes.
constexpr std::size_t DECODE_STRIDE = 254;

// Dots from the left edge to the rightmost dot of the row.
int row_width(std::span<const std::uint8_t> row) {
    // Trailing zero bits of the last byte that holds a dot are blank dots at the row's right. For
    // the row 0x00, 0x50 that byte is j - 1 = 1 with 4 zero bits, so the width is 8 + 8 - 4 = 12.
    for (std::size_t j = row.size(); j > 0; --j)
        if (row[j - 1] != 0)
            return static_cast<int>(8 * (j - 1)) + 8 - std::countr_zero(row[j - 1]);
    return 0;
}

// The glyph out of a decode buffer of `rows` rows of `stride` bytes, cut to its width, and
// with trim_rows to its lowest row that holds a dot.
GlyphBitmap trimmed_glyph(int code, std::span<const std::uint8_t> buffer, int rows,
                          std::size_t stride, bool trim_rows) {
    GlyphBitmap glyph;
    glyph.code = code;
    int lowest = 0;
    // Two passes are needed: the stride follows from the widest row, so no row can be copied
    // before all are measured.
    for (int y = 0; y < rows; ++y) {
        int w = row_width(buffer.subspan(static_cast<std::size_t>(y) * stride, stride));
        glyph.width = std::max(glyph.width, w);
        if (w > 0)
            lowest = y + 1;
    }
    // A new-style glyph keeps the row count its decoder returned, blank rows at the bottom
    // included. An old-style cell has 8 rows per band whatever it draws, so it ends at its lowest
    // dot, and a blank cell gets 0 rows.
    glyph.rows = trim_rows ? lowest : rows;
    // 12 dots take 2 bytes. A blank glyph gets a stride of 0 and no bits, though its row count may
    // stay above 0.
    glyph.stride = static_cast<std::size_t>(glyph.width + 7) / 8;
    glyph.bits.reserve(static_cast<std::size_t>(glyph.rows) * glyph.stride);
    for (int y = 0; y < glyph.rows; ++y) {
        // Only zero bytes are cut off here, as no row reaches past glyph.width.
        auto row = buffer.subspan(static_cast<std::size_t>(y) * stride, glyph.stride);
        glyph.bits.insert(glyph.bits.end(), row.begin(), row.end());
    }
    return glyph;
}

// Runs once the glyphs are complete. The maxima start from the view's zeros, so a view without
// glyphs keeps 0 for both.
void measure(LettersetView& view) {
    for (const GlyphBitmap& glyph : view.glyphs) {
        view.tallest = std::max(view.tallest, glyph.rows);
        view.widest = std::max(view.widest, glyph.width);
    }
}

LettersetView new_style_view(const LettersetImage& image) {
    LettersetView view;
    view.form = image.form;
    view.record_count = record_count(image);
    SpacingValues values = read_spacing_record(image);
    view.dot_height = values.dot_height;
    view.spacing = values.spacing;
    std::vector<std::uint8_t> buffer;
    // Record 0 holds the spacing values read above and gives no glyph. Record 1 is therefore
    // glyphs[0] with code 33, the order find_glyph counts on.
    for (int k = 1; k < view.record_count; ++k) {
        auto record = record_bytes(image, static_cast<std::size_t>(k));
        // Two rows more are cleared below the record's rows.
        buffer.assign((record_rows(record) + 2u) * DECODE_STRIDE, 0);
        // A "KWV" record has a spare byte after each row code, so it needs its own decoder.
        std::uint8_t rows = image.form == LettersetForm::kwv
                                ? decode_glyph_kwv_record(record, buffer, DECODE_STRIDE)
                                : decode_glyph_record(record, buffer, DECODE_STRIDE);
        view.glyphs.push_back(
            trimmed_glyph(NEW_STYLE_FIRST_CODE + k, buffer, rows, DECODE_STRIDE, false));
    }
    return view;
}

// The bitmap's length is formed in 16 bits, so with many large cells it can end before a
// cell: such a cell has no rows.
std::optional<LettersetView> old_style_view(std::span<const std::uint8_t> file_bytes) {
    // These are filled only when the read succeeds, so nothing may be taken from them before the
    // status is checked.
    OldStyleInfo info;
    std::vector<std::uint8_t> widths;
    std::vector<std::uint8_t> bitmap;
    if (read_old_style(file_bytes, info, widths, bitmap) != OldStyleStatus::read)
        return std::nullopt;
    LettersetView view;
    view.form = LettersetForm::old_style;
    // No spacing record is counted here, which is why last_record_code starts from a different
    // first code for each style.
    view.record_count = info.char_count;
    // Formed in 8 bits, as lsspacing shows and edits it.
    view.dot_height = old_style_dot_height(info);
    view.spacing = info.char_spacing;
    view.cell_width = info.cell_width;
    view.band_count = info.band_count;

    const std::size_t cell_bytes = old_style_cell_bytes(info);
    // Counts every band in full, so it can differ from dot_height, which wraps at 8 bits.
    const int rows = static_cast<int>(old_style_cell_height(info));
    const std::size_t stride = old_style_row_bytes(info);
    std::vector<std::uint8_t> buffer;
    for (int i = 0; i < info.char_count; ++i) {
        const std::size_t start = static_cast<std::size_t>(i) * cell_bytes;
        // With cells of 320 bytes and 255 characters, 81600 wraps to a bitmap of 16064 bytes: cell
        // 50 starts at 16000 and is drawn in part, cell 51 would start at 16320 and is empty. The
        // empty glyph is still added, so that a glyph's index stays its code - 33.
        if (start >= bitmap.size()) {
            view.glyphs.push_back(GlyphBitmap{OLD_STYLE_FIRST_CODE + i, 0, 0, 0, {}});
            continue;
        }
        // Cleared for each cell, because the call below only sets dots and would leave those of
        // the cell before.
        buffer.assign(static_cast<std::size_t>(rows) * stride, 0);
        old_style_cell_to_rows(info, bitmap, static_cast<std::size_t>(i), buffer, stride);
        view.glyphs.push_back(trimmed_glyph(OLD_STYLE_FIRST_CODE + i, buffer, rows, stride, true));
    }
    return view;
}

} // namespace

bool has_dot(const GlyphBitmap& glyph, int x, int y) {
    if (x < 0 || y < 0 || y >= glyph.rows || x >= glyph.width)
        return false;
    // The tests above come first because a negative x or y would turn into a huge index. Dot x =
    // 11 is in byte 1 of its row, under the mask 0x80 >> 3 = 0x10.
    const std::size_t pos =
        static_cast<std::size_t>(y) * glyph.stride + static_cast<std::size_t>(x) / 8;
    return pos < glyph.bits.size() && (glyph.bits[pos] & (0x80u >> (x % 8))) != 0;
}

int first_record_code(const LettersetView& view) {
    return view.form == LettersetForm::old_style ? OLD_STYLE_FIRST_CODE : NEW_STYLE_FIRST_CODE;
}

int last_record_code(const LettersetView& view) {
    // 95 old-style characters end at 33 + 94 = 127, as do 96 new-style records at 32 + 95. With no
    // characters the last code is one below the first, an empty range.
    return first_record_code(view) + view.record_count - 1;
}

std::optional<LettersetView> view_letterset(LoadResult loaded) {
    // Stays empty for a status other than the two below, and when the old-style reader refuses the
    // bytes.
    std::optional<LettersetView> view;
    if (loaded.status == LoadStatus::loaded)
        view = new_style_view(loaded.image);
    else if (loaded.status == LoadStatus::not_new_style)
        view = old_style_view(loaded.other_style_bytes);
    if (view)
        measure(*view);
    return view;
}

std::optional<LettersetView> view_letterset_bytes(std::vector<std::uint8_t> bytes) {
    return view_letterset(parse_letterset(std::move(bytes), AcceptedForms::every_form_and_style));
}

const GlyphBitmap* find_glyph(const LettersetView& view, int code) {
    // The space, code 32, gives -1 and so a null pointer: it has no glyph in either style. The
    // pointer returned leads into view.glyphs and is valid only as long as that vector is
    // unchanged.
    const int index = code - FIRST_GLYPH_CODE;
    if (index < 0 || static_cast<std::size_t>(index) >= view.glyphs.size())
        return nullptr;
    return &view.glyphs[static_cast<std::size_t>(index)];
}

} // namespace lscore
