// SPDX-License-Identifier: GPL-2.0-or-later
// The lsfont program: lettersets from the fonts of today, and BDF fonts from lettersets.
#pragma once

#include "lscore/run/program.hpp"

namespace lsfont {

// The whole run; returns the exit status: 0 done, 1 stopped early or refused.
[[nodiscard]] int run_lsfont(const lscore::CommandLine& line);

// The program: its usage, options and run.
extern const lscore::Program PROGRAM;

} // namespace lsfont
