// SPDX-License-Identifier: GPL-2.0-or-later
// Which rendering of a font becomes the letterset: an outline font at the size asked for, or
// at the largest whose cell fits the rows asked for; a bitmap font at one of its strikes.
#pragma once

#include "font_import.hpp"
#include "freetype_face.hpp"
#include "glyph_drawing.hpp"

#include <optional>
#include <string>

namespace lsfont {

struct RenderingChoice {
    std::optional<Rendering> rendering;
    int size = 0;      // pixels per em
    std::string error; // when there is no rendering: why, and what to do
};

// The face is an outline font's; setup has its character map and load flags.
[[nodiscard]] RenderingChoice choose_outline_rendering(const DrawSetup& setup,
                                                       const FontImportOptions& options);

// The strike of a bitmap font, among those of every face of the file; `face` is the first,
// and is left as the face the strike is in, with setup drawing from it.
[[nodiscard]] RenderingChoice choose_strike_rendering(DrawSetup& setup, Face& face,
                                                      const FontBytes& bytes,
                                                      const FontImportOptions& options);

} // namespace lsfont
