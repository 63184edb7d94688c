// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/run/report.hpp"

#include "lscore/host/console.hpp"
#include "lscore/work/shown_text.hpp"

#include <algorithm>

namespace lscore {

namespace {

// Stands in front of messages printed before set_program_name is called.
std::string current_program = "lettersets";

} // namespace

void set_program_name(std::string_view name) {
    current_program = name;
}

// The view looks into current_program, so a caller that keeps the name across set_program_name
// needs a copy.
std::string_view program_name() {
    return current_program;
}

std::string shown_path(std::string_view path) {
    // The paths the programs make hold '/', and a '\' in one is a name's own, as a pattern
    // found it on disk. Windows users read and type their paths with '\', and no name there
    // holds a '/'.
    std::string shown(path);
#ifdef _WIN32
    std::replace(shown.begin(), shown.end(), '/', '\\');
#endif
    return shown;
}

std::string quoted_name(std::string_view name) {
    std::string shown = shown_path(name);
    return needs_quotes(shown) ? quoted_text(shown) : shown;
}

void note(std::string_view text) {
    print_error_line(std::string(current_program) + ": " + std::string(text));
}

void note_file(std::string_view file, std::string_view text) {
    note(quoted_name(file) + ": " + std::string(text));
}

void report(const Failure& failure) {
    std::string_view line = dos_line(failure.problem);
    if (!line.empty())
        print_line(line);
    if (failure.path.empty())
        note(failure_reason(failure));
    else
        note_file(failure.path, failure_reason(failure));
}

} // namespace lscore
