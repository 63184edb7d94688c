// SPDX-License-Identifier: GPL-2.0-or-later
#include "glyph_packing.hpp"

#include "letterset_properties.hpp"

#include <algorithm>

namespace lsfont {

namespace {

// Turns drawn glyphs into the rows a letterset stores, or refuses the font with a reason.
// pack_glyphs walks the codes in ascending order and hands each present glyph that fits, or may be
// clipped, to pack_glyph, which hangs it from the cell top they share. What was missing, moved or
// cut is noted in the FontImport on the way. The two text builders run only after the loop, to
// fill the error a caller has to test before using the glyphs, and take their wording from
// font.outline and font.own_codes.
bool any_dot(const std::uint8_t* bytes, std::size_t count) {
    return std::any_of(bytes, bytes + count, [](std::uint8_t b) { return b != 0; });
}

// The glyph's rows from the cell's top at `cell_top`; true where dots fell below the 255
// rows a letterset glyph holds.
bool pack_glyph(const Drawn& d, int cell_top, GlyphRows& g) {
    // Blank rows from the cell's top; negative where the bitmap has blank rows above it.
    const int above = cell_top - d.top;
    // With cell_top 12, a top of 9 and 9 rows, above is 3 and the glyph gets 12 rows, the first 3
    // blank. The lower bound keeps one row for a bitmap that ends at or above the cell's top.
    const int rows = std::clamp(above + d.rows, 1, MAX_GLYPH_ROWS);
    // The copy below moves d.row_bytes at a time, so this width must give g a stride at least as
    // large; Drawn packs its bits up to the same limit.
    const int width = std::min(d.right_reach, MAX_GLYPH_DOTS);
    shape_glyph(g, d.rows == 0 ? 0 : rows, width);
    bool cut_below = d.bottom_lost;
    for (int y = 0; y < d.kept_rows; ++y) {
        const std::uint8_t* bits = d.bits.data() + static_cast<std::size_t>(y) * d.row_bytes;
        const int row = above + y;
        // Rows too low to keep are only searched for dots, so that losing blank ones is not
        // reported as a cut.
        if (row >= MAX_GLYPH_ROWS)
            cut_below = cut_below || any_dot(bits, d.row_bytes);
        else if (row >= 0 && row < g.rows)
            std::copy_n(bits, d.row_bytes,
                        g.bitmap.data() + static_cast<std::size_t>(row) * g.row_bytes);
    }
    return cut_below;
}

std::string too_wide_text(const std::vector<int>& codes, const Rendering& r,
                          const FontImportOptions& options, const FontImport& font) {
    std::string names;
    for (int code : codes)
        names += (names.empty() ? "" : ", ") +
                 describe_code(code, options.code_page, font.own_codes) + " " +
                 std::to_string(r.glyphs[slot_of(code)].right_reach);
    return "wider than the " + std::to_string(MAX_GLYPH_DOTS) +
           " dots a letterset glyph holds, in dots: " + names + ": give a smaller " +
           (font.outline ? "--size" : "font") + ", or --clip to cut them";
}

std::string nothing_usable_text(const FontImportOptions& options, const FontImport& font) {
    return font.own_codes ? "none of the codes 33 to 131 has a glyph with dots in this font"
                          : "none of the characters 33 to 131 of code page " +
                                std::string(code_page_name(options.code_page)) +
                                " has a glyph with dots in this font: try another --codepage";
}

} // namespace

PackedGlyphs pack_glyphs(const Rendering& r, const FontImportOptions& options, FontImport& font) {
    PackedGlyphs packed;
    packed.glyphs.resize(GLYPH_CODES);
    std::vector<int> too_wide;
    int highest = lscore::FIRST_CHAR_CODE;
    for (int code = FIRST_GLYPH_CODE; code <= LAST_GLYPH_CODE; ++code) {
        const Drawn& d = r.glyphs[slot_of(code)];
        if (!d.present) {
            font.missing.push_back(code);
            continue;
        }
        ++font.glyph_count;
        highest = code;
        // The code already counts as present and may be the highest; its slot stays empty, and the
        // loop goes on so that the error can name every glyph that is too wide.
        if (d.right_reach > MAX_GLYPH_DOTS && !options.clip) {
            too_wide.push_back(code);
            continue;
        }
        GlyphRows& g = packed.glyphs[slot_of(code)];
        const bool cut_below = pack_glyph(d, r.top, g);
        packed.widest = std::max(packed.widest, g.dot_width);
        if (d.shift > 0)
            font.shifted.push_back({code, d.shift});
        if (d.right_reach > MAX_GLYPH_DOTS)
            font.clipped.push_back(
                {code, std::to_string(d.right_reach) + " dots wide, cut at the " +
                           std::to_string(MAX_GLYPH_DOTS) + " a letterset glyph holds"});
        if (cut_below)
            font.clipped.push_back({code, "reaches below the " + std::to_string(MAX_GLYPH_ROWS) +
                                              " rows a letterset glyph holds"});
    }
    if (!too_wide.empty()) {
        packed.error = too_wide_text(too_wide, r, options, font);
        return packed;
    }
    // Looks at the packed rows rather than the drawn ones, so a font whose glyphs are all blank,
    // or lost their dots to the cut, is refused too.
    const bool usable =
        std::any_of(packed.glyphs.begin(), packed.glyphs.end(), [](const GlyphRows& g) {
            return std::any_of(g.bitmap.begin(), g.bitmap.end(),
                               [](std::uint8_t b) { return b != 0; });
        });
    if (!usable)
        packed.error = nothing_usable_text(options, font);
    // Index 0 is the first glyph code, one above FIRST_CHAR_CODE: a highest code of 126 keeps 94
    // entries, and no glyph at all keeps none. Missing codes below the highest stay as empty
    // entries, so later ones keep their record numbers.
    packed.glyphs.resize(static_cast<std::size_t>(highest - lscore::FIRST_CHAR_CODE));
    return packed;
}

} // namespace lsfont
