// SPDX-License-Identifier: GPL-2.0-or-later
// A BDF font turned into a new-style letterset. lsfont reads the BDF fonts it wrote itself
// (they carry LETTERSET_FORM) this way, every blank row and the spacing record as they
// were, so that export then import gives the same file; other fonts go through FreeType.
//
// The glyphs' encodings are Unicode values, read through the code page of
// LETTERSET_CODE_PAGE (else Latin-1, which gives the codes themselves); codes 33 to 131
// become records 1 to 99. The letterset has LETTERSET_RECORDS records, else it ends with
// the highest code the font has (two records at least); a code it lacks becomes the empty
// glyph, the record 0, 0 of no rows. A glyph without rows is that record too. Glyphs hang
// in a cell whose top is the higher of the FONTBOUNDINGBOX top and FONT_ASCENT, and whose
// left edge is the origin or the FONTBOUNDINGBOX's left, whichever lies further left: a
// glyph's row count is the distance from that top to its box's bottom, its blank rows above
// included, and its width ends at its rightmost dot (at most 320), whatever blank columns
// its box has. The dot height is LETTERSET_DOT_HEIGHT, else the cell's height (down to the
// lower of the FONTBOUNDINGBOX bottom and -FONT_DESCENT); the character spacing is
// LETTERSET_SPACING, else the space's DWIDTH less one, else the widest glyph's width less
// one.
#pragma once

#include "bdf_reader.hpp"
#include "letterset_assembly.hpp"
#include "lscore/format/letterset.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lsfont {

struct ImportOptions {
    // The form to write. Unset: LETTERSET_FORM's, else "KWs" when every record starts at or
    // below 65535, else "KWS".
    std::optional<lscore::LettersetForm> form;
};

struct ImportResult {
    std::optional<ImportedLetterset> letterset;
    BdfError error; // when there is no letterset
};

[[nodiscard]] ImportResult import_font(const BdfFont& font, const ImportOptions& options);
// read_bdf, then import_font.
[[nodiscard]] ImportResult import_bdf(std::string_view text, const ImportOptions& options);

} // namespace lsfont
