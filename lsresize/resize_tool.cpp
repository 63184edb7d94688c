// SPDX-License-Identifier: GPL-2.0-or-later
#include "resize_tool.hpp"

#include "lscore/run/batch_help.hpp"
#include "lscore/run/batch_options.hpp"
#include "lscore/run/batch_run.hpp"

#include <string>

namespace lsresize {

using lscore::LettersetImage;

namespace {

constexpr std::string_view USAGE[] = {
    "Enter names of input and output files on command line",
    "Follow names by E to enlarge (default)",
    "Follow names by R to reduce",
};

constexpr std::string_view SYNOPSIS[] = {
    "",
    "Usage: lsresize INPUT [OUTPUT] [E|R]",
    "Doubles (E, the default) or halves (R) the height of the glyphs of each",
    "new-style letterset that INPUT names, and writes it under the name that OUTPUT",
    "makes of its name; with INPUT alone, in place.",
};
// The single quotes keep a Unix shell from expanding the pattern, so the program receives it
// whole.
constexpr std::string_view EXAMPLE[] = {
#ifdef _WIN32
    "  lsresize \"*.kv\" \"BIG\\\"",
#else
    "  lsresize '*.kv' 'BIG/'",
#endif
    "They go into the folder BIG, which must exist.",
};
// EXAMPLE ends with a sentence about its own command, so its lines must stay together and in
// order.
constexpr auto HELP = lscore::joined_lines(SYNOPSIS, lscore::BATCH_PATTERNS_HELP, EXAMPLE,
                                           lscore::BATCH_OPTIONS_HELP, lscore::FRAME_OPTIONS_HELP);

int run(const lscore::CommandLine& line) {
    return lscore::run_with_options(line, run_lsresize);
}

} // namespace

const lscore::Program PROGRAM = {
    NAME, "Resize new style KARVELO fonts", USAGE, HELP, lscore::BATCH_OPTIONS, run};

// The mode is read once, before the batch starts, and copied into each work function. Every call
// of make_work returns a function with its own RunBuffers, so two of them never share scratch
// memory.
int run_lsresize(std::span<const std::string_view> args, const lscore::BatchOptions& options) {
    const Mode mode = mode_from_arguments(args);
    auto make_work = [mode]() -> lscore::FileWork {
        return [mode, buffers = RunBuffers{}](LettersetImage image) mutable {
            // Buffers are made on the first letterset and reused for later ones, so a work
            // function that is never called allocates none here.
            if (buffers.decode.empty())
                buffers = make_run_buffers();
            // The result must not refer to the image's memory, because the image is emptied before
            // the result is used.
            lscore::WorkResult resized = resize_image(image, mode, buffers);
            image = {}; // the input's memory goes before the output is written
            return lscore::file_result(std::move(resized));
        };
    };
    return lscore::run_batch(make_work, args, options);
}

} // namespace lsresize
