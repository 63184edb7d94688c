// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/work/work_failure.hpp"

#include "lscore/work/format_fault_text.hpp"
#include "lscore/work/messages.hpp"

#include <algorithm>

namespace lscore {

namespace {

// Pairs each problem with its two texts and builds failures from bytes that did not load. text_of
// is the one table; dos_line and problem_reason each read a half of it, and failure_line joins
// them. On the loading side, unreadable_failure parses the bytes and passes them to
// unreadable_old_style or the result to load_work_failure, and both can take their words from
// describe_format_fault.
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
        // The empty DOS line makes failure_line give the reason alone, with no colon before it.
        return {{}, "changed by another program since it was read: nothing written"};
    case Problem::refused:
        return {{}, "refused"};
    }
    // The switch names every enumerator, so only a value outside the enum gets here.
    return {{}, "failed"};
}

} // namespace

std::string_view dos_line(Problem problem) {
    // The view points into a string literal, so it outlives the temporary ProblemText.
    return text_of(problem).dos_line;
}

std::string_view problem_reason(Problem problem) {
    return text_of(problem).reason;
}

// Without the early return, a failure with no detail would read "Out of memory: out of memory".
std::string failure_line(const WorkFailure& failure) {
    // Out of memory says all there is to say, as the page says it for any step.
    if (failure.problem == Problem::out_of_memory && failure.detail.empty())
        return std::string(msg::out_of_memory);
    const std::string reason =
        failure.detail.empty() ? std::string(problem_reason(failure.problem)) : failure.detail;
    const std::string_view line = dos_line(failure.problem);
    return line.empty() ? reason : std::string(line) + ": " + reason;
}

WorkFailure load_work_failure(const LoadResult& loaded, std::string_view program) {
    if (loaded.status == LoadStatus::out_of_memory)
        return {Problem::out_of_memory, {}};
    // Any status but out_of_memory ends here, so the caller must pass a load that failed.
    return {Problem::incorrect_format, describe_format_fault(loaded, program)};
}

WorkFailure unreadable_old_style(std::span<const std::uint8_t> bytes, std::string_view program) {
    LoadResult unknown;
    unknown.status = LoadStatus::incorrect_format;
    unknown.fault = old_style_fault(bytes);
    // The opening bytes are needed when the fault has no sentence of its own; the smaller size
    // keeps a short input from being read past its end.
    std::copy_n(bytes.begin(), std::min(bytes.size(), unknown.first_bytes.size()),
                unknown.first_bytes.begin());
    return {Problem::incorrect_format, describe_format_fault(unknown, program)};
}

WorkFailure unreadable_failure(const std::vector<std::uint8_t>& bytes, std::string_view program) {
    const LoadResult loaded = parse_letterset(bytes, AcceptedForms::every_form_and_style);
    return loaded.status == LoadStatus::not_new_style ? unreadable_old_style(bytes, program)
                                                      : load_work_failure(loaded, program);
}

} // namespace lscore
