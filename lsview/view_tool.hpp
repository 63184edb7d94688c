// SPDX-License-Identifier: GPL-2.0-or-later
// The run of lsview: the command line, the letterset's values, its glyphs on standard
// output and, on request, a PNG sheet of all of them.
#pragma once

#include "lsview/work/view_file.hpp"
#include "text_drawing.hpp"

#include "lscore/run/program.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lsview {

struct ViewArguments {
    std::string file;
    std::vector<std::string_view> characters;
    DrawMode mode = DrawMode::half_blocks;
    std::optional<std::string> png;
    std::optional<std::string> compare;    // a second letterset, drawn beside the first
    std::optional<std::string_view> scale; // as given, checked by the run
    bool force = false; // --force: an existing file of another kind at --png may be replaced
};

// What the names and options of the command line ask for; the last of an option counts. The
// names of files are paths, '\' taken as '/'.
[[nodiscard]] ViewArguments parse_arguments(const lscore::CommandLine& line);

// Returns the exit status.
[[nodiscard]] int run_lsview(const lscore::CommandLine& line);

// The program: its usage, options and run.
extern const lscore::Program PROGRAM;

} // namespace lsview
