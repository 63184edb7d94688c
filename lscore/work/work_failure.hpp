// SPDX-License-Identifier: GPL-2.0-or-later
// What can go wrong in a program's work, in one table: for each failure the line that the DOS
// programs printed on standard output (when they had one) and the reason a user reads beside
// it. The work returns these; the programs print them and the page shows them.
#pragma once

#include "lscore/format/letterset.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lscore {

enum class Problem : std::uint8_t {
    cannot_open_input, // the system's reason beside it
    ambiguous_name,    // two files differ from the name only in letter case
    incorrect_format,  // `detail` says what is wrong with the bytes
    out_of_memory,
    no_files_found,
    cannot_open_output, // the system's reason beside it
    disk_full,          // a write, sync or close fell short
    too_big,            // lsresize's limits; `detail` names the one passed
    rows_too_long,      // no form lsoldstyle writes can hold the rows
    write_error,        // the old-style patch fell short
    changed_meanwhile,  // another program changed the file while it was open here
    refused,            // a mistake on the command line; `detail` says which
};

// A failure of the work on one file's bytes, which knows no file name and no system.
struct WorkFailure {
    Problem problem = Problem::refused;
    std::string detail; // what is wrong, when the problem's own words do not say enough
};

// The line the DOS programs printed for the problem; empty when they printed none.
[[nodiscard]] std::string_view dos_line(Problem problem);

// The problem's own words, for when neither a detail nor the system says more.
[[nodiscard]] std::string_view problem_reason(Problem problem);

// The failure as one line for a user who has no standard error: the DOS line, then the
// reason ("Incorrect letterset format: not a letterset: starts with 'abc'").
[[nodiscard]] std::string failure_line(const WorkFailure& failure);

// How the studio page names itself where a program names itself.
inline constexpr std::string_view STUDIO = "the studio";

// The failure of bytes that did not load as a letterset, for the program named.
[[nodiscard]] WorkFailure load_work_failure(const LoadResult& loaded, std::string_view program);

// The failure of bytes that no program reads as a letterset of any form or style.
[[nodiscard]] WorkFailure unreadable_failure(const std::vector<std::uint8_t>& bytes,
                                             std::string_view program);

// The failure of bytes that are neither a new-style letterset nor an old-style one that
// reads, for the program named.
[[nodiscard]] WorkFailure unreadable_old_style(std::span<const std::uint8_t> bytes,
                                               std::string_view program);

} // namespace lscore
