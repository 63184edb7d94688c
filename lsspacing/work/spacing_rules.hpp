// SPDX-License-Identifier: GPL-2.0-or-later
// The rules of lsspacing that need no console and no file: the values a user may give, the
// lowest dot height a letterset allows and the bytes of a letterset with new values.
#pragma once

#include "lscore/format/letterset.hpp"
#include "lscore/format/old_style.hpp"
#include "lscore/format/spacing_record.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lsspacing {

using lscore::MAX_DOT_HEIGHT; // the largest offered at the prompt

// What the command line gave besides the name. A value given is not asked for; an empty
// argument gives no value and keeps the letterset's own.
struct SpacingArguments {
    bool spacing_given = false;
    std::optional<std::uint8_t> spacing;
    bool dot_height_given = false;
    std::optional<std::uint8_t> dot_height;
};

inline constexpr int MAX_SPACING = lscore::MAX_GIVEN_SPACING;
// A dot height on the command line is not held to the offered range, only to its byte, which
// counts rows as a record's does.
inline constexpr int MAX_GIVEN_DOT_HEIGHT = lscore::MAX_GLYPH_ROWS;

struct NewValues {
    int spacing = 0;
    std::uint8_t dot_height = 0;
    bool changed = false;
    bool gave_up = false; // MAX_REFUSED_ANSWERS answers in a row were refused: the run ends
};

// Refused answers in a row after which no one is taken to be typing them.
inline constexpr int MAX_REFUSED_ANSWERS = 10;

// Whether an answer holds nothing but blanks, which keeps the value as an empty one does.
[[nodiscard]] bool is_blank_answer(std::string_view text);

// The reason why text is no number from low to high; nullopt when it is one.
[[nodiscard]] std::optional<std::string> value_problem(std::string_view text, int low, int high);

// The values after the name, as parse_spacing_arguments takes them; nullopt, with the line
// that tells why in `problem`, when one of them is not a number of its range.
[[nodiscard]] std::optional<SpacingArguments>
spacing_arguments(std::span<const std::string_view> args, std::string& problem);

// The values given take the place of the letterset's own.
void take_given_values(NewValues& values, const SpacingArguments& args);

// A dot height below the tallest glyph is raised to it; the line that says so, or nullopt.
[[nodiscard]] std::optional<std::string> raise_to_tallest(NewValues& values, std::uint8_t minimum);

// The row count of the tallest glyph: the lowest dot height the letterset allows.
[[nodiscard]] std::uint8_t tallest_glyph(const lscore::LettersetImage& image);

// The one-line reason why these values cannot be written, or nullopt when they can.
[[nodiscard]] std::optional<std::string> unwritable_values(const NewValues& values);

void shift_record_offsets(lscore::LettersetImage& image, std::int32_t delta);

// The rebuilt file: header, new spacing record and the loaded body from record 1 on.
struct RebuiltLetterset {
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> spacing_record;
    std::span<const std::uint8_t> rest; // points into the image's body
};

// Rebuilds image around a canonical spacing record. A "KWs" letterset whose records
// would then start past 65535 comes back in the "KWS" form, which can address them.
[[nodiscard]] RebuiltLetterset rebuild_letterset(lscore::LettersetImage& image, int spacing,
                                                 std::uint8_t dot_height);

using OldStyleHeader = std::array<std::uint8_t, lscore::OLD_STYLE_HEADER_SIZE>;

// How far down character i reaches into the bottom band of its cell: 8 for a dot in the
// cell's bottom row, 1 for one only in the top row of that band, 0 for an empty band.
// Column bytes outside the bitmap hold no dot.
[[nodiscard]] std::uint8_t glyph_bottom_reach(std::span<const std::uint8_t> bitmap,
                                              std::uint8_t cell_width, std::uint16_t cell_size,
                                              std::size_t i);

// What the dialogue works with, all formed modulo 256 as the application does.
struct OldStyleValues {
    std::uint8_t spacing = 0;
    std::uint8_t dot_height = 0;
    std::uint8_t minimum_dot_height = 0;
    std::uint8_t band_count = 0;
    OldStyleHeader raw_header{}; // the file's first bytes, still scrambled
};

// The current values of an old-style letterset from the file's bytes; nullopt when it is
// not one.
[[nodiscard]] std::optional<OldStyleValues>
old_style_values(std::span<const std::uint8_t> file_bytes);

// The raw header with new spacing and dot height in bytes 6 and 7; bytes 0 to 5 as read.
[[nodiscard]] OldStyleHeader patched_old_style_header(const OldStyleHeader& raw_header, int spacing,
                                                      std::uint8_t dot_height,
                                                      std::uint8_t band_count);

} // namespace lsspacing
