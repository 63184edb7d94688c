// A new-style letterset written as a BDF 2.1 font.
//
// Record k becomes the glyph of code k + 32, the spacing record the space (code 32), which
// has no dots. Each glyph keeps its row count H and every row, blank ones included: its box
// is H rows tall and as wide as its widest row's dots, hung from the top of a cell of the
// dot height (FONT_ASCENT), so its y offset is the dot height minus H. FONT_DESCENT is how
// far the tallest glyph reaches below that cell, 0 for most lettersets. A glyph with rows
// but no dots is one dot wide, since a row needs a hex byte; one without rows is BBX 0 0.
// Records without rows are characters the letterset lacks: they get no glyph, and
// LETTERSET_RECORDS keeps the count. Each glyph is named and encoded by its Unicode
// character through the code page (LETTERSET_CODE_PAGE), so that font editors show "A" and
// "Ccedilla", and console font tools, which look characters up by Unicode, find them. The
// font is named -lettersets-FAMILY-medium-r-normal--D-D0-72-72-S-A-iso10646-1: at 72 dots an
// inch a point is a dot, A is ten times the advance (AVERAGE_WIDTH, which console font
// tools take as the width of their cells), and S is "c" for a character-cell font where
// every glyph fits in the advance, else "m".
//
// Every glyph advances (DWIDTH) by the character spacing plus one. The spacing is a column
// counted from 0, the one of the spacing record's dot, so the step it sets is one dot
// wider; a letterset has that one step for all its characters where BDF wants an advance
// for each glyph. BDF tools then see a monospaced font, and the space's advance alone
// gives the spacing back to a reader that does not know the LETTERSET_ properties.
#pragma once

#include "code_page.hpp"
#include "lscore/format/letterset.hpp"

#include <string>
#include <string_view>

namespace lsfont {

// The BDF text of a loaded letterset of any new-style form. `family` names the font in its
// XLFD name (family_from_path makes one from a file name).
[[nodiscard]] std::string export_bdf(const lscore::LettersetImage& image, std::string_view family,
                                     CodePage page = DEFAULT_CODE_PAGE);

// The file's name without folder and extension, with every character that an XLFD field
// cannot hold (anything but letters, digits and '_') turned into '_'.
[[nodiscard]] std::string family_from_path(std::string_view path);

} // namespace lsfont
