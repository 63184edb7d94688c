// SPDX-License-Identifier: GPL-2.0-or-later
// Glyph rows put together as a new-style letterset file, for every import.
#pragma once

#include "lscore/format/letterset.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lsfont {

// One glyph as it hangs from the top of the letterset's cell.
struct GlyphRows {
    int rows = 0;              // row count, blank rows above its dots included
    std::size_t row_bytes = 1; // stride of bitmap
    int dot_width = 0;         // up to the rightmost dot
    std::vector<std::uint8_t> bitmap;
};

// Writes bits [0, width) of a row of GlyphRows at column x; columns outside are ignored.
void set_dot(GlyphRows& glyph, int row, int x);
// Sizes the glyph for rows and a width up to the rightmost dot, cleared.
void shape_glyph(GlyphRows& glyph, int rows, int dot_width);

struct ImportedLetterset {
    lscore::LettersetForm form = lscore::LettersetForm::kws;
    std::size_t records = 0;
    int spacing = 0;
    int dot_height = 0;
    std::vector<std::uint8_t> file; // header and body
    std::string note;               // a line for the user, or empty
};

struct LettersetPlan {
    // The form to write; unset: "KWs" when every record starts at or below 65535, else "KWS".
    std::optional<lscore::LettersetForm> form;
    // Whether the user asked for the form: then a "KWs" letterset that does not fit is
    // refused, where a form the font carries only gives way to "KWS" with a note.
    bool form_given = false;
    int spacing = 0;    // 0 to MAX_CANONICAL_SPACING unless spacing_record is set
    int dot_height = 1; // 1 to 255
    // The spacing record's bytes, when they are to be kept as they are.
    std::optional<std::vector<std::uint8_t>> spacing_record;
};

struct AssemblyResult {
    std::optional<ImportedLetterset> letterset;
    std::string error; // when there is none
};

// glyphs[k - 1] becomes record k.
[[nodiscard]] AssemblyResult assemble_letterset(std::span<const GlyphRows> glyphs,
                                                const LettersetPlan& plan);

} // namespace lsfont
