// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/run/batch_options.hpp"

#include "lscore/run/report.hpp"
#include "lscore/work/number_parsing.hpp"

#include <climits>
#include <thread>

namespace lscore {

// Turns --jobs and --force into the options a batch body runs with; a --jobs value that cannot be
// used travels as text in `fault`, which is tested before the body is called.
JobsChoice choose_workers(const CommandLine& line) {
    JobsChoice choice;
    const GivenOption* given = line.last(JOBS_OPTION.name);
    if (!given) {
        const unsigned cores = std::thread::hardware_concurrency();
        // hardware_concurrency() may return 0 when the count is unknown: 0 becomes 1 worker, 8
        // stays 8.
        choice.workers = cores == 0 ? 1 : cores;
        return choice;
    }
    // No bound but the number's own: the system says how many threads it starts.
    if (std::optional<int> count = parse_whole_number(given->value, 1, INT_MAX))
        choice.workers = static_cast<std::size_t>(*count);
    else
        choice.fault = "--jobs takes a number of lettersets to work on at once, 1 or more, not " +
                       quoted_name(given->value);
    return choice;
}

int run_with_options(const CommandLine& line, BatchBody body) {
    const JobsChoice jobs = choose_workers(line);
    // After a fault `workers` still holds its default 1, so only the text tells a refused value.
    if (!jobs.fault.empty())
        return refuse_command_line(jobs.fault);
    // For --force, being present is enough.
    return body(line.names, {jobs.workers, line.last(FORCE_OPTION.name) != nullptr});
}

} // namespace lscore
