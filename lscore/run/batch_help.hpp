// SPDX-License-Identifier: GPL-2.0-or-later
// What --help of lsresize and lsoldstyle says alike: how INPUT and OUTPUT name files, and
// the options of a batch. Each program puts its own synopsis before and its example between.
#pragma once

#include "lscore/run/program.hpp"

#include <string_view>

namespace lscore {

inline constexpr std::string_view BATCH_PATTERNS_HELP[] = {
#ifdef _WIN32
    // cmd hands the programs their patterns as typed: only blanks need quotes there.
    "INPUT and OUTPUT are names or patterns: \"*\" stands for the rest of a name or",
    "of an extension, \"?\" for one character, and INPUT gets .kv when it has no \".\".",
    "In OUTPUT they stand for the input's characters at their place; a folder keeps",
    "the names. A name with blanks goes in double quotes, as in",
#else
    "INPUT and OUTPUT are names or patterns: '*' stands for the rest of a name or",
    "of an extension, '?' for one character, and INPUT gets .kv when it has no '.'.",
    "In OUTPUT they stand for the input's characters at their place; a folder keeps",
    "the names. Quote patterns, or the shell expands them before the program sees",
    "them, as in",
#endif
};

// The options of a batch; FRAME_OPTIONS_HELP goes after them.
inline constexpr std::string_view BATCH_OPTIONS_HELP[] = {
    "Options:",
    "  --jobs N     how many lettersets to work on at once (default: one for each",
    "               processor); the output is the same for any N",
    "  --force      replace an existing output that is no letterset (a text, a",
    "               picture, a font), which is otherwise skipped",
};

// An output pattern the program's refusals give as an example: a name of its own style.
[[nodiscard]] constexpr std::string_view example_output_pattern(std::string_view program) {
    return program == "lsoldstyle" ? "*.v2" : "*.big";
}

} // namespace lscore
