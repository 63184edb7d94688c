// The work of lsspacing: deciding the new character spacing and dot height of a letterset
// and rebuilding a new-style letterset around a new spacing record.
#pragma once

#include "lscore/letterset.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lsspacing {

using lscore::MAX_DOT_HEIGHT; // the largest offered at the prompt

// Another program replaced or rewrote the letterset while the dialogue ran.
inline constexpr std::string_view LETTERSET_CHANGED =
    "Letterset changed since it was read: nothing written";

// What the command line gave besides the name, already taken modulo 256.
struct SpacingArguments {
    std::optional<std::uint8_t> spacing;
    std::optional<std::uint8_t> dot_height;
};

struct NewValues {
    int spacing = 0;
    std::uint8_t dot_height = 0;
    bool changed = false;
};

// Decimal like C's atoi, low 16 bits kept: "300" is 300, "-1" is -1, "12abc" is 12.
[[nodiscard]] std::int16_t parse_number(std::string_view text);
[[nodiscard]] std::uint8_t low_byte(std::int16_t number);

// Prints the prompt and reads one answer line; the end of input is an empty answer.
[[nodiscard]] std::string read_answer(std::string_view prompt);

// The row count of the tallest glyph: the lowest dot height the letterset allows.
[[nodiscard]] std::uint8_t tallest_glyph(const lscore::LettersetImage& image);

// Takes the command-line values and prompts for the others.
[[nodiscard]] NewValues decide_new_values(int spacing, std::uint8_t dot_height,
                                          std::uint8_t minimum, const SpacingArguments& args);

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

// The whole run after the banner; returns the exit status.
[[nodiscard]] int run_lsspacing(std::span<const std::string_view> args);

} // namespace lsspacing
