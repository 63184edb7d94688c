// SPDX-License-Identifier: GPL-2.0-or-later
#include "conversion_tool.hpp"

#include "lscore/run/batch_help.hpp"
#include "lscore/run/batch_options.hpp"
#include "lscore/run/batch_run.hpp"

namespace lsoldstyle {

namespace {

// Joins the old-style conversion to the shared command-line and batch code. PROGRAM holds the
// texts and the entry `run`, which passes the command line on together with run_lsoldstyle; that
// in turn gives run_batch a maker of work functions. Each work function takes one loaded
// letterset, converts it and returns the file to write.
constexpr std::string_view USAGE[] = {"Enter names of input and output files on command line"};

constexpr std::string_view SYNOPSIS[] = {
    "",
    "Usage: lsoldstyle INPUT [OUTPUT]",
    "Writes each new-style letterset that INPUT names in the old style of version",
    "2, under the name that OUTPUT makes of its name; with INPUT alone, in place. A",
    "letterset the old style cannot hold is written in the \"KWV\" form instead.",
};
constexpr std::string_view EXAMPLE[] = {
#ifdef _WIN32
    "  lsoldstyle \"*.kv\" \"*.v2\"",
#else
    "  lsoldstyle '*.kv' '*.v2'",
#endif
};
constexpr auto HELP = lscore::joined_lines(SYNOPSIS, lscore::BATCH_PATTERNS_HELP, EXAMPLE,
                                           lscore::BATCH_OPTIONS_HELP, lscore::FRAME_OPTIONS_HELP);

int run(const lscore::CommandLine& line) {
    return lscore::run_with_options(line, run_lsoldstyle);
}

} // namespace

const lscore::Program PROGRAM = {
    NAME, "Change new style KARVELO lettersets to old style", USAGE, HELP, lscore::BATCH_OPTIONS,
    run};

int run_lsoldstyle(std::span<const std::string_view> args, const lscore::BatchOptions& options) {
    // Each call makes a work function with a row buffer of its own, so lettersets worked on at
    // once do not share one. The lambda is mutable because the conversion writes to that buffer,
    // which stays with the function between calls.
    auto make_work = []() -> lscore::FileWork {
        return [rows = std::vector<std::uint8_t>()](lscore::LettersetImage image) mutable {
            lscore::WorkResult converted = convert_image(image, rows);
            image = {}; // the input's memory goes before the output is written
            return lscore::file_result(std::move(converted));
        };
    };
    return lscore::run_batch(make_work, args, options);
}

} // namespace lsoldstyle
