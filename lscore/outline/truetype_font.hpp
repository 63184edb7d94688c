// SPDX-License-Identifier: GPL-2.0-or-later
// A TrueType font of a letterset's glyphs, dots in and the font's bytes out: exact, so that
// it renders dot for dot at the dot height in pixels per em, or traced smooth. Pure: the
// caller decodes the letterset and names the characters.
#pragma once

#include "lscore/outline/glyph_outline.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace lscore {

// Units of the font in a dot: the corner cut is one of them, and the tallest glyph (255
// rows) and the widest (320 dots) stay within TrueType's 16-bit coordinates.
inline constexpr int UNITS_PER_DOT = 64;

struct FontGlyph {
    std::string name;     // as font editors show it: "A", "Ccedilla"
    char32_t unicode = 0; // 0 for none
    DotRows dots;         // row 0 at the top of the cell
    int advance = 0;      // in dots
};

struct FontDesign {
    std::string family;            // the name programs list the font under
    std::string description;       // how the letters step, said in the name table
    int dot_height = 1;            // the em
    int top = 0;                   // rows of the cell above the baseline
    int descent = 0;               // rows of the cell below it
    bool smooth = false;           // traced curves instead of the dots' edges
    std::vector<FontGlyph> glyphs; // the space included; .notdef comes first by itself
};

// A TrueType glyph holds at most this many points and contours; a glyph of scattered dots
// (a checkerboard of 320 by 255) can have more.
inline constexpr int MAX_GLYPH_POINTS = 0xFFFF;
inline constexpr int MAX_GLYPH_CONTOURS = 0x7FFF;

struct TrueTypeFont {
    std::vector<std::uint8_t> bytes; // empty when a glyph is past the limits above
    std::string too_complex;         // the name of the first such glyph
};

// The font file. Every table carries fixed values where a time would go, so that the same
// design always gives the same bytes.
[[nodiscard]] TrueTypeFont truetype_font(const FontDesign& design);

// A glyph's outline in font units, y up, as TrueType points: for the writer and for tests.
struct FontPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool on_curve = true;
};
using FontContour = std::vector<FontPoint>;
[[nodiscard]] std::vector<FontContour> font_contours(const GlyphOutline& outline, int top);

} // namespace lscore
