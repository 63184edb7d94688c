// SPDX-License-Identifier: GPL-2.0-or-later
// lsspacing: its prompts for the new character spacing and dot height, and the writing of
// its work (lsspacing/work) into the one file named.
#pragma once

#include "lscore/run/program.hpp"
#include "lsspacing/work/spacing_change.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lsspacing {

// The values after the name; nullopt, with the reason on standard error, when one of them is
// not a number of its range.
[[nodiscard]] std::optional<SpacingArguments>
parse_spacing_arguments(std::span<const std::string_view> args);

// Prints the prompt and reads one answer line; the end of input is an empty answer.
[[nodiscard]] std::string read_answer(std::string_view prompt);

// Takes the command-line values and prompts for the others; an answer that is not a number
// of its range gets its reason and the same prompt again, up to MAX_REFUSED_ANSWERS in a
// row, after which it says so and gives up.
[[nodiscard]] NewValues decide_new_values(int spacing, std::uint8_t dot_height,
                                          std::uint8_t minimum, const SpacingArguments& args);

// The whole run after the banner, on the names and values of the command line; returns the
// exit status.
[[nodiscard]] int run_lsspacing(std::span<const std::string_view> args);

// The program: its banner, usage and help, and its run.
extern const lscore::Program PROGRAM;

} // namespace lsspacing
