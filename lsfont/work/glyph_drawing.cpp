// SPDX-License-Identifier: GPL-2.0-or-later
#include "glyph_drawing.hpp"

#include "letterset_properties.hpp"
#include "lscore/format/byte_words.hpp"

#include FT_BITMAP_H
#include FT_WINFONTS_H

#include <algorithm>
#include <bit>
#include <utility>

namespace lsfont {

namespace {

// A damaged font can draw a glyph of millions of dots; beyond this one is not looked at.
constexpr std::uint64_t MAX_DRAWN_DOTS = 1u << 24;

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

int ceil_pixels(FT_Pos value) {
    return static_cast<int>((value + 63) >> 6);
}

// The bitmap's row r, top first, whichever way its rows run.
const unsigned char* bitmap_row(const FT_Bitmap& b, std::size_t r) {
    const std::size_t step = static_cast<std::size_t>(b.pitch < 0 ? -b.pitch : b.pitch);
    return b.buffer + (b.pitch < 0 ? (b.rows - 1 - r) : r) * step;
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
    if (source.pixel_mode == FT_PIXEL_MODE_MONO) {
        for (std::size_t r = 0; r < rows; ++r) {
            const unsigned char* row = bitmap_row(source, r);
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
        const unsigned char* row = bitmap_row(grey, r);
        for (std::size_t c = 0; c < width; ++c)
            dots[r * width + c] = row[c] >= half;
    }
    FT_Bitmap_Done(library, &grey);
    return true;
}

// A one-bit row of a bitmap: the bytes that hold its width's dots, the last of them to be
// read through the mask of the bits within the width, and how many bytes from its start
// lie in the bitmap's buffer.
struct BitRow {
    const unsigned char* bytes;
    unsigned width;
    std::size_t count;
    unsigned last_mask;
    std::size_t readable;

    BitRow(const FT_Bitmap& b, std::size_t r)
        : bytes(bitmap_row(b, r)), width(b.width), count((b.width + 7) / 8),
          last_mask(0xFF00u >> (b.width % 8 == 0 ? 8 : b.width % 8)),
          readable(static_cast<std::size_t>(
              b.buffer + static_cast<std::size_t>(b.pitch < 0 ? -b.pitch : b.pitch) * b.rows -
              bytes)) {}
    // Byte j of the row, for j below count.
    unsigned at(std::size_t j) const { return j + 1 < count ? bytes[j] : bytes[j] & last_mask; }
};

// A row of at most 8 bytes as one word, its first byte on top: most glyphs' rows are.
std::uint64_t row_word(const BitRow& row) {
    if (row.readable >= 8 && row.width > 0) {
        const std::uint64_t within =
            row.width >= 64 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> row.width);
        return lscore::byte_words::load_word_be(row.bytes) & within;
    }
    std::uint64_t word = 0;
    for (std::size_t j = 0; j < row.count; ++j)
        word |= std::uint64_t{row.at(j)} << (56 - 8 * j);
    return word;
}

// The ink's extent in a one-bit row: its first and last column, nullopt for none.
std::optional<std::pair<int, int>> row_ink(const BitRow& row) {
    std::size_t first = 0;
    while (first < row.count && row.at(first) == 0)
        ++first;
    if (first == row.count)
        return std::nullopt;
    std::size_t last = row.count - 1;
    while (row.at(last) == 0)
        --last;
    return std::pair{
        static_cast<int>(8 * first) + std::countl_zero(static_cast<std::uint8_t>(row.at(first))),
        static_cast<int>(8 * last + 7) - std::countr_zero(static_cast<std::uint8_t>(row.at(last)))};
}

// The row moved right by `offset` columns into `out`, which is blank and `out_bytes` long:
// output byte q + j takes the last bits of source byte j - 1 and the first of byte j.
void move_row(const BitRow& row, long offset, std::uint8_t* out, std::size_t out_bytes) {
    const auto q = static_cast<std::size_t>(offset / 8);
    const int r = static_cast<int>(offset % 8);
    if (q >= out_bytes)
        return;
    const std::size_t end = std::min(row.count + 1, out_bytes - q);
    unsigned previous = 0;
    for (std::size_t j = 0; j < end; ++j) {
        const unsigned byte = j < row.count ? row.at(j) : 0;
        out[q + j] = static_cast<std::uint8_t>(((byte >> r) | (previous << (8 - r))) & 0xFF);
        previous = byte;
    }
}

// A one-bit bitmap whose rows hold its width: FreeType's own for every monochrome glyph.
bool readable_mono(const FT_Bitmap& b) {
    if (b.pixel_mode != FT_PIXEL_MODE_MONO)
        return false;
    const auto pitch = static_cast<unsigned>(b.pitch < 0 ? -b.pitch : b.pitch);
    return b.width == 0 || b.rows == 0 || (b.buffer && pitch * 8 >= b.width);
}

// Where the ink of a one-bit bitmap lies: its first and last row and its leftmost and
// rightmost column, over all rows.
struct InkExtent {
    int top = -1; // no ink
    int bottom = -1;
    int left = 0;
    int right = 0;
};

// The extent of a bitmap at most 64 dots wide, its first `kept` rows kept as words in
// `words`: the columns are those of all the rows' bits together.
InkExtent narrow_ink(const FT_Bitmap& b, std::size_t kept, std::vector<std::uint64_t>& words) {
    InkExtent ink;
    std::uint64_t any = 0;
    words.resize(std::min<std::size_t>(b.rows, kept));
    for (std::size_t r = 0; r < b.rows; ++r) {
        const std::uint64_t word = row_word(BitRow(b, r));
        if (r < words.size())
            words[r] = word;
        if (word != 0) {
            ink.top = ink.top < 0 ? static_cast<int>(r) : ink.top;
            ink.bottom = static_cast<int>(r);
            any |= word;
        }
    }
    if (any != 0) {
        ink.left = std::countl_zero(any);
        ink.right = 63 - std::countr_zero(any);
    }
    return ink;
}

InkExtent wide_ink(const FT_Bitmap& b) {
    InkExtent ink;
    for (std::size_t r = 0; r < b.rows; ++r) {
        if (auto row = row_ink(BitRow(b, r))) {
            ink.left = ink.top < 0 ? row->first : std::min(ink.left, row->first);
            ink.right = ink.top < 0 ? row->second : std::max(ink.right, row->second);
            ink.top = ink.top < 0 ? static_cast<int>(r) : ink.top;
            ink.bottom = static_cast<int>(r);
        }
    }
    return ink;
}

// A glyph FreeType drew one bit a dot, moved and cut a row at a time; nullopt where its
// dots would move left of the edge (only a damaged font's can), which keep() handles.
// `words` is room for the rows of a narrow one.
std::optional<Drawn> keep_mono(const FT_GlyphSlot slot, std::vector<std::uint64_t>& words) {
    const FT_Bitmap& b = slot->bitmap;
    Drawn d;
    d.present = true;
    d.top = slot->bitmap_top;
    d.rows = static_cast<int>(b.rows);
    d.columns = static_cast<int>(b.width);
    d.kept_rows = std::min(d.rows, MAX_GLYPH_ROWS);
    const bool narrow = b.width <= 64;
    const InkExtent ink =
        narrow ? narrow_ink(b, static_cast<std::size_t>(d.kept_rows), words) : wide_ink(b);
    d.ink_top = ink.top < 0 ? d.rows : ink.top;
    d.bottom_lost = ink.bottom >= d.kept_rows;
    const long left = slot->bitmap_left;
    const long leftmost = ink.top < 0 ? 0 : std::min(0L, left + ink.left);
    d.shift = static_cast<int>(std::min<long>(-leftmost, 1 << 24));
    const long offset = left + d.shift;
    if (offset < 0 || offset > MAX_GLYPH_DOTS)
        return std::nullopt;
    if (ink.top >= 0)
        d.right_reach = static_cast<int>(std::min<long>(left + ink.right + d.shift + 1, 1 << 26));
    const int width = std::min(d.right_reach, MAX_GLYPH_DOTS);
    d.row_bytes = static_cast<std::size_t>(std::max((width + 7) / 8, 1));
    d.bits.assign(static_cast<std::size_t>(d.kept_rows) * d.row_bytes, 0);
    // Bits past the width, in its last byte, are cut off with the columns past 320.
    const auto last_mask = static_cast<std::uint8_t>(0xFF00u >> (width % 8 == 0 ? 8 : width % 8));
    const bool as_words = narrow && d.row_bytes <= 8 && offset < 64;
    for (int r = 0; width > 0 && r < d.kept_rows; ++r) {
        std::uint8_t* out = d.bits.data() + static_cast<std::size_t>(r) * d.row_bytes;
        if (as_words) {
            const std::uint64_t moved = words[static_cast<std::size_t>(r)] >> offset;
            for (std::size_t k = 0; k < d.row_bytes; ++k)
                out[k] = static_cast<std::uint8_t>(moved >> (56 - 8 * k));
        } else {
            move_row(BitRow(b, static_cast<std::size_t>(r)), offset, out, d.row_bytes);
        }
        out[d.row_bytes - 1] &= last_mask;
    }
    return d;
}

// The glyph of the slot, its dots (one byte each, in rows of the bitmap's width) moved and
// packed; `row` is room for one row of them.
Drawn keep(const FT_GlyphSlot slot, const std::vector<std::uint8_t>& dots,
           std::vector<std::uint8_t>& row) {
    Drawn d;
    d.present = true;
    d.top = slot->bitmap_top;
    d.rows = static_cast<int>(slot->bitmap.rows);
    d.columns = static_cast<int>(slot->bitmap.width);
    d.ink_top = d.rows;
    d.kept_rows = std::min(d.rows, MAX_GLYPH_ROWS);
    const long left = slot->bitmap_left;
    long leftmost = 0;
    std::optional<long> rightmost;
    std::size_t i = 0; // dots are in rows of d.columns
    for (int r = 0; r < d.rows; ++r)
        for (int c = 0; c < d.columns; ++c, ++i)
            if (dots[i]) {
                leftmost = std::min(leftmost, left + c);
                rightmost = std::max(rightmost.value_or(left + c), left + c);
                d.ink_top = std::min(d.ink_top, r);
                d.bottom_lost = d.bottom_lost || r >= d.kept_rows;
            }
    // The bitmap is at most MAX_DRAWN_DOTS wide, so the shift stays far below int's range.
    d.shift = static_cast<int>(std::min<long>(-leftmost, 1 << 24));
    if (rightmost)
        d.right_reach = static_cast<int>(std::min<long>(*rightmost + d.shift + 1, 1 << 26));
    // Rows only as wide as the dots reach: most glyphs are far narrower than 320 dots.
    const int width = std::min(d.right_reach, MAX_GLYPH_DOTS);
    d.row_bytes = static_cast<std::size_t>(std::max((width + 7) / 8, 1));
    d.bits.assign(static_cast<std::size_t>(d.kept_rows) * d.row_bytes, 0);
    row.assign(static_cast<std::size_t>(width), 0);
    i = 0;
    for (int r = 0; r < d.kept_rows; ++r) {
        std::fill(row.begin(), row.end(), 0);
        for (int c = 0; c < d.columns; ++c, ++i) {
            const long x = left + c + d.shift;
            // Left of the edge only where the shift's cap was reached.
            if (dots[i] && x >= 0 && x < width)
                row[static_cast<std::size_t>(x)] = 1;
        }
        pack_row(row.data(), width, d.bits.data() + static_cast<std::size_t>(r) * d.row_bytes);
    }
    return d;
}

FT_UInt glyph_index(const DrawSetup& s, int code) {
    if (s.own_codes && s.charset == FontCharset::none)
        return FT_Get_Char_Index(s.face, static_cast<FT_ULong>(code));
    const std::optional<char32_t> u = unicode_of(s.page, code);
    if (!u)
        return 0;
    if (!s.own_codes)
        return FT_Get_Char_Index(s.face, *u);
    const std::optional<int> font_code = charset_code_of(s.charset, *u);
    return font_code ? FT_Get_Char_Index(s.face, static_cast<FT_ULong>(*font_code)) : 0;
}

} // namespace

void select_charmap(DrawSetup& setup, FT_Face face) {
    setup.face = face;
    setup.own_codes = FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0;
    if (setup.own_codes && face->num_charmaps > 0)
        (void)FT_Set_Charmap(face, face->charmaps[0]);
    setup.charset = FontCharset::none;
    setup.declared_charset = -1;
    if (FT_WinFNT_HeaderRec header; setup.own_codes && FT_Get_WinFNT_Header(face, &header) == 0) {
        setup.declared_charset = header.charset;
        setup.charset = font_charset_of_windows(header.charset);
    }
}

Rendering render(const DrawSetup& s) {
    Rendering out;
    out.ascent = ceil_pixels(s.face->size->metrics.ascender);
    out.descent = ceil_pixels(-s.face->size->metrics.descender);
    std::vector<std::uint8_t> dots, row;
    std::vector<std::uint64_t> words;
    for (int code = FIRST_GLYPH_CODE; code <= LAST_GLYPH_CODE; ++code) {
        const FT_UInt index = glyph_index(s, code);
        if (index == 0 || FT_Load_Glyph(s.face, index, s.load_flags | FT_LOAD_RENDER) != 0 ||
            s.face->glyph->format != FT_GLYPH_FORMAT_BITMAP ||
            std::uint64_t{s.face->glyph->bitmap.width} * s.face->glyph->bitmap.rows >
                MAX_DRAWN_DOTS)
            continue;
        std::optional<Drawn> drawn;
        if (readable_mono(s.face->glyph->bitmap))
            drawn = keep_mono(s.face->glyph, words);
        if (!drawn && dot_rows(s.library, s.face->glyph->bitmap, dots))
            drawn = keep(s.face->glyph, dots, row);
        if (drawn)
            out.glyphs[slot_of(code)] = std::move(*drawn);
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
