// The work of lsspacing: deciding the new character spacing and dot height of a letterset
// and rebuilding a new-style letterset around a new spacing record.
#pragma once

#include "lscore/format/letterset.hpp"
#include "lscore/run/program.hpp"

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

inline constexpr int MAX_SPACING = 255;
// A dot height on the command line is not held to the offered range, only to its byte.
inline constexpr int MAX_GIVEN_DOT_HEIGHT = 255;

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

// The values after the name; nullopt, with the reason on standard error, when one of them is
// not a number of its range.
[[nodiscard]] std::optional<SpacingArguments>
parse_spacing_arguments(std::span<const std::string_view> args);

// Prints the prompt and reads one answer line; the end of input is an empty answer.
[[nodiscard]] std::string read_answer(std::string_view prompt);

// The row count of the tallest glyph: the lowest dot height the letterset allows.
[[nodiscard]] std::uint8_t tallest_glyph(const lscore::LettersetImage& image);

// Takes the command-line values and prompts for the others; an answer that is not a number
// of its range gets its reason and the same prompt again, up to MAX_REFUSED_ANSWERS in a
// row, after which it says so and gives up.
// The name is the letterset's, for the lines on standard error.
[[nodiscard]] NewValues decide_new_values(int spacing, std::uint8_t dot_height,
                                          std::uint8_t minimum, const SpacingArguments& args,
                                          std::string_view name);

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

// The whole run after the banner, on the names and values of the command line; returns the
// exit status.
[[nodiscard]] int run_lsspacing(std::span<const std::string_view> args);

// The program: its banner, usage and help, and its run.
extern const lscore::Program PROGRAM;

} // namespace lsspacing
