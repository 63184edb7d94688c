// SPDX-License-Identifier: GPL-2.0-or-later
// What a program tells its user about a failure: the DOS programs' line on standard output,
// and on standard error one line "program: file: reason" for the user of today's shells.
#pragma once

#include "lscore/run/failure.hpp"

#include <string>
#include <string_view>

namespace lscore {

// The name that starts every line on standard error; set once at the start of a run.
void set_program_name(std::string_view name);
[[nodiscard]] std::string_view program_name();

// A path as the system's users write it: as the program has it, its separators '\' on
// Windows.
[[nodiscard]] std::string shown_path(std::string_view path);
// A file name as a diagnostic shows it: its shown_path, quoted as quoted_text quotes it for
// the user's shell when it is empty or holds blanks, quotes, control characters or bytes
// that are no UTF-8.
[[nodiscard]] std::string quoted_name(std::string_view name);

// Prints the problem's DOS line (if it has one) on standard output and the diagnostic on
// standard error.
void report(const Failure& failure);
// One line "program: text" on standard error.
void note(std::string_view text);
// One line "program: file: text" on standard error.
void note_file(std::string_view file, std::string_view text);

} // namespace lscore
