/*
 * Converts an old-style letterset by redrawing it. Each cell is measured, its dots are copied into
 * a GlyphRows, and assemble_letterset makes a file of them, which is parsed again to give the
 * image. A cell is stored as bands of column bytes, each byte holding eight dots from the top
 * down. A failure in reading, assembling or parsing gives nullopt.
 */
#include "old_style_letterset.hpp"

#include "letterset_assembly.hpp"
#include "lscore/format/old_style.hpp"
#include "lscore/format/spacing_record.hpp"

#include <algorithm>
#include <bit>

namespace lsfont {

std::optional<lscore::LettersetImage> new_style_from_old(std::span<const std::uint8_t> file_bytes) {
    lscore::OldStyleInfo info;
    std::vector<std::uint8_t> widths, bitmap;
    if (lscore::read_old_style(file_bytes, info, widths, bitmap) != 0)
        return std::nullopt;
    const std::size_t cell_bytes = lscore::old_style_cell_bytes(info);
    // One record fewer than the limit, because the spacing record takes the first place.
    const int count = std::min<int>(info.char_count, lscore::MAX_RECORDS - 1);
    // A letterset without cells still gets one glyph, which has no rows.
    std::vector<GlyphRows> glyphs(static_cast<std::size_t>(std::max(count, 1)));
    for (int i = 0; i < count; ++i) {
        // The bitmap's length is formed in 16 bits and may end inside or before a cell: the
        // bytes it lacks hold no dot.
        auto column = [&](int band, int x) -> std::uint8_t {
            // With 3 bands of 8 columns, 24 bytes a cell, column 3 of band 1 in cell 2 is byte 48
            // + 8 + 3 = 59.
            const std::size_t pos = static_cast<std::size_t>(i) * cell_bytes +
                                    static_cast<std::size_t>(band) * info.cell_width + x;
            return pos < bitmap.size() ? bitmap[pos] : 0;
        };
        int lowest = 0, width = 0;
        for (int band = 0; band < info.band_count; ++band)
            for (int x = 0; x < info.cell_width; ++x)
                if (const std::uint8_t c = column(band, x); c != 0) {
                    // The lowest set bit is the lowest dot: 0x20 in band 1 gives 8 + 8 - 5 = 11
                    // rows, the dot being in row 10. Blank columns are left out, as they would
                    // count as rows.
                    lowest = std::max(lowest, 8 * band + 8 - std::countr_zero(c));
                    width = x + 1 > width ? x + 1 : width;
                }
        GlyphRows& glyph = glyphs[static_cast<std::size_t>(i)];
        // Needs the measures of the whole cell, hence a second pass to draw the dots.
        shape_glyph(glyph, lowest, width);
        for (int band = 0; band < info.band_count; ++band)
            for (int x = 0; x < info.cell_width; ++x)
                for (int t = 0; t < 8; ++t)
                    if (column(band, x) & (0x80 >> t))
                        set_dot(glyph, 8 * band + t, x);
    }
    // The form stays unset, so the assembly picks the smallest that fits.
    LettersetPlan plan;
    plan.spacing = std::min<int>(info.char_spacing, lscore::MAX_CANONICAL_SPACING);
    // Formed in 8 bits, as lsspacing shows and edits it.
    plan.dot_height = static_cast<std::uint8_t>(8 * (info.band_count - 1) + info.dot_height_rest);
    AssemblyResult assembled = assemble_letterset(glyphs, plan);
    if (!assembled.letterset)
        return std::nullopt;
    lscore::LoadResult loaded = lscore::parse_letterset(
        std::move(assembled.letterset->file), lscore::AcceptedForms::every_form_and_style);
    if (loaded.status != lscore::LoadStatus::loaded)
        return std::nullopt;
    // The move is needed because a member of a local is not moved on return by itself.
    return std::move(loaded.image);
}

} // namespace lsfont
