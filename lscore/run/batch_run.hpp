// The run of a batch program (lsresize, lsoldstyle): banner, arguments, the input pattern
// expanded, every output name formed and checked before anything is written, then each
// letterset loaded, handed to the program's own work and written. Several lettersets are
// loaded and worked on at once (--jobs); everything is printed and written on one thread
// in the batch's order, so the run gives what a run of one letterset at a time gives.
#pragma once

#include "lscore/format/letterset.hpp"
#include "lscore/run/failure.hpp"
#include "lscore/run/output_writer.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lscore {

// What the program's work made of one letterset.
struct FileResult {
    // Set when the file is skipped with this report; out_of_memory ends the run.
    std::optional<Failure> failure;
    // What the DOS program printed while it worked (its progress), line ends included:
    // printed before the file is written.
    std::string printed;
    // The output, header first; or, when `writer` is set, what writes it instead.
    std::vector<std::vector<std::uint8_t>> blocks;
    ContentWriter writer;
};

// The program's work on one loaded "KWS" or "KWs" letterset, whose memory it may release
// before it returns. It prints nothing: it runs beside the works of other lettersets.
using FileWork = std::function<FileResult(LettersetImage image)>;

struct BatchProgram {
    std::string_view title;                  // the banner's first line
    std::span<const std::string_view> usage; // printed without arguments and for --help
    // Makes the work of one worker, with buffers of its own, from the arguments without the
    // run's options. Called for each worker before the batch starts.
    std::function<FileWork(std::span<const std::string_view> args)> make_work;
};

// The whole run after main: returns the exit status.
[[nodiscard]] int run_batch(const BatchProgram& program, std::span<const std::string_view> args);

// Why an argument after the two patterns cannot be a word such as lsresize's E or R: it
// names an existing file or folder, or holds a wildcard, a '.' or a separator, so the shell
// expanded a pattern into it or left one alone. nullopt for a plain word.
[[nodiscard]] std::optional<std::string> expanded_pattern_reason(std::string_view argument);

} // namespace lscore
