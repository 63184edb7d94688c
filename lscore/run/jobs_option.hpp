// "--jobs N" of the batch programs: how many lettersets are worked on at once.
#pragma once

#include "lscore/run/program.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace lscore {

inline constexpr OptionSpec JOBS_OPTION = {"--jobs", "how many lettersets to work on at once"};

struct JobsChoice {
    std::size_t workers = 1;
    std::string fault; // why the value given cannot be used; empty when it can
};

// The last --jobs of the command line, else one worker for each core there is.
[[nodiscard]] JobsChoice choose_workers(const CommandLine& line);

using BatchBody = int (*)(std::span<const std::string_view> names, std::size_t workers);

// Runs a batch program's body on the names with the workers --jobs chose, or refuses the
// command line when its value cannot be used.
[[nodiscard]] int run_with_workers(const CommandLine& line, BatchBody body);

} // namespace lscore
