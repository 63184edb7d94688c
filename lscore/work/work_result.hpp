// SPDX-License-Identifier: GPL-2.0-or-later
// What a program's work made of one file's bytes: the new bytes, what the program says of
// them, or its one failure. The programs write and print it; the page shows and offers it.
#pragma once

#include "lscore/work/work_failure.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lscore {

struct WorkResult {
    // Set when nothing was made; then no other member says anything.
    std::optional<WorkFailure> failure;
    // The new file, header first.
    std::vector<std::vector<std::uint8_t>> blocks;
    // The DOS program wrote it in one write; else it is written in pieces.
    bool one_write = false;
    // The DOS program's line about what it made (lsoldstyle's "Cannot use with ..."), or empty.
    std::string notice;
    // The DOS program's progress: the character of each record, in order.
    std::string progress;
    // A line for standard error about what was made of the file, or empty.
    std::string remark;

    // What the DOS program printed while it worked, line ends included: nothing when it
    // showed no progress (lsoldstyle's old style).
    [[nodiscard]] std::string printed() const {
        if (notice.empty() && progress.empty())
            return {};
        return (notice.empty() ? std::string() : notice + "\n") + progress + " \n";
    }

    // The new file in one piece.
    [[nodiscard]] std::vector<std::uint8_t> joined() const {
        std::vector<std::uint8_t> file;
        for (const std::vector<std::uint8_t>& block : blocks)
            file.insert(file.end(), block.begin(), block.end());
        return file;
    }
};

// A result that is its failure alone.
[[nodiscard]] inline WorkResult failed_work(WorkFailure failure) {
    WorkResult result;
    result.failure = std::move(failure);
    return result;
}

} // namespace lscore
