// SPDX-License-Identifier: GPL-2.0-or-later
// Text a user typed, or a file name, as a message shows it: whatever it holds, the line stays
// one line of characters a terminal prints, the user can tell where the text ends, and a
// name can be pasted back into the shell the user types into.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lscore {

// How the user's shell takes a name with blanks: a POSIX shell in single quotes, cmd in
// double quotes.
enum class Quoting : std::uint8_t { posix, cmd };
#ifdef _WIN32
inline constexpr Quoting HOST_QUOTING = Quoting::cmd;
#else
inline constexpr Quoting HOST_QUOTING = Quoting::posix;
#endif

// The text in the shell's quotes, with that quote character, the control characters (a
// NUL, a line end, an escape) and every byte that is no part of a UTF-8 character shown as
// \xNN; UTF-8 characters as they are.
[[nodiscard]] std::string quoted_text(std::string_view text, Quoting quoting = HOST_QUOTING);

// Whether quoted_text shows the text otherwise than as it is, or a blank, a quote or a
// character the shell takes for its own makes it read as more than one name.
[[nodiscard]] bool needs_quotes(std::string_view text, Quoting quoting = HOST_QUOTING);

} // namespace lscore
