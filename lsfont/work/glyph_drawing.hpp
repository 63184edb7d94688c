// SPDX-License-Identifier: GPL-2.0-or-later
// The glyphs of codes 33 to 131 as FreeType draws them at the size a face is set to, and the
// cell they make together.
#pragma once

#include "code_page.hpp"
#include "lscore/format/letterset.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lsfont {

inline constexpr int FIRST_GLYPH_CODE = lscore::FIRST_CHAR_CODE + 1;
inline constexpr int LAST_GLYPH_CODE = LAST_PAGE_CODE;
inline constexpr int GLYPH_CODES = LAST_GLYPH_CODE - FIRST_GLYPH_CODE + 1;

// Where the glyph of a code from FIRST_GLYPH_CODE to LAST_GLYPH_CODE is kept.
[[nodiscard]] inline std::size_t slot_of(int code) {
    return static_cast<std::size_t>(code - FIRST_GLYPH_CODE);
}

// One glyph as FreeType drew it, as it can land in a letterset: moved right by as many
// columns as its dots reach left of the pen origin (a letterset has no negative bearing),
// columns to 320 dots, rows to 255 below the glyph's top, packed as a letterset packs them.
struct Drawn {
    bool present = false;
    int top = 0;     // rows above the baseline
    int rows = 0;    // rows of the whole bitmap
    int ink_top = 0; // the bitmap's first row with a dot; rows when it has none
    int columns = 0;
    int kept_rows = 0;
    // kept_rows rows of row_bytes, eight dots to a byte, the first in the top bit, as wide as
    // the dots reach (at most MAX_GLYPH_DOTS): the rows of a letterset glyph.
    std::vector<std::uint8_t> bits;
    std::size_t row_bytes = 1;
    int shift = 0;       // columns it was moved right: its dots left of the pen origin
    int right_reach = 0; // dots from the cell's left edge to the rightmost ink, shift included
    bool bottom_lost = false;
};

struct Rendering {
    std::array<Drawn, GLYPH_CODES> glyphs;
    int ascent = 0, descent = 0;
    std::optional<int> space_advance;
    int top = 0;        // the cell's top above the baseline
    int dot_height = 0; // may exceed what a letterset holds
};

// The face being drawn and how its codes find their glyphs.
struct DrawSetup {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool outline = false;
    CodePage page = DEFAULT_CODE_PAGE;
    bool own_codes = false; // the face has no Unicode map: a code is looked up as it is,
    FontCharset charset = FontCharset::none; // or through the charset the font declares
    int declared_charset = -1;               // a Windows font's charset byte
    FT_Int32 load_flags = 0;
};

// Picks the face's character map: Unicode where it has one, else its first, own codes, read
// through the charset a Windows bitmap font declares where lsfont knows it.
void select_charmap(DrawSetup& setup, FT_Face face);

// Every glyph at the size the face is set to, and the cell they make.
[[nodiscard]] Rendering render(const DrawSetup& setup);

} // namespace lsfont
