#include "old_style_assembly.hpp"

#include "lscore/glyph_codec.hpp"

#include <algorithm>

namespace lsoldstyle {

int pack_glyph(std::span<const std::uint8_t> rows, std::size_t row_length, std::size_t bands,
               std::span<std::uint8_t> cell) {
    const std::size_t columns = 8 * row_length;
    int used = 0;
    for (std::size_t b = 0; b < bands; ++b) {
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t byte = c >> 3;
            const auto mask = static_cast<std::uint8_t>(0x80 >> (c & 7));
            std::uint8_t column = 0;
            for (std::size_t k = 0; k < 8; ++k) {
                std::size_t pos = (8 * b + k) * row_length + byte;
                if (pos < rows.size() && (rows[pos] & mask))
                    column |= static_cast<std::uint8_t>(0x80 >> k);
            }
            std::size_t out = b * columns + c;
            if (out < cell.size())
                cell[out] = column;
            if (column != 0)
                used = std::max(used, static_cast<int>(c) + 1);
        }
    }
    return used;
}

namespace {

// Clears the buffer for `rows` rows of `stride` bytes (and the two below them that the
// decoder also clears) and decodes record k into it.
std::uint8_t decode_into(const lscore::LettersetImage& image, std::size_t k,
                         std::vector<std::uint8_t>& buffer, std::size_t rows, std::size_t stride) {
    std::size_t needed = (rows + 2) * stride;
    if (buffer.size() < needed)
        buffer.resize(needed);
    std::fill(buffer.begin(), buffer.begin() + static_cast<long>(needed), 0);
    return lscore::decode_glyph(image, k, buffer, stride);
}

} // namespace

void assemble_old_style(const lscore::LettersetImage& image, std::uint8_t tallest,
                        std::uint8_t widest, std::vector<std::uint8_t>& rows,
                        OldStyleLetterset& out) {
    const std::size_t n = lscore::record_count(image);
    const std::size_t chars = n - 1;
    // Without a row at all the cell would have no band, and a file without a cell byte is
    // one the reader refuses; one blank band keeps it readable.
    const std::size_t bands = std::max<std::size_t>(band_count_for(tallest), 1);
    const std::size_t row_length = std::max<std::size_t>(widest, 1);
    const std::size_t columns = 8 * row_length;

    // The spacing record is measured with a row length that also holds its own widest row,
    // so that a spacing beyond the glyphs' width survives.
    std::uint8_t spacing_rows = 0, spacing_widest = 0;
    lscore::measure_glyph_record(lscore::record_bytes(image, 0), spacing_rows, spacing_widest);
    const std::size_t spacing_stride = std::max<std::size_t>(row_length, spacing_widest);
    const std::uint8_t dot_height =
        lscore::record_bytes(image, 0).empty() ? 0 : lscore::record_bytes(image, 0)[0];
    const std::size_t spacing_bands = band_count_for(dot_height);
    (void)decode_into(image, 0, rows, std::max<std::size_t>(8 * spacing_bands, dot_height),
                      spacing_stride);
    std::vector<std::uint8_t> scratch(spacing_bands * 8 * spacing_stride);
    const int spacing_width = pack_glyph(rows, spacing_stride, spacing_bands, scratch);

    lscore::OldStyleInfo& info = out.info;
    info.band_count = static_cast<std::uint8_t>(bands);
    info.char_spacing = static_cast<std::uint8_t>(spacing_width - 1);
    int rest = lscore::old_style_dot_height_rest(dot_height, static_cast<std::uint8_t>(bands));
    info.dot_height_rest = static_cast<std::uint8_t>(std::min(rest, 128));
    info.char_count = static_cast<std::uint8_t>(chars);

    const std::size_t cell = columns * bands;
    out.bitmap.assign(cell * chars, 0);
    out.width_table.assign(chars, 0);
    int widest_used = 0;
    for (std::size_t i = 0; i < chars; ++i) {
        (void)decode_into(image, i + 1, rows, std::max<std::size_t>(8 * bands, tallest),
                          row_length);
        int used = pack_glyph(rows, row_length, bands,
                              std::span<std::uint8_t>(out.bitmap).subspan(i * cell, cell));
        out.width_table[i] = static_cast<std::uint8_t>(used);
        widest_used = std::max(widest_used, used);
    }

    // Cells as wide as the widest character; at least one column, so that a letterset
    // without a dot still makes a readable file.
    const std::size_t width = std::max(widest_used, 1);
    if (width < columns) {
        std::size_t to = 0;
        for (std::size_t band = 0; band < chars * bands; ++band)
            for (std::size_t c = 0; c < width; ++c)
                out.bitmap[to++] = out.bitmap[band * columns + c];
        out.bitmap.resize(to);
    }
    info.cell_width = static_cast<std::uint8_t>(std::min(width, columns));
}

} // namespace lsoldstyle
