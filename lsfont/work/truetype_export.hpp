// SPDX-License-Identifier: GPL-2.0-or-later
// A letterset as a TrueType font: its glyphs on the BDF export's baseline, the characters
// through the code page, and the advances by the letter-step rule (or the BDF export's).
#pragma once

#include "code_page.hpp"
#include "lscore/format/letterset.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lsfont {

enum class AdvanceRule : std::uint8_t {
    letter_step, // used width and a gap; the space spacing + 1
    bdf,         // as the BDF export
};

struct TrueTypeOptions {
    CodePage page = DEFAULT_CODE_PAGE;
    bool smooth = false;
    std::optional<int> gap; // dots; the default for the dot height when not given
    AdvanceRule advance = AdvanceRule::letter_step;
    std::string family;
};

struct TrueTypeExport {
    std::vector<std::uint8_t> font; // empty when a glyph is too complex for TrueType
    std::string too_complex;        // that glyph's name
    std::string rule;               // how the letters step, in words
    std::size_t glyphs = 0;
};

[[nodiscard]] TrueTypeExport export_truetype(const lscore::LettersetImage& image,
                                             const TrueTypeOptions& options);

} // namespace lsfont
