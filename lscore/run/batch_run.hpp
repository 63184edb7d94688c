// SPDX-License-Identifier: GPL-2.0-or-later
// The run of a batch program (lsresize, lsoldstyle): its arguments, the input pattern
// expanded, every output name formed and checked before anything is written, then each
// letterset loaded, handed to the program's own work and written. Several lettersets are
// loaded and worked on at once (--jobs); everything is printed and written on one thread
// in the batch's order, so the run gives what a run of one letterset at a time gives.
#pragma once

#include "lscore/format/letterset.hpp"
#include "lscore/run/batch_options.hpp"
#include "lscore/run/failure.hpp"
#include "lscore/run/output_writer.hpp"
#include "lscore/work/work_result.hpp"

#include <cstdint>
#include <functional>
#include <memory>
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
    // A line for standard error about what was made of the file, printed before it is written.
    std::string remark;
};

// What the program's work made, as the batch writes it: a file written in one write goes
// through a writer of its own.
[[nodiscard]] inline FileResult file_result(WorkResult work) {
    FileResult result;
    if (work.failure) {
        result.failure = Failure{work.failure->problem, {}, {}, std::move(work.failure->detail)};
        return result;
    }
    result.printed = work.printed();
    result.remark = std::move(work.remark);
    if (work.one_write && work.blocks.size() == 1) {
        auto file = std::make_shared<std::vector<std::uint8_t>>(std::move(work.blocks.front()));
        result.writer = [file](ReplacementFile& out) { return out.write(*file); };
    } else {
        result.blocks = std::move(work.blocks);
    }
    return result;
}

// The program's work on one loaded "KWS" or "KWs" letterset, whose memory it may release
// before it returns. It prints nothing: it runs beside the works of other lettersets.
using FileWork = std::function<FileResult(LettersetImage image)>;

// Makes the work of one worker, with buffers of its own; called for each worker before the
// batch starts.
using WorkMaker = std::function<FileWork()>;

// The whole run after the banner, on the names of the command line (the patterns and the
// program's words after them), with up to `options.workers` lettersets worked on at once:
// returns the exit status. An existing output that is no letterset is skipped with the
// report of an output that cannot be written, unless `options.force`.
[[nodiscard]] int run_batch(const WorkMaker& make_work, std::span<const std::string_view> args,
                            const BatchOptions& options);

// Why an argument after the two patterns cannot be a word such as lsresize's E or R: it
// names an existing file or folder, or holds a wildcard, a '.' or a separator, so the shell
// expanded a pattern into it or left one alone. nullopt for a plain word.
[[nodiscard]] std::optional<std::string> expanded_pattern_reason(std::string_view argument);

} // namespace lscore
