// Text a user typed, or a file name, as a message shows it: whatever it holds, the line stays
// one line of characters a terminal prints, and the user can tell where the text ends.
#pragma once

#include <string>
#include <string_view>

namespace lscore {

// The text in single quotes, a single quote and the control characters (a NUL, a line end,
// an escape) shown as \xNN; bytes from 0x80 (UTF-8) as they are.
[[nodiscard]] std::string quoted_text(std::string_view text);

// Whether quoted_text shows the text otherwise than as it is, or a blank or a double quote
// makes it read as more than one word.
[[nodiscard]] bool needs_quotes(std::string_view text);

} // namespace lscore
