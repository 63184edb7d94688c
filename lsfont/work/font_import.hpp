// SPDX-License-Identifier: GPL-2.0-or-later
// A font that FreeType reads (TrueType and OpenType outlines, PCF also gzip-compressed,
// BDF, Windows FNT/FON, the bitmap strikes of OTB fonts) turned into a new-style letterset.
//
// Outline fonts are rendered 1-bit at a size in pixels per em, hinted for monochrome unless
// hinting is turned off; bitmap fonts give the strike of that size, every dot as it is.
// Codes 33 to 131 take their characters through a code page. The cell comes from the
// glyphs imported, never from the whole font's box. For an outline font its top is the
// highest dot of those glyphs (the ascent leaves room for accents beyond the 99 codes); for
// a bitmap font it is the font's ascent, or the highest glyph's top where one rises above
// it. The dot height reaches from the top down to the font's descent, or to the lowest
// glyph row below it. Each glyph keeps its place against the pen origin, which is the
// cell's left edge, except that a glyph whose dots reach left of the origin is moved right
// by those columns, since a letterset has no negative bearing: no dot is lost. A glyph's
// row count runs from the cell's top to its lowest row, its width to its rightmost dot; a
// glyph wider than a letterset holds refuses the font unless clipping is asked for. The
// character spacing is the space's advance less one. A letterset has no baseline, no
// advance of its own for each glyph and no kerning, so those are lost.
//
// BDF fonts that lsfont wrote (they carry LETTERSET_FORM) go to the project's own reader
// instead (bdf_import), which keeps what FreeType does not hand over: the form, the spacing
// record, every blank row.
#pragma once

#include "code_page.hpp"
#include "font_bytes.hpp"
#include "letterset_assembly.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lsfont {

inline constexpr int MAX_PIXEL_SIZE = 2000; // far beyond a glyph of 255 rows and 320 dots
// Faces of a collection looked at for bitmap strikes (a Windows FON holds one per size).
inline constexpr long MAX_FACES = 64;

struct FontImportOptions {
    std::optional<int> size;       // pixels per em
    std::optional<int> dot_height; // the largest size whose cell fits this many rows
    CodePage code_page = DEFAULT_CODE_PAGE;
    std::optional<int> spacing;
    bool hinting = true;
    std::optional<lscore::LettersetForm> form;
    // Cut glyphs wider than a letterset holds instead of refusing the font.
    bool clip = false;
};

struct ClippedGlyph {
    int code = 0;
    std::string why; // "331 dots wide, cut at the 320 a letterset glyph holds"
};

// A glyph moved right by the columns its dots reach left of the pen origin.
struct ShiftedGlyph {
    int code = 0;
    int columns = 0;
};

struct FontImport {
    ImportedLetterset letterset;
    bool own_bdf = false; // read by the project's own reader: a BDF font lsfont wrote
    bool outline = false;
    int size = 0;                      // pixels per em
    int glyph_count = 0;               // codes 33 to 131 the font has
    std::vector<int> missing;          // codes 33 to 131 the font lacks
    std::vector<ClippedGlyph> clipped; // only with FontImportOptions::clip
    std::vector<ShiftedGlyph> shifted;
    std::string spacing_from; // how the character spacing was chosen, when it was not given
    bool own_codes = false;   // no Unicode map in the font: its own codes were taken
    FontCharset charset = FontCharset::none; // no Unicode map: its codes read through this
    int declared_charset = -1;               // a Windows font's charset byte
};

struct FontImportResult {
    std::optional<FontImport> font;
    std::string error; // when there is none: why, and what to do
};

[[nodiscard]] FontImportResult import_font_file(const FontBytes& bytes,
                                                const FontImportOptions& options);
[[nodiscard]] FontImportResult import_font_file(std::span<const std::uint8_t> bytes,
                                                const FontImportOptions& options);

} // namespace lsfont
