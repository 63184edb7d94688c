// SPDX-License-Identifier: GPL-2.0-or-later
// The numbers of the command lines and of the prompts, read strictly: a value that is not
// wholly a number of its range is refused, never cut, wrapped or read in part.
#pragma once

#include <optional>
#include <string_view>

namespace lscore {

// A whole decimal number from low to high: an optional '-' and digits, nothing else
// ("+5", " 5", "5x", "0x5" are none).
[[nodiscard]] std::optional<int> parse_whole_number(std::string_view text, int low, int high);

// A decimal fraction from -limit to limit, such as "0.2", "-1" or "2.5e-1"; never an
// infinity or a NaN.
[[nodiscard]] std::optional<double> parse_fraction(std::string_view text, double limit);

// Numbers typed as the DOS programs took them are held to this: one beyond it comes back
// as TYPED_NUMBER_CAP + 1, out of every range, so that no value wraps.
inline constexpr int TYPED_NUMBER_CAP = 9999;

// The blanks a typed number may have around it: those of C's isspace.
[[nodiscard]] bool is_blank(char c);

// A number as typed at a prompt or after a name: optional blanks, an optional '+', decimal
// digits, optional blanks. nullopt for anything else ("abc", "12abc", "0x20", "-5").
[[nodiscard]] std::optional<int> parse_typed_number(std::string_view text);

} // namespace lscore
