// "--jobs N": how many lettersets a batch works on at once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lscore {

struct JobsOption {
    std::size_t workers = 0;          // 0 when not given: one for each core
    std::optional<std::string> fault; // why the value cannot be used, in words
};

// Takes "--jobs N" and "--jobs=N" out of the first `options` arguments (those that may be
// options); the last one given counts.
[[nodiscard]] JobsOption take_jobs_option(std::vector<std::string_view>& args, std::size_t options);

// The workers of a run: the number given, else the cores there are.
[[nodiscard]] std::size_t workers_to_use(const JobsOption& option);

} // namespace lscore
