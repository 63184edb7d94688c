// SPDX-License-Identifier: GPL-2.0-or-later
// lsresize: its work (lsresize/work) run over a batch.
#pragma once

#include "lscore/format/letterset.hpp"
#include "lscore/run/batch_options.hpp"
#include "lscore/run/program.hpp"
#include "lsresize/work/resize_file.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lsresize {

// The whole run after the banner, on the names of the command line, with up to `workers`
// lettersets worked on at once; returns the exit status.
[[nodiscard]] int run_lsresize(std::span<const std::string_view> args,
                               const lscore::BatchOptions& options);

// The program: its banner, usage and help, and its run.
extern const lscore::Program PROGRAM;

} // namespace lsresize
