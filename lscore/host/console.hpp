// SPDX-License-Identifier: GPL-2.0-or-later
// The console: the arguments the user gave, the programs' own text on standard output,
// diagnostics on standard error, and answers from standard input. Output is written by
// console_posix.cpp or console_win32.cpp; on Windows a console gets the characters (see
// console_characters), and a file or a pipe the bytes, with CR LF line ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lscore {

// The program's arguments after its name, in UTF-8. Windows hands them over in UTF-16, so
// that a name in any script arrives whole; POSIX passes argv as it is.
// Also readies the process for the run: on POSIX a file-size limit makes writes fall short
// instead of ending the program.
[[nodiscard]] std::vector<std::string> program_arguments(int argc, char** argv);

void print_line(std::string_view text);
// Without a line end: prompts and progress characters.
void print_text(std::string_view text);
// One line on standard error. Standard output is flushed first where both go to one
// terminal, file or pipe, so that the two appear there in the order they were written.
void print_error_line(std::string_view text);
// Flushes standard output; a failure's reason is kept for finish_output.
void flush_output();
// Flushes standard output and returns the system's reason (an errno) when anything written
// to it was lost, as on a full device, so that the run can end with a failure; else 0.
[[nodiscard]] int finish_output();
// The reason finish_output gave, in the words the system's other messages use for it: on
// Windows a full disk is the system's own "disk full", as for every file.
[[nodiscard]] std::string output_loss_reason(int error);
// The next character of standard input; nullopt at its end. Pending output is flushed
// first, so a prompt is on the screen before the program waits.
[[nodiscard]] std::optional<char> read_char();
// An answer typed at a prompt is a line of at most this many characters, as DOS took it.
inline constexpr std::size_t MAX_ANSWER_LENGTH = 79;
// A line is read no further: what follows is read as the next line, so that input without
// line ends, such as /dev/zero, still gives answers one after the other.
inline constexpr std::size_t MAX_LINE_READ = std::size_t{1} << 20;
// One line of standard input without its line end, at most MAX_ANSWER_LENGTH characters of
// it: the rest, up to MAX_LINE_READ characters in all, is read and dropped, never kept, so
// that endless input takes no memory. nullopt when the input has ended before any
// character of it.
[[nodiscard]] std::optional<std::string> read_line();
// Drops what is left of the current input line, its line end included.
void skip_rest_of_line();

} // namespace lscore
