// The console: the programs' own text goes to standard output, diagnostics to standard
// error, and answers come from standard input.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lscore {

void print_line(std::string_view text);
// Without a line end: prompts and progress characters.
void print_text(std::string_view text);
// One line on standard error. Standard output is flushed first, so that the two appear in
// the order they were written when both go to one terminal.
void print_error_line(std::string_view text);
// Flushes standard output and returns the system's reason (an errno) when anything written
// to it was lost, as on a full device, so that the run can end with a failure; else 0.
[[nodiscard]] int finish_output();
// The next character of standard input; nullopt at its end. Pending output is flushed
// first, so a prompt is on the screen before the program waits.
[[nodiscard]] std::optional<char> read_char();
// One line of standard input without its line end; nullopt when the input has ended
// before any character of it.
[[nodiscard]] std::optional<std::string> read_line();
// Drops what is left of the current input line, its line end included.
void skip_rest_of_line();

} // namespace lscore
