// SPDX-License-Identifier: GPL-2.0-or-later
// A new-style letterset written as a BDF 2.1 font.
//
// Record k becomes the glyph of code k + 32, the spacing record the space (code 32), which
// has no dots. Each glyph keeps its row count H and every row, blank ones included: its box
// is H rows tall and as wide as its widest row's dots, hung from the top of the cell.
// A letterset stores no baseline, so the export takes it from the letterset itself: the
// row under the lowest dot of "H", else the row under most capitals, else the bottom of
// the cell of the dot height. The cell's top is FONT_ASCENT rows above that baseline, so a
// glyph's y offset is FONT_ASCENT minus H; FONT_DESCENT reaches down to the dot height, or
// to the tallest glyph where it reaches lower. A glyph with rows but no dots is one dot
// wide, since a row needs a hex byte; one without rows is BBX 0 0. Records without rows are
// characters the letterset lacks: they get no glyph, and LETTERSET_RECORDS keeps the count.
// Each glyph is named and encoded by its Unicode character through the code page
// (LETTERSET_CODE_PAGE), so that font editors show "A" and "Ccedilla", and console font
// tools, which look characters up by Unicode, find them. The font is named
// -lettersets-FAMILY-medium-r-normal--D-D0-72-72-S-A-iso10646-1: at 72 dots an inch a point
// is a dot, S is "c" for a character-cell font and "p" for a proportional one, and A is ten
// times the widest advance (AVERAGE_WIDTH, which console font tools take as the width of
// their cells, so that they keep every glyph).
//
// The space advances (DWIDTH) by the character spacing plus one: the spacing is the column
// of the spacing record's dot, counted from 0, so the space is one dot wider, and its
// advance alone gives the spacing back to a reader that does not know the LETTERSET_
// properties. Every glyph that fits in that advance takes it too; a wider one advances by
// its own width plus one, a blank column. A letterset says nothing of how the application
// steps from one letter to the next, so these advances are only what BDF needs: every glyph
// held, none overlapping the next.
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
