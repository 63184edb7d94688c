/*
 * Takes --jobs out of a program's arguments and settles how many workers to run. take_jobs_option
 * rewrites args in place and leaves a count or a fault in the option it returns; workers_to_use
 * then supplies the core count where the option holds 0.
 */
#include "lscore/run/jobs_option.hpp"

#include "lscore/run/report.hpp"

#include <charconv>
#include <thread>

namespace lscore {

namespace {

constexpr std::string_view NAME = "--jobs";

void read_count(std::string_view value, JobsOption& option) {
    std::size_t count = 0;
    const char* end = value.data() + value.size();
    auto [stop, error] = std::from_chars(value.data(), end, count);
    // Since from_chars stops at the first character it cannot use, "4x" parses as 4 with stop
    // short of end and is refused.
    if (value.empty() || error != std::errc() || stop != end || count == 0) {
        option.fault = "--jobs takes a number of lettersets to work on at once, 1 or more, not " +
                       quoted_name(value);
        return;
    }
    option.workers = count;
}

} // namespace

JobsOption take_jobs_option(std::vector<std::string_view>& args, std::size_t options) {
    JobsOption option;
    std::vector<std::string_view> kept;
    kept.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (i < options && arg == NAME) {
            // The value must lie before options too, so a word from there on is never taken as the
            // count.
            if (i + 1 >= options) {
                option.fault = "--jobs needs a number after it";
                ++i;
                continue;
            }
            read_count(args[++i], option);
        } else if (i < options && arg.starts_with(NAME) && arg[NAME.size()] == '=') {
            // A bare --jobs went to the first branch, so arg is longer than NAME when indexed.
            read_count(arg.substr(NAME.size() + 1), option);
        } else {
            kept.push_back(arg);
        }
    }
    args = std::move(kept);
    return option;
}

std::size_t workers_to_use(const JobsOption& option) {
    if (option.workers != 0)
        return option.workers;
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when it cannot tell.
    return cores == 0 ? 1 : cores;
}

} // namespace lscore
