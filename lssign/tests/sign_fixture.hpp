// SPDX-License-Identifier: GPL-2.0-or-later
// Small lettersets drawn in '#' and '.', and pictures of dots, for the tests of lssign.
#pragma once

#include "lscore/format/letterset_view.hpp"
#include "lscore/outline/glyph_outline.hpp"

#include <map>
#include <string>
#include <vector>

namespace lssign_test {

using Picture = std::vector<std::string>; // rows of '#' (a dot) and '.'

// A letterset of the dot height and spacing whose glyphs are drawn; codes between them
// have blank glyphs.
[[nodiscard]] lscore::LettersetView drawn_letterset(int dot_height, int spacing,
                                                    const std::map<int, Picture>& glyphs);

// The dot centres of a width x height grid that lie inside the polygons (even-odd), each
// given as points in dots with y down.
[[nodiscard]] Picture dots_inside(const std::vector<std::vector<lscore::OutlinePoint>>& polygons,
                                  int width, int height);

// A PNG read back: '#' where a pixel is darker than mid-grey; empty when unreadable.
[[nodiscard]] Picture png_dots(const std::vector<unsigned char>& file, int& width, int& height);

} // namespace lssign_test
