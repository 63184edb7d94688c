// The run of a batch program (lsresize, lsoldstyle): its arguments, the input pattern
// expanded, every output name formed and checked before anything is written, then each
// letterset loaded, handed to the program's own work and written.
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
    // The output, header first; or, when `writer` is set, what writes it instead.
    std::vector<std::vector<std::uint8_t>> blocks;
    ContentWriter writer;
    // A line for standard error about what was made of the file, printed before it is written.
    std::string remark;
};

// The program's work on one loaded "KWS" or "KWs" letterset, whose memory it may release
// before it returns. It prints the progress the DOS program printed.
using FileWork = std::function<FileResult(LettersetImage image)>;

// The whole run after the banner, on the names of the command line (the patterns and the
// program's words after them): returns the exit status.
[[nodiscard]] int run_batch(const FileWork& work, std::span<const std::string_view> args);

// Why an argument after the two patterns cannot be a word such as lsresize's E or R: it
// names an existing file or folder, or holds a wildcard, a '.' or a separator, so the shell
// expanded a pattern into it or left one alone. nullopt for a plain word.
[[nodiscard]] std::optional<std::string> expanded_pattern_reason(std::string_view argument);

} // namespace lscore
