// What --help of lsresize and lsoldstyle says alike: how INPUT and OUTPUT name files, and
// the options of a batch. Each program puts its own synopsis before and its example between.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace lscore {

inline constexpr std::string_view BATCH_PATTERNS_HELP[] = {
    "INPUT and OUTPUT are names or patterns: '*' stands for the rest of a name or",
    "of an extension, '?' for one character, and INPUT gets .kv when it has no '.'.",
    "In OUTPUT they stand for the input's characters at their place; a folder keeps",
    "the names. Quote patterns, or the shell expands them before the program sees",
    "them, as in",
};

inline constexpr std::string_view BATCH_OPTIONS_HELP[] = {
    "Options:",
    "  --jobs N     how many lettersets to work on at once (default: one for each",
    "               processor); the output is the same for any N",
    "  -h, --help   this help (on Windows also /?)",
    "  --version    the version",
    "  --           ends the options: the arguments after it are names",
};

// The lines of the parts one after the other, as one array the frame can print.
template <std::size_t... N>
[[nodiscard]] constexpr auto joined_lines(const std::string_view (&... parts)[N]) {
    std::array<std::string_view, (N + ...)> all{};
    auto at = all.begin();
    ((at = std::copy(std::begin(parts), std::end(parts), at)), ...);
    return all;
}

} // namespace lscore
