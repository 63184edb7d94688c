// SPDX-License-Identifier: GPL-2.0-or-later
// A letterset of any form decoded for looking at: its values and every glyph as a plain
// bitmap, made from the file's bytes alone so that it can be drawn without a console or a
// disk.
#pragma once

#include "lscore/format/letterset.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace lscore {

// Rows of `stride` bytes, 8 dots to a byte, most significant bit leftmost, trimmed to the
// glyph's width.
struct GlyphBitmap {
    int code = 0;                   // the character the glyph draws
    int rows = 0;                   // row count
    int width = 0;                  // dots from the left edge to the rightmost dot; 0 if blank
    std::size_t stride = 0;         // (width + 7) / 8
    std::vector<std::uint8_t> bits; // rows x stride bytes
};

[[nodiscard]] bool has_dot(const GlyphBitmap& glyph, int x, int y);

struct LettersetView {
    LettersetForm form = LettersetForm::kws;
    int record_count = 0; // new style: the spacing record included; old style: the characters
    int dot_height = 0;
    int spacing = 0;                 // negative for a spacing record without a dot
    int tallest = 0;                 // rows of the tallest glyph
    int widest = 0;                  // dots of the widest row
    int cell_width = 0;              // old style: columns of a character cell
    int band_count = 0;              // old style: bands of 8 rows of a character cell
    std::vector<GlyphBitmap> glyphs; // in code order, one per glyph record or cell
};

// The codes a letterset's cells stand for: record k of the new style draws code k + 32
// (record 0, the spacing record, stands for the space), cell i of the old style code i + 33.
inline constexpr int NEW_STYLE_FIRST_CODE = FIRST_CHAR_CODE;
inline constexpr int OLD_STYLE_FIRST_CODE = 33;
inline constexpr int FIRST_GLYPH_CODE = 33; // in both styles

// The first and last code that has a record or a cell: the space is the spacing record.
[[nodiscard]] int first_record_code(const LettersetView& view);
[[nodiscard]] int last_record_code(const LettersetView& view);

// nullopt when the bytes are not a letterset of any form; prints nothing.
[[nodiscard]] std::optional<LettersetView> view_letterset(LoadResult loaded);
[[nodiscard]] std::optional<LettersetView> view_letterset_bytes(std::vector<std::uint8_t> bytes);

[[nodiscard]] const GlyphBitmap* find_glyph(const LettersetView& view, int code);

} // namespace lscore
