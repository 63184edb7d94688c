// SPDX-License-Identifier: GPL-2.0-or-later
// One new-style letterset converted to the old style, or to the "KWV" form where the old
// style cannot hold it, in memory: the work of lsoldstyle on each file.
#pragma once

#include "lsoldstyle/work/old_style_assembly.hpp"

#include "lscore/format/letterset.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lsoldstyle {

// The cell width and the width table are single bytes: 31 bytes of row are 248 dots.
inline constexpr std::uint8_t MAX_OLD_STYLE_ROW_BYTES = 31;
// The run's row buffer; it grows for the rare letterset whose glyphs need more.
inline constexpr std::size_t ROW_BUFFER_SIZE = 6000;

// Whether the old style can hold N cells of 8 x row bytes by bands.
[[nodiscard]] bool fits_old_style(std::uint8_t widest, std::uint8_t bands, std::uint8_t records);

struct KwvLetterset {
    std::vector<std::uint8_t> header; // 404 bytes
    std::vector<std::uint8_t> body;
    std::string progress; // the character of every record, the spacing record's space first
};

struct Conversion {
    bool old_style = false; // else the "KWV" form
    std::string kwv_reason; // when not old_style: what the old style cannot hold
    OldStyleLetterset old;
    std::vector<std::uint8_t> old_file; // the old-style file built from `old`, when old_style
    KwvLetterset kwv;
};

enum class [[nodiscard]] ConvertStatus : std::uint8_t{
    converted,
    // The "KWV" form was needed, but a record has rows longer than its codes can hold
    // (lscore::MAX_ROW_BYTES): no form that lsoldstyle writes can take the letterset.
    rows_too_long,
};

// The "KWV" form of a loaded "KWS" or "KWs" letterset; false when a record has rows longer
// than its codes can hold. `rows` is the run's row buffer, grown as needed.
// `glyphs`, when given, holds records 1 to N - 1 decoded, so that they are not decoded again.
[[nodiscard]] bool build_kwv(const lscore::LettersetImage& image, std::vector<std::uint8_t>& rows,
                             KwvLetterset& out, const WordGlyphs* glyphs = nullptr);

// Converts a loaded "KWS" or "KWs" letterset in memory; `rows` is the run's row buffer.
ConvertStatus convert_letterset(const lscore::LettersetImage& image,
                                std::vector<std::uint8_t>& rows, Conversion& out);

} // namespace lsoldstyle
