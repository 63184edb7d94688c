// A BDF font turned into a new-style letterset.
//
// The glyphs of codes 33 to 131 become records 1 to 99; the letterset ends with the highest
// code the font has (two records at least), and a code it lacks becomes the empty glyph, the
// record 0, 0 of no rows. A glyph without rows is that record too. Glyphs hang in a cell
// whose top is the higher of the FONTBOUNDINGBOX top and FONT_ASCENT, and whose left edge
// is the origin or the FONTBOUNDINGBOX's left, whichever lies further left: a glyph's row
// count is the distance from that top to its box's bottom, its blank rows above included,
// and its width ends at its rightmost dot (at most 320), whatever blank columns its box has.
// The dot height is LETTERSET_DOT_HEIGHT, else the cell's height (down to the lower of the
// FONTBOUNDINGBOX bottom and -FONT_DESCENT); the character spacing is LETTERSET_SPACING,
// else the space's DWIDTH less one, else the widest glyph's width less one.
#pragma once

#include "bdf_reader.hpp"
#include "lscore/letterset.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lsbdf {

struct ImportOptions {
    // The form to write. Unset: LETTERSET_FORM's, else "KWs" when every record starts at or
    // below 65535, else "KWS".
    std::optional<lscore::LettersetForm> form;
};

struct ImportedLetterset {
    lscore::LettersetForm form = lscore::LettersetForm::kws;
    std::size_t records = 0;
    int spacing = 0;
    int dot_height = 0;
    std::vector<std::uint8_t> file; // header and body
    std::string note;               // a line for the user, or empty
};

struct ImportResult {
    std::optional<ImportedLetterset> letterset;
    BdfError error; // when there is no letterset
};

[[nodiscard]] ImportResult import_font(const BdfFont& font, const ImportOptions& options);
// read_bdf, then import_font.
[[nodiscard]] ImportResult import_bdf(std::string_view text, const ImportOptions& options);

} // namespace lsbdf
