// SPDX-License-Identifier: GPL-2.0-or-later
// The options of the batch programs: "--jobs N", how many lettersets are worked on at once,
// and "--force", which lets an output replace a file that is no letterset.
#pragma once

#include "lscore/run/program.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace lscore {

inline constexpr OptionSpec JOBS_OPTION = {"--jobs", "how many lettersets to work on at once"};
inline constexpr OptionSpec FORCE_OPTION = {"--force", {}};
inline constexpr OptionSpec BATCH_OPTIONS[] = {JOBS_OPTION, FORCE_OPTION};

struct BatchOptions {
    std::size_t workers = 1;
    bool force = false; // an existing output that is no letterset is replaced, not skipped
};

struct JobsChoice {
    std::size_t workers = 1;
    std::string fault; // why the value given cannot be used; empty when it can
};

// The last --jobs of the command line, else one worker for each core there is.
[[nodiscard]] JobsChoice choose_workers(const CommandLine& line);

using BatchBody = int (*)(std::span<const std::string_view> names, const BatchOptions& options);

// Runs a batch program's body on the names with the options given, or refuses the command
// line when the value of --jobs cannot be used.
[[nodiscard]] int run_with_options(const CommandLine& line, BatchBody body);

} // namespace lscore
