// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/run/failure.hpp"

#include "lscore/run/letterset_name.hpp"
#include "lscore/run/report.hpp"

namespace lscore {

std::string failure_reason(const Failure& failure) {
    if (!failure.detail.empty())
        return failure.detail;
    // Code 0 means the system gave no reason, so the problem's own words are used.
    if (failure.error.code != 0)
        return describe_host_error(failure.error);
    return std::string(problem_reason(failure.problem));
}

Failure file_failure(const WorkFailure& failure, const std::string& path) {
    return {failure.problem, path, {}, failure.detail};
}

Failure load_failure(const LettersetFile& loaded, const std::string& path) {
    switch (loaded.parsed.status) {
    // For these two the status alone tells the cause, so loaded.error is not passed on.
    case LoadStatus::incorrect_format:
    case LoadStatus::out_of_memory:
        return file_failure(load_work_failure(loaded.parsed, program_name()), path);
    default:
        // The error is left empty on purpose: with no detail either, failure_reason falls through
        // to the words for ambiguous_name instead of the system's error.
        if (has_case_twins(path))
            return {Problem::ambiguous_name, path, {}, {}};
        return {Problem::cannot_open_input, path, loaded.error, {}};
    }
}

} // namespace lscore
