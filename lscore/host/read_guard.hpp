// SPDX-License-Identifier: GPL-2.0-or-later
// The end of a whole-file read, the same on every host: memory that ran out while the bytes
// grew, or a read that failed on the way, leaves no bytes and says which.
#pragma once

#include "lscore/host/host_file.hpp"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

namespace lscore {

// The reads of one whole-file read: each gives its count, and the reason of one that failed
// is kept for the result.
struct ReadFailure {
    HostError error{};

    std::size_t operator()(const HostOutcome<std::size_t>& read) {
        if (read.error.code != 0)
            error = read.error;
        return read.status;
    }
    [[nodiscard]] bool happened() const { return error.code != 0; }
    // The result of the whole read: the reason only where it failed.
    [[nodiscard]] HostOutcome<ReadStatus> outcome(ReadStatus status) const {
        return {status, status == ReadStatus::failed ? error : HostError{}};
    }
};

// Runs reading(), which fills bytes and may throw as a growing vector does; failed() tells
// whether one of its reads failed, after which what came before is not the whole file.
template <class Reading, class Failed>
[[nodiscard]] ReadStatus guarded_read(std::vector<std::uint8_t>& bytes, Reading reading,
                                      Failed failed) {
    try {
        reading();
    } catch (const std::bad_alloc&) {
        bytes.clear();
        bytes.shrink_to_fit();
        return ReadStatus::out_of_memory;
    } catch (const std::length_error&) {
        bytes.clear();
        return ReadStatus::out_of_memory;
    }
    if (failed()) {
        bytes.clear();
        return ReadStatus::failed;
    }
    return ReadStatus::ok;
}

} // namespace lscore
