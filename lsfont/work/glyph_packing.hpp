// SPDX-License-Identifier: GPL-2.0-or-later
// The drawn glyphs packed eight dots to a byte into the rows a letterset stores, hung from
// the cell's top, with what did not fit said, and the font refused where nothing usable or
// something too wide is left.
#pragma once

#include "font_import.hpp"
#include "glyph_drawing.hpp"
#include "letterset_assembly.hpp"

#include <string>
#include <vector>

namespace lsfont {

struct PackedGlyphs {
    std::vector<GlyphRows> glyphs; // records 1 on, up to the highest code the font has
    int widest = 0;                // dots
    std::string error;             // when the font is refused: why, and what to do
};

// Fills font's glyph count, missing, shifted and clipped glyphs; font.outline and
// font.own_codes are set already.
[[nodiscard]] PackedGlyphs pack_glyphs(const Rendering& rendering, const FontImportOptions& options,
                                       FontImport& font);

} // namespace lsfont
