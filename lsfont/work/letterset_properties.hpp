// SPDX-License-Identifier: GPL-2.0-or-later
// What a BDF font written by lsfont carries beyond BDF's own fields, so that reading it back
// gives the same letterset, and the limits of what a letterset can hold.
#pragma once

#include "lscore/format/letterset.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace lsfont {

// "KWS", "KWs" or "KWV": the form the letterset had.
inline constexpr std::string_view PROPERTY_FORM = "LETTERSET_FORM";
// The dot height: the spacing record's row count, which BDF's cell need not equal.
inline constexpr std::string_view PROPERTY_DOT_HEIGHT = "LETTERSET_DOT_HEIGHT";
// The character spacing: the column of the spacing record's dot.
inline constexpr std::string_view PROPERTY_SPACING = "LETTERSET_SPACING";
// The code page through which the glyphs' encodings, Unicode values, give the letterset's
// codes: "437", "850" or "latin1". Fonts without it are read as Latin-1, whose values are
// the codes themselves, as BDF fonts written before the property were.
inline constexpr std::string_view PROPERTY_CODE_PAGE = "LETTERSET_CODE_PAGE";
// The record count, the spacing record included: records without rows are characters the
// letterset lacks, and BDF has no glyph for them.
inline constexpr std::string_view PROPERTY_RECORDS = "LETTERSET_RECORDS";
// The spacing record's bytes in hexadecimal, written only when they are not what
// build_spacing_record makes of the two values above, and kept on reading only while they
// still give those two values.
inline constexpr std::string_view PROPERTY_SPACING_RECORD = "LETTERSET_SPACING_RECORD";
// Longer records are not kept: a BDF line of the X11 tools holds at most 1024 characters.
inline constexpr std::size_t MAX_KEPT_SPACING_RECORD = 400;

inline constexpr int MAX_GLYPH_DOTS = static_cast<int>(lscore::MAX_ROW_DOTS);
using lscore::MAX_GLYPH_ROWS;

} // namespace lsfont
