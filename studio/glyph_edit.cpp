// SPDX-License-Identifier: GPL-2.0-or-later
#include "glyph_edit.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/letterset.hpp"
#include "lscore/format/new_style_from_old.hpp"
#include "lscore/format/old_style.hpp"
#include "lsoldstyle/work/old_style_conversion.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace studio {

namespace {

// Applies the page's glyph edits to a letterset's bytes and gives back a whole new file or a
// reason why not. apply_glyph_edits checks every edit, then parses the file and picks the path:
// edit_new_style rebuilds the records, edit_old_style redraws cells in the unpacked bitmap. When
// the old style cannot hold an edit and the caller allows it, kwv_from_old_style begins again from
// the untouched input, converts it and edits the result. An edit that fails ends the whole call,
// so no partly edited file is returned.
std::size_t stride_of(const GlyphEdit& glyph) {
    return static_cast<std::size_t>(glyph.width + 7) / 8;
}

// Rows are padded to whole bytes with the leftmost dot in the top bit: in a glyph 12 dots wide,
// dot (10, 3) is byte 3 * 2 + 1 = 7, mask 0x20. A row below the glyph's last lies past the end of
// bits and reads as blank.
bool has_dot(const GlyphEdit& glyph, int x, int y) {
    const std::size_t pos =
        static_cast<std::size_t>(y) * stride_of(glyph) + static_cast<std::size_t>(x) / 8;
    return pos < glyph.bits.size() && (glyph.bits[pos] & (0x80 >> (x % 8))) != 0;
}

// The rightmost column and the lowest row that hold a dot, plus one; 0, 0 for a blank glyph.
std::pair<int, int> dot_extent(const GlyphEdit& glyph) {
    int width = 0, rows = 0;
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (has_dot(glyph, x, y)) {
                width = std::max(width, x + 1);
                // y only rises, so the latest row with a dot is the lowest, while the width needs
                // a maximum over the rows. Dots at (5, 0) and (2, 3) give 6 and 4.
                rows = y + 1;
            }
    return {width, rows};
}

// Gives the complaint about an edit, or nullopt when it can be used. No rows or no width is
// allowed.
std::optional<std::string> unsound(const GlyphEdit& glyph) {
    if (glyph.rows < 0 || glyph.rows > MAX_EDIT_ROWS || glyph.width < 0 ||
        glyph.width > MAX_EDIT_DOTS)
        return "code " + std::to_string(glyph.code) + ": a glyph has at most " +
               std::to_string(MAX_EDIT_ROWS) + " rows of " + std::to_string(MAX_EDIT_DOTS) +
               " dots";
    // Tested after the limits, so that no negative number reaches the size: 10 rows of 12 dots
    // must be exactly 20 bytes.
    if (glyph.bits.size() != static_cast<std::size_t>(glyph.rows) * stride_of(glyph))
        return "code " + std::to_string(glyph.code) + ": its rows are not whole";
    return std::nullopt;
}

// A refusal carries no file, only the message.
EditResult refused(std::string message) {
    return {EditStatus::refused, {}, std::move(message)};
}

EditResult edit_new_style(const lscore::LettersetImage& image, std::span<const GlyphEdit> glyphs) {
    const std::size_t n = lscore::record_count(image);
    // One slot a record, null where the record is not edited. The pointers lead into the caller's
    // glyphs, and when a code comes twice the later edit wins.
    std::vector<const GlyphEdit*> edited(n, nullptr);
    for (const GlyphEdit& glyph : glyphs) {
        const int k = glyph.code - lscore::FIRST_CHAR_CODE;
        // Record 0 is the spacing record, not a glyph, so code 32 is turned away and code 33 is
        // the first that can be edited. Slot 0 thus stays null and its bytes are copied.
        if (k < 1 || static_cast<std::size_t>(k) >= n)
            return refused("code " + std::to_string(glyph.code) +
                           " has no record in this letterset");
        edited[static_cast<std::size_t>(k)] = &glyph;
    }
    std::vector<std::uint8_t> body;
    std::vector<std::uint32_t> positions(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        // Taken before the record is appended: an edited record may change length, which shifts
        // the start of every later one.
        positions[k] = static_cast<std::uint32_t>(body.size());
        if (const GlyphEdit* glyph = edited[k]) {
            // A glyph of width 0 has a stride of 0; the encoder is given at least one byte a row.
            const std::size_t stride = std::max<std::size_t>(stride_of(*glyph), 1);
            const auto rows = static_cast<std::uint8_t>(glyph->rows);
            if (image.form == lscore::LettersetForm::kwv)
                (void)lscore::encode_glyph_kwv(glyph->bits, rows, stride, body);
            else
                (void)lscore::encode_glyph(glyph->bits, rows, stride, body);
        } else {
            // Untouched records keep their bytes, however they were coded.
            const std::size_t start = lscore::record_data(image, k);
            // A record's length is not looked up: it ends where the next begins, and the last runs
            // to the end of the body. Starts of 0, 4 and 19 in a body of 30 bytes make record 1
            // the bytes 4 to 18.
            const std::size_t end =
                k + 1 < n ? lscore::record_data(image, k + 1) : image.body.size();
            body.insert(body.end(), image.body.begin() + static_cast<long>(start),
                        image.body.begin() + static_cast<long>(end));
        }
    }
    // "KWs" offsets are 16 bits wide; a letterset that outgrows them moves to "KWS".
    const lscore::LettersetForm form = image.form == lscore::LettersetForm::kws_short
                                           ? lscore::smallest_form_for(positions)
                                           : image.form;
    // An empty header is the sign that these positions cannot be written in the chosen form.
    std::vector<std::uint8_t> file = lscore::build_letterset_header(form, positions);
    if (file.empty())
        return refused("the glyphs no longer fit in a letterset");
    file.insert(file.end(), body.begin(), body.end());
    return {EditStatus::edited, std::move(file), {}};
}

// The cells made taller, by whole bands of 8 rows, to hold `lowest` rows; the dot height
// rises with them, as it counts from the top band's rows. Each cell keeps its columns, band
// after band, with blank bands below. False when the taller bitmap would be longer than a
// length formed in 16 bits.
bool grow_bands(lscore::OldStyleInfo& info, std::vector<std::uint8_t>& bitmap, int lowest) {
    // Rounded up to whole bands: a lowest dot in row 17 needs 3. With 2 bands and a rest of 4 the
    // dot height was 12; it becomes 17, stored as 3 bands and a rest of 1.
    const int bands = (lowest + 7) / 8;
    const int dot_height = std::max(8 * (info.band_count - 1) + info.dot_height_rest, lowest);
    const std::size_t width = info.cell_width;
    const std::size_t old_cell = width * info.band_count;
    const std::size_t new_cell = width * static_cast<std::size_t>(bands);
    // Tested before anything is changed, so on false both info and bitmap are as they were.
    if (new_cell * info.char_count > lscore::OLD_STYLE_MAX_WRITTEN_BITMAP || bands > 255)
        return false;
    std::vector<std::uint8_t> grown(new_cell * info.char_count, 0);
    // Bands follow one another within a cell, so the old cell is the start of the new one. At
    // width 10, going from 2 bands to 3 moves cell 1 from byte 20 to byte 30. The second bound
    // stops at the end of a bitmap that is shorter than its cells.
    for (std::size_t i = 0; i < info.char_count; ++i)
        for (std::size_t b = 0; b < old_cell && i * old_cell + b < bitmap.size(); ++b)
            grown[i * new_cell + b] = bitmap[i * old_cell + b];
    info.band_count = static_cast<std::uint8_t>(bands);
    info.dot_height_rest = static_cast<std::uint8_t>(dot_height - 8 * (bands - 1));
    bitmap = std::move(grown);
    return true;
}

// Counts dots, not the rows an edit claims, so blank rows at the bottom do not make the cells
// grow. Without glyphs it is 0.
int lowest_dot(std::span<const GlyphEdit> glyphs) {
    int lowest = 0;
    for (const GlyphEdit& glyph : glyphs)
        lowest = std::max(lowest, dot_extent(glyph).second);
    return lowest;
}

// The glyph's cell at byte `start`: column bytes, band after band, the top row in the top
// bit. A bitmap whose length was formed in 16 bits may end inside a cell, and what lies past
// it is not stored.
void put_cell(const GlyphEdit& glyph, const lscore::OldStyleInfo& info, std::size_t start,
              std::vector<std::uint8_t>& bitmap) {
    for (int band = 0; band < info.band_count; ++band)
        for (int x = 0; x < info.cell_width; ++x) {
            const std::size_t pos = start + static_cast<std::size_t>(band) * info.cell_width +
                                    static_cast<std::size_t>(x);
            if (pos >= bitmap.size())
                continue;
            // The byte is made anew from 0 and stored whole, so dots of the earlier drawing do not
            // remain in it. Row 11 of the glyph is band 1, t = 3, bit 0x10.
            std::uint8_t column = 0;
            for (int t = 0; t < 8; ++t)
                if (has_dot(glyph, x, 8 * band + t))
                    column = static_cast<std::uint8_t>(column | (0x80 >> t));
            bitmap[pos] = column;
        }
}

EditResult edit_old_style(std::span<const std::uint8_t> bytes, std::span<const GlyphEdit> glyphs) {
    lscore::OldStyleInfo info;
    std::vector<std::uint8_t> widths, bitmap;
    // The input goes back with the unreadable status, because the caller words its message from
    // those bytes.
    if (lscore::read_old_style(bytes, info, widths, bitmap) != lscore::OldStyleStatus::read)
        return {EditStatus::unreadable, {bytes.begin(), bytes.end()}, {}};
    if (const int lowest = lowest_dot(glyphs); lowest > 8 * info.band_count)
        (void)grow_bands(info, bitmap, lowest); // when it cannot, the glyph is refused below
    // Both sizes are read after grow_bands, which may have changed the band count; taken earlier,
    // they would place cells by the old height.
    const std::size_t cell_bytes = lscore::old_style_cell_bytes(info);
    const int rows = 8 * info.band_count;
    for (const GlyphEdit& glyph : glyphs) {
        const int i = glyph.code - 33; // cell 0 draws code 33
        if (i < 0 || i >= info.char_count || static_cast<std::size_t>(i) >= widths.size())
            return refused("code " + std::to_string(glyph.code) + " has no cell in this letterset");
        // The dots decide whether the glyph fits and what width is stored, not the width of the
        // edit: blank columns on the right are dropped, and a blank glyph gets width 0.
        const auto [width, lowest] = dot_extent(glyph);
        if (width > info.cell_width || lowest > rows)
            return {EditStatus::old_style_cannot_hold,
                    {},
                    "the old style cannot hold code " + std::to_string(glyph.code) +
                        ": its cells are " + std::to_string(info.cell_width) + " dots wide and " +
                        std::to_string(rows) + " rows tall, the glyph " + std::to_string(width) +
                        " by " + std::to_string(lowest)};
        put_cell(glyph, info, static_cast<std::size_t>(i) * cell_bytes, bitmap);
        widths[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(width);
    }
    std::vector<std::uint8_t> file = lscore::build_old_style_image(info, widths, bitmap);
    // The packed length is known only once the file is built, so this limit can be hit even though
    // every glyph fitted its cell.
    if (file.size() > lscore::OLD_STYLE_MAX_FILE)
        return {EditStatus::old_style_cannot_hold,
                {},
                "the old style cannot hold the edit: packed it takes " +
                    std::to_string(file.size()) + " bytes, more than the " +
                    std::to_string(lscore::OLD_STYLE_MAX_FILE) + " it reads"};
    return {EditStatus::edited, std::move(file), {}};
}

// Takes the original old-style bytes through three steps: conversion to a new-style image, the
// same record edit as for a new-style file, then recoding as "KWV".
EditResult kwv_from_old_style(std::span<const std::uint8_t> bytes,
                              std::span<const GlyphEdit> glyphs) {
    std::optional<lscore::LettersetImage> image = lscore::new_style_from_old(bytes);
    if (!image)
        return {EditStatus::unreadable, {bytes.begin(), bytes.end()}, {}};
    EditResult edited = edit_new_style(*image, glyphs);
    if (edited.status != EditStatus::edited)
        return edited;
    // build_kwv works on a parsed image, while edit_new_style leaves plain file bytes, so those
    // are parsed again.
    lscore::LoadResult loaded =
        lscore::parse_letterset(std::move(edited.file), lscore::AcceptedForms::kws_and_kws_short);
    if (loaded.status != lscore::LoadStatus::loaded)
        return refused("the glyphs no longer fit in a letterset");
    // Working space for build_kwv, which gives header and body apart; they are joined below in
    // file order.
    std::vector<std::uint8_t> rows(lsoldstyle::ROW_BUFFER_SIZE);
    lsoldstyle::KwvLetterset kwv;
    if (!lsoldstyle::build_kwv(loaded.image, rows, kwv))
        return refused("rows too long for the \"KWV\" form");
    kwv.header.insert(kwv.header.end(), kwv.body.begin(), kwv.body.end());
    return {EditStatus::edited, std::move(kwv.header), {}};
}

} // namespace

EditResult apply_glyph_edits(std::vector<std::uint8_t> file_bytes,
                             std::span<const GlyphEdit> glyphs, bool kwv_instead) {
    // All edits are checked before the file is looked at; the functions below rely on these bounds
    // when they narrow rows to a byte or index bits.
    for (const GlyphEdit& glyph : glyphs)
        if (std::optional<std::string> problem = unsound(glyph))
            return refused(*problem);
    // Handed over without std::move, as the old-style paths and the unreadable result below still
    // need file_bytes.
    lscore::LoadResult loaded =
        lscore::parse_letterset(file_bytes, lscore::AcceptedForms::every_form_and_style);
    if (loaded.status == lscore::LoadStatus::loaded)
        return edit_new_style(loaded.image, glyphs);
    if (loaded.status != lscore::LoadStatus::not_new_style)
        return {EditStatus::unreadable, std::move(file_bytes), {}};
    EditResult edited = edit_old_style(file_bytes, glyphs);
    // Only a glyph or file too large for the old style leads here. A code without a cell is a
    // plain refusal and is returned as it is, whatever kwv_instead says.
    if (edited.status == EditStatus::old_style_cannot_hold && kwv_instead)
        return kwv_from_old_style(file_bytes, glyphs);
    return edited;
}

} // namespace studio
