// The lsfont program: lettersets from the fonts of today, and BDF fonts from lettersets.
#pragma once

#include "lscore/run/program.hpp"

#include <cstdint>

namespace lsfont {

// No font of a letterset's 99 characters comes near this; a larger file is refused unread.
inline constexpr std::uint64_t MAX_FONT_FILE_BYTES = 64u << 20;

// The whole run; returns the exit status: 0 done, 1 stopped early or refused.
[[nodiscard]] int run_lsfont(const lscore::CommandLine& line);

// The program: its usage, options and run.
extern const lscore::Program PROGRAM;

} // namespace lsfont
