// SPDX-License-Identifier: GPL-2.0-or-later
// Glyphs changed dot by dot, put back into the letterset's own bytes: each changed glyph is
// coded anew in the letterset's form, every other record keeps its bytes.
#pragma once

#include "lscore/format/letterset.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace studio {

// A glyph as the page holds it: rows of (width + 7) / 8 bytes, 8 dots to a byte, most
// significant bit leftmost, hanging from the top of the cell.
struct GlyphEdit {
    int code = 0;
    int rows = 0;
    int width = 0;
    std::vector<std::uint8_t> bits;
};

// The most a changed glyph may take: the largest glyph the tools make.
inline constexpr int MAX_EDIT_ROWS = lscore::MAX_GLYPH_ROWS;
inline constexpr int MAX_EDIT_DOTS = static_cast<int>(lscore::MAX_ROW_DOTS);

enum class EditStatus : std::uint8_t {
    edited,
    unreadable,            // the bytes are no letterset; `file` holds them back
    refused,               // a glyph the letterset has no place for; `message` says which
    old_style_cannot_hold, // `message` says why; the "KWV" form can
};

struct EditResult {
    EditStatus status = EditStatus::refused;
    std::vector<std::uint8_t> file;
    std::string message;
};

// The letterset with the glyphs replaced. An old-style letterset stays old style when its
// cells hold every glyph; else, with `kwv_instead`, it becomes a "KWV" letterset.
[[nodiscard]] EditResult apply_glyph_edits(std::vector<std::uint8_t> file_bytes,
                                           std::span<const GlyphEdit> glyphs, bool kwv_instead);

} // namespace studio
