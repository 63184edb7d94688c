// SPDX-License-Identifier: GPL-2.0-or-later
// The words of a Windows command line, split by the programs' own rule rather than the C
// runtime's, under which a '\' before a '"' escapes it: "BIG\" would reach the program as
// BIG". No Windows name holds a '"', so here:
//   - blanks (spaces and tabs) outside quotes end a word;
//   - a '"' opens or closes quoting, and within quotes "" stands for one '"' (for texts);
//   - a '\' is always itself.
// Pure text, so that every system can test it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lscore {

// The words after the program's name, which the first word is: up to the next '"' when it
// starts with one, else up to the first blank, as the system itself reads it.
[[nodiscard]] std::vector<std::u16string> command_line_words(std::u16string_view line);

} // namespace lscore
