// SPDX-License-Identifier: GPL-2.0-or-later
#include "lsoldstyle/work/old_style_assembly.hpp"

#include "lscore/format/byte_words.hpp"
#include "lscore/format/glyph_codec.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace lsoldstyle {

namespace {

// Transposes the 8 x 8 dots of a word whose byte i (counted from the top) is row i, leftmost
// dot in its top bit: byte j of the result is column j, the top row in its top bit.
constexpr std::uint64_t transpose_dots(std::uint64_t x) {
    std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AA;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCC;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0;
    x ^= t ^ (t << 28);
    return x;
}

// Writes the column bytes of an 8 x 8 block of dots (byte k from the top is row k, leftmost
// dot in its top bit) at byte `out` of the cell, as far as the cell reaches; returns the used
// width of the band up to this block, block x, in dots, or 0 for a blank block.
int put_block(std::uint64_t dots, std::size_t x, std::size_t out, std::span<std::uint8_t> cell) {
    // Most blocks of a cell are blank: no dots to turn.
    if (dots != 0)
        dots = transpose_dots(dots);
    if (cell.size() >= 8 && out <= cell.size() - 8) {
        lscore::byte_words::store_word_be(cell.data() + out, dots);
    } else {
        for (std::size_t j = 0; j < 8 && out + j < cell.size(); ++j)
            cell[out + j] = static_cast<std::uint8_t>(dots >> (56 - 8 * j));
    }
    // The lowest non-zero byte is the rightmost column with a dot.
    return dots == 0 ? 0 : static_cast<int>(8 * x + 8) - std::countr_zero(dots) / 8;
}

} // namespace

int pack_glyph_words(std::span<const std::uint64_t> rows, std::size_t row_length, std::size_t bands,
                     std::span<std::uint8_t> cell) {
    int used = 0;
    for (std::size_t b = 0; b < bands; ++b) {
        std::array<std::uint64_t, 8> band{};
        for (std::size_t k = 0; k < 8 && 8 * b + k < rows.size(); ++k)
            band[k] = rows[8 * b + k];
        for (std::size_t x = 0; x < row_length; ++x) {
            std::uint64_t dots = 0;
            for (std::size_t k = 0; k < 8; ++k)
                dots |= ((band[k] >> (8 * x)) & 0xFF) << (56 - 8 * k);
            used = std::max(used, put_block(dots, x, b * 8 * row_length + 8 * x, cell));
        }
    }
    return used;
}

int pack_glyph(std::span<const std::uint8_t> rows, std::size_t row_length, std::size_t bands,
               std::span<std::uint8_t> cell) {
    // Eight columns at a time: byte x of the band's eight rows turned into their column bytes.
    const std::size_t columns = 8 * row_length;
    int used = 0;
    for (std::size_t b = 0; b < bands; ++b) {
        const std::size_t top = 8 * b * row_length;
        const bool band_inside = rows.size() >= top && (rows.size() - top) / 8 >= row_length;
        for (std::size_t x = 0; x < row_length; ++x) {
            std::uint64_t dots = 0;
            if (band_inside) {
                for (std::size_t k = 0; k < 8; ++k)
                    dots |= std::uint64_t{rows[top + k * row_length + x]} << (56 - 8 * k);
            } else {
                for (std::size_t k = 0; k < 8; ++k) {
                    const std::size_t pos = top + k * row_length + x;
                    const std::uint8_t byte = pos < rows.size() ? rows[pos] : 0;
                    dots |= std::uint64_t{byte} << (56 - 8 * k);
                }
            }
            used = std::max(used, put_block(dots, x, b * columns + 8 * x, cell));
        }
    }
    return used;
}

