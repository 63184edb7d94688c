#include "glyph_drawing.hpp"

#include "letterset_properties.hpp"

#include FT_BITMAP_H

#include <algorithm>

namespace lsfont {

namespace {

// A damaged font can draw a glyph of millions of dots; beyond this one is not looked at.
constexpr std::uint64_t MAX_DRAWN_DOTS = 1u << 24;

int ceil_pixels(FT_Pos value) {
    return static_cast<int>((value + 63) >> 6);
}

// A bitmap of any pixel mode as one byte a pixel, 1 for a dot; false for none FreeType
// converts.
bool dot_rows(FT_Library library, const FT_Bitmap& source, std::vector<std::uint8_t>& dots) {
    const std::size_t width = source.width, rows = source.rows;
    dots.assign(width * rows, 0);
    if (width == 0 || rows == 0)
        return true;
    // A damaged font can leave a glyph with a size and no pixels, or rows shorter than it.
    const std::size_t pitch =
        static_cast<std::size_t>(source.pitch < 0 ? -source.pitch : source.pitch);
    if (!source.buffer || (source.pixel_mode == FT_PIXEL_MODE_MONO && pitch * 8 < width))
        return false;
    auto row_start = [](const FT_Bitmap& b, std::size_t r) {
        const std::size_t step = static_cast<std::size_t>(b.pitch < 0 ? -b.pitch : b.pitch);
        return b.buffer + (b.pitch < 0 ? (b.rows - 1 - r) : r) * step;
    };
    if (source.pixel_mode == FT_PIXEL_MODE_MONO) {
        for (std::size_t r = 0; r < rows; ++r) {
            const unsigned char* row = row_start(source, r);
            for (std::size_t c = 0; c < width; ++c)
                dots[r * width + c] = (row[c >> 3] >> (7 - (c & 7))) & 1;
        }
        return true;
    }
    FT_Bitmap grey;
    FT_Bitmap_Init(&grey);
    if (FT_Bitmap_Convert(library, &source, &grey, 1) != 0 || grey.width != width ||
        grey.rows != rows) {
        FT_Bitmap_Done(library, &grey);
        return false;
    }
    const unsigned half = std::max(grey.num_grays, static_cast<unsigned short>(2)) / 2;
    for (std::size_t r = 0; r < rows; ++r) {
        const unsigned char* row = row_start(grey, r);
        for (std::size_t c = 0; c < width; ++c)
            dots[r * width + c] = row[c] >= half;
    }
    FT_Bitmap_Done(library, &grey);
    return true;
}

Drawn keep(const FT_GlyphSlot slot, const std::vector<std::uint8_t>& dots) {
    Drawn d;
    d.present = true;
    d.top = slot->bitmap_top;
    d.rows = static_cast<int>(slot->bitmap.rows);
    d.columns = static_cast<int>(slot->bitmap.width);
    d.ink_top = d.rows;
    d.kept_rows = std::min(d.rows, MAX_GLYPH_ROWS);
    d.dots.assign(static_cast<std::size_t>(d.kept_rows) * MAX_GLYPH_DOTS, 0);
    const long left = slot->bitmap_left;
    long leftmost = 0;
    std::size_t i = 0; // dots are in rows of d.columns
    for (int r = 0; r < d.rows; ++r)
        for (int c = 0; c < d.columns; ++c, ++i)
            if (dots[i]) {
                leftmost = std::min(leftmost, left + c);
                d.ink_top = std::min(d.ink_top, r);
            }
    // The bitmap is at most MAX_DRAWN_DOTS wide, so the shift stays far below int's range.
    d.shift = static_cast<int>(std::min<long>(-leftmost, 1 << 24));
    i = 0;
    for (int r = 0; r < d.rows; ++r) {
        for (int c = 0; c < d.columns; ++c, ++i) {
            if (!dots[i])
                continue;
            const long x = left + c + d.shift;
            d.right_reach =
                static_cast<int>(std::max<long>(d.right_reach, std::min<long>(x + 1, 1 << 26)));
            if (r >= d.kept_rows) {
                d.bottom_lost = true;
                continue;
            }
            // Left of the edge only where the shift's cap was reached.
            if (x >= 0 && x < MAX_GLYPH_DOTS)
                d.dots[static_cast<std::size_t>(r * MAX_GLYPH_DOTS + x)] = 1;
        }
    }
    return d;
}

FT_UInt glyph_index(const DrawSetup& s, int code) {
    if (s.own_codes)
        return FT_Get_Char_Index(s.face, static_cast<FT_ULong>(code));
    const std::optional<char32_t> u = unicode_of(s.page, code);
    return u ? FT_Get_Char_Index(s.face, *u) : 0;
}

} // namespace

void select_charmap(DrawSetup& setup, FT_Face face) {
    setup.face = face;
    setup.own_codes = FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0;
    if (setup.own_codes && face->num_charmaps > 0)
        (void)FT_Set_Charmap(face, face->charmaps[0]);
}

Rendering render(const DrawSetup& s) {
    Rendering out;
    out.ascent = ceil_pixels(s.face->size->metrics.ascender);
    out.descent = ceil_pixels(-s.face->size->metrics.descender);
    std::vector<std::uint8_t> dots;
    for (int code = FIRST_GLYPH_CODE; code <= LAST_GLYPH_CODE; ++code) {
        const FT_UInt index = glyph_index(s, code);
        if (index == 0 || FT_Load_Glyph(s.face, index, s.load_flags | FT_LOAD_RENDER) != 0 ||
            s.face->glyph->format != FT_GLYPH_FORMAT_BITMAP ||
            std::uint64_t{s.face->glyph->bitmap.width} * s.face->glyph->bitmap.rows >
                MAX_DRAWN_DOTS ||
            !dot_rows(s.library, s.face->glyph->bitmap, dots))
            continue;
        out.glyphs[slot_of(code)] = keep(s.face->glyph, dots);
    }
    if (const FT_UInt space = glyph_index(s, lscore::FIRST_CHAR_CODE);
        space != 0 && FT_Load_Glyph(s.face, space, s.load_flags) == 0)
        out.space_advance = static_cast<int>((s.face->glyph->advance.x + 32) >> 6);

    const bool metrics = out.ascent + out.descent > 0;
    std::optional<int> top, ink_top, bottom;
    for (const Drawn& d : out.glyphs) {
        if (!d.present || d.rows == 0)
            continue;
        top = std::max(top.value_or(d.top), d.top);
        if (d.ink_top < d.rows)
            ink_top = std::max(ink_top.value_or(d.top - d.ink_top), d.top - d.ink_top);
        bottom = std::min(bottom.value_or(d.top - d.rows), d.top - d.rows);
    }
    // An outline's ascent leaves room for characters beyond the 99 codes: the cell's top is
    // the highest dot imported. A bitmap font's cell is its designer's, blank rows included.
    if (s.outline && ink_top)
        out.top = *ink_top;
    else
        out.top = metrics ? std::max(out.ascent, top.value_or(out.ascent)) : top.value_or(0);
    // A glyph that reaches below the descent still fits: the dot height may never be less
    // than the tallest glyph.
    const int low =
        metrics ? std::min(-out.descent, bottom.value_or(-out.descent)) : bottom.value_or(0);
    out.dot_height = std::max(out.top - low, 1);
    return out;
}

} // namespace lsfont
