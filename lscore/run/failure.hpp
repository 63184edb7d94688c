// SPDX-License-Identifier: GPL-2.0-or-later
// A failure of a run: the work's problem (lscore/work/work_failure.hpp) with the file it
// befell and the system's reason. The library's operations return these; only the programs
// print them.
#pragma once

#include "lscore/format/letterset.hpp"
#include "lscore/host/host_file.hpp"
#include "lscore/run/letterset_loading.hpp"
#include "lscore/work/work_failure.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace lscore {

struct Failure {
    Problem problem = Problem::refused;
    std::string path;   // the file as the user named it, or empty
    HostError error{};  // the system's reason, when it gave one
    std::string detail; // what is wrong, when the system has no reason for it
};

// The reason shown after "program: file: ": the detail, else the system's reason, else the
// problem's own words.
[[nodiscard]] std::string failure_reason(const Failure& failure);

// The work's failure, befallen the file at path.
[[nodiscard]] Failure file_failure(const WorkFailure& failure, const std::string& path);

// The failure of a load that did not give a letterset, for the file at path.
[[nodiscard]] Failure load_failure(const LettersetFile& loaded, const std::string& path);

} // namespace lscore
