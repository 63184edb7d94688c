#include "lscore/run/failure.hpp"

#include "lscore/run/letterset_name.hpp"
#include "lscore/run/report.hpp"
#include "lscore/work/messages.hpp"

namespace lscore {

namespace {

struct ProblemText {
    std::string_view dos_line;
    std::string_view reason; // when neither a detail nor the system says more
};

ProblemText text_of(Problem problem) {
    switch (problem) {
    case Problem::cannot_open_input:
        return {msg::cannot_open_input, "cannot be read"};
    case Problem::ambiguous_name:
        return {msg::cannot_open_input,
                "two files have this name in different letter case: name one exactly"};
    case Problem::incorrect_format:
        return {msg::incorrect_format, "not a letterset"};
    case Problem::out_of_memory:
        return {msg::out_of_memory, "out of memory"};
    case Problem::no_files_found:
        return {msg::no_files_found, "no letterset matches"};
    case Problem::cannot_open_output:
        return {msg::cannot_open_output, "cannot be written"};
    case Problem::disk_full:
        return {msg::disk_full, "the disk is full"};
    case Problem::too_big:
        return {msg::too_big, "too big to resize"};
    case Problem::rows_too_long:
        return {msg::incorrect_format, "rows too long for any form lsoldstyle writes"};
    case Problem::write_error:
        return {msg::write_error, "the header could not be written"};
    case Problem::changed_meanwhile:
        return {{}, "changed by another program since it was read: nothing written"};
    case Problem::refused:
        return {{}, "refused"};
    }
    return {{}, "failed"};
}

} // namespace

std::string_view dos_line(Problem problem) {
    return text_of(problem).dos_line;
}

std::string failure_reason(const Failure& failure) {
    if (!failure.detail.empty())
        return failure.detail;
    if (failure.error.code != 0)
        return describe_host_error(failure.error);
    return std::string(text_of(failure.problem).reason);
}

Failure load_failure(const LettersetFile& loaded, const std::string& path) {
    switch (loaded.parsed.status) {
    case LoadStatus::incorrect_format:
        return {Problem::incorrect_format,
                path,
                {},
                describe_format_fault(loaded.parsed, program_name())};
    case LoadStatus::out_of_memory:
        return {Problem::out_of_memory, path, {}, {}};
    default:
        if (has_case_twins(path))
            return {Problem::ambiguous_name, path, {}, {}};
        return {Problem::cannot_open_input, path, loaded.error, {}};
    }
}

} // namespace lscore
