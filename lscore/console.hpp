// The console: everything the programs say goes to standard output, and answers come from
// standard input.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lscore {

void print_line(std::string_view text);
// Without a line end: prompts and progress characters.
void print_text(std::string_view text);
// The next character of standard input; nullopt at its end. Pending output is flushed
// first, so a prompt is on the screen before the program waits.
[[nodiscard]] std::optional<char> read_char();
// One line of standard input without its line end; nullopt when the input has ended
// before any character of it.
[[nodiscard]] std::optional<std::string> read_line();
// Drops what is left of the current input line, its line end included.
void skip_rest_of_line();

} // namespace lscore