namespace {

// Decodes record k into the buffer for `rows` rows of `stride` bytes. The decoder clears the
// record's own rows and the two below them; the rows below those, up to rows + 2, are cleared
// here, as packing reads whole bands.
std::uint8_t decode_into(const lscore::LettersetImage& image, std::size_t k,
                         std::vector<std::uint8_t>& buffer, std::size_t rows, std::size_t stride) {
    const std::size_t needed = (rows + 2) * stride;
    if (buffer.size() < needed)
        buffer.resize(needed);
    const std::size_t cleared = std::min((lscore::record_rows(image, k) + 2u) * stride, needed);
    std::fill(buffer.begin() + static_cast<long>(cleared),
              buffer.begin() + static_cast<long>(needed), 0);
    return lscore::decode_glyph(image, k, buffer, stride);
}

// The used width of the spacing record's cell. The record is measured with a row length that
// also holds its own widest row, so that a spacing beyond the glyphs' width survives.
int spacing_width(const lscore::LettersetImage& image, std::size_t row_length,
                  std::vector<std::uint8_t>& rows) {
    std::uint8_t spacing_rows = 0, spacing_widest = 0;
    lscore::measure_glyph_record(lscore::record_bytes(image, 0), spacing_rows, spacing_widest);
    const std::size_t spacing_stride = std::max<std::size_t>(row_length, spacing_widest);
    const std::uint8_t dot_height = lscore::record_rows(image, 0);
    const std::size_t spacing_bands = band_count_for(dot_height);
    (void)decode_into(image, 0, rows, std::max<std::size_t>(8 * spacing_bands, dot_height),
                      spacing_stride);
    std::vector<std::uint8_t> scratch(spacing_bands * 8 * spacing_stride);
    return pack_glyph(rows, spacing_stride, spacing_bands, scratch);
}

// Packs every character into a cell of `bands` bands of 8 x row_length columns and notes
// its used width; returns the widest used.
int pack_cells(const lscore::LettersetImage& image, std::uint8_t tallest, std::size_t row_length,
               std::size_t bands, std::vector<std::uint8_t>& rows, OldStyleLetterset& out,
               const WordGlyphs* words) {
    const std::size_t chars = lscore::record_count(image) - 1;
    const std::size_t cell = 8 * row_length * bands;
    out.bitmap.assign(cell * chars, 0);
    out.width_table.assign(chars, 0);
    int widest_used = 0;
    for (std::size_t i = 0; i < chars; ++i) {
        const std::span<std::uint8_t> glyph_cell = std::span(out.bitmap).subspan(i * cell, cell);
        int used = 0;
        if (words) {
            used = pack_glyph_words(words->glyph(i), row_length, bands, glyph_cell);
        } else {
            (void)decode_into(image, i + 1, rows, std::max<std::size_t>(8 * bands, tallest),
                              row_length);
            used = pack_glyph(rows, row_length, bands, glyph_cell);
        }
        out.width_table[i] = static_cast<std::uint8_t>(used);
        widest_used = std::max(widest_used, used);
    }
    return widest_used;
}

// Cuts every band of `columns` bytes down to its first `width`.
void narrow_bands(std::vector<std::uint8_t>& bitmap, std::size_t band_total, std::size_t columns,
                  std::size_t width) {
    // Each band after the first moves down to its place, which begins before the band
    // does: std::copy forwards. The first is in place.
    std::uint8_t* const data = bitmap.data();
    for (std::size_t band = 1; band < band_total; ++band)
        std::copy(data + band * columns, data + band * columns + width, data + band * width);
    bitmap.resize(band_total * width);
}

} // namespace

void assemble_old_style(const lscore::LettersetImage& image, std::uint8_t tallest,
                        std::uint8_t widest, std::vector<std::uint8_t>& rows,
                        OldStyleLetterset& out, const WordGlyphs* words) {
    const std::size_t chars = lscore::record_count(image) - 1;
    // Without a row at all the cell would have no band, and a file without a cell byte is
    // one the reader refuses; one blank band keeps it readable.
    const std::size_t bands = std::max<std::size_t>(band_count_for(tallest), 1);
    const std::size_t row_length = std::max<std::size_t>(widest, 1);
    const std::size_t columns = 8 * row_length;

    lscore::OldStyleInfo& info = out.info;
    info.band_count = static_cast<std::uint8_t>(bands);
    out.spacing = spacing_width(image, row_length, rows) - 1;
    info.char_spacing = static_cast<std::uint8_t>(out.spacing);
    const std::uint8_t dot_height = lscore::record_rows(image, 0);
    int rest = lscore::old_style_dot_height_rest(dot_height, static_cast<std::uint8_t>(bands));
    info.dot_height_rest = static_cast<std::uint8_t>(std::min(rest, 128));
    info.char_count = static_cast<std::uint8_t>(chars);

    const int widest_used = pack_cells(image, tallest, row_length, bands, rows, out, words);
    // Cells as wide as the widest character; at least one column, so that a letterset
    // without a dot still makes a readable file.
    const auto width = static_cast<std::size_t>(std::max(widest_used, 1));
    if (width < columns)
        narrow_bands(out.bitmap, chars * bands, columns, width);
    info.cell_width = static_cast<std::uint8_t>(std::min(width, columns));
}

} // namespace lsoldstyle
