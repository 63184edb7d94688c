#include "glyph_packing.hpp"

#include "letterset_properties.hpp"
#include "lscore/format/byte_words.hpp"

#include <algorithm>

namespace lsfont {

namespace {

bool any_dot(const std::uint8_t* dots, int width) {
    return std::any_of(dots, dots + width, [](std::uint8_t dot) { return dot != 0; });
}

// One row of one-byte dots, eight to a byte, the first dot in the top bit.
void pack_row(const std::uint8_t* dots, int width, std::uint8_t* out) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        // Dots are 0 or 1: the product gathers the low bits of eight bytes, the first dot in
        // the top bit, with no two of them meeting.
        const std::uint64_t eight =
            lscore::byte_words::load_word(dots + x) & lscore::byte_words::EVERY_BYTE;
        if (eight != 0)
            out[x >> 3] = static_cast<std::uint8_t>(eight * 0x8040201008040201u >> 56);
    }
    for (; x < width; ++x)
        if (dots[x] != 0)
            out[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
}

// The glyph's rows from the cell's top at `cell_top`; true where dots fell below the 255
// rows a letterset glyph holds.
bool pack_glyph(const Drawn& d, int cell_top, GlyphRows& g) {
    // Blank rows from the cell's top; negative where the bitmap has blank rows above it.
    const int above = cell_top - d.top;
    const int rows = std::clamp(above + d.rows, 1, MAX_GLYPH_ROWS);
    const int width = std::min(d.right_reach, MAX_GLYPH_DOTS);
    shape_glyph(g, d.rows == 0 ? 0 : rows, width);
    bool cut_below = d.bottom_lost;
    for (int y = 0; y < d.kept_rows; ++y) {
        const std::uint8_t* dots = d.dots.data() + static_cast<std::size_t>(y) * MAX_GLYPH_DOTS;
        const int row = above + y;
        if (row >= MAX_GLYPH_ROWS)
            cut_below = cut_below || any_dot(dots, width);
        else if (row >= 0 && row < g.rows)
            pack_row(dots, width, g.bitmap.data() + static_cast<std::size_t>(row) * g.row_bytes);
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
    const bool usable =
        std::any_of(packed.glyphs.begin(), packed.glyphs.end(), [](const GlyphRows& g) {
            return std::any_of(g.bitmap.begin(), g.bitmap.end(),
                               [](std::uint8_t b) { return b != 0; });
        });
    if (!usable)
        packed.error = nothing_usable_text(options, font);
    packed.glyphs.resize(static_cast<std::size_t>(highest - lscore::FIRST_CHAR_CODE));
    return packed;
}

} // namespace lsfont
