// What can go wrong in a run, in one table: for each failure the line that the DOS programs
// printed on standard output (when they had one) and the reason a POSIX user reads on
// standard error. The library's operations return these; only the programs print them.
#pragma once

#include "lscore/format/letterset.hpp"
#include "lscore/host/host_file.hpp"
#include "lscore/run/letterset_loading.hpp"
#include "lscore/work/format_fault_text.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace lscore {

enum class Problem : std::uint8_t {
    cannot_open_input, // the system's reason in `error`
    ambiguous_name,    // two files differ from the name only in letter case
    incorrect_format,  // `detail` says what is wrong with the bytes
    out_of_memory,
    no_files_found,
    cannot_open_output, // the system's reason in `error`
    disk_full,          // a write, sync or close fell short
    too_big,            // lsresize's limits; `detail` names the one passed
    rows_too_long,      // no form lsoldstyle writes can hold the rows
    write_error,        // the old-style patch fell short
    changed_meanwhile,  // another program changed the file while it was open here
    refused,            // a mistake on the command line; `detail` says which
};

struct Failure {
    Problem problem = Problem::refused;
    std::string path;   // the file as the user named it, or empty
    HostError error{};  // the system's reason, when it gave one
    std::string detail; // what is wrong, when the system has no reason for it
};

// The line the DOS programs printed for the problem; empty when they printed none.
[[nodiscard]] std::string_view dos_line(Problem problem);

// The reason shown after "program: file: ": the detail, else the system's reason, else the
// problem's own words.
[[nodiscard]] std::string failure_reason(const Failure& failure);

// The failure of a load that did not give a letterset, for the file at path.
[[nodiscard]] Failure load_failure(const LettersetFile& loaded, const std::string& path);

} // namespace lscore
