// SPDX-License-Identifier: GPL-2.0-or-later
// lsoldstyle: its work (lsoldstyle/work) run over a batch.
#pragma once

#include "lsoldstyle/work/convert_file.hpp"

#include "lscore/format/letterset.hpp"
#include "lscore/run/batch_options.hpp"
#include "lscore/run/program.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lsoldstyle {

// The whole run after the banner, on the names of the command line, with up to `workers`
// lettersets worked on at once; returns the exit status.
[[nodiscard]] int run_lsoldstyle(std::span<const std::string_view> args,
                                 const lscore::BatchOptions& options);

// The program: its banner, usage and help, and its run.
extern const lscore::Program PROGRAM;

} // namespace lsoldstyle
