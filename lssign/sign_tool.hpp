// SPDX-License-Identifier: GPL-2.0-or-later
// The run of lssign: the command line, the letterset and the text read, the sign written.
#pragma once

#include "lscore/run/program.hpp"

namespace lssign {

// Returns the exit status.
[[nodiscard]] int run_lssign(const lscore::CommandLine& line);

// The program: its usage, options and run.
extern const lscore::Program PROGRAM;

} // namespace lssign
