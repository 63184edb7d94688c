// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/host/host_file.hpp"

namespace lscore {

// Reads a file into memory up to a size limit, and writes one by way of a temporary replacement
// file, so the old content stays until commit() puts the new in its place.
WholeFileStatus read_whole_file(const std::string& path, std::uint64_t limit,
                                std::vector<std::uint8_t>& bytes, HostError& reason) {
    HostResult<InputFile> file = open_input_file(path);
    if (!file) {
        reason = file.error;
        return WholeFileStatus::cannot_open;
    }
    // One byte past the limit is asked for, to tell a full file from a larger one: with a limit of
    // 100, 101 bytes read mean too_large.
    const HostOutcome<ReadStatus> read = file->read_all(bytes, limit + 1);
    switch (read.status) {
    case ReadStatus::ok:
        break;
    case ReadStatus::out_of_memory:
        return WholeFileStatus::out_of_memory;
    case ReadStatus::failed:
        reason = read.error;
        return WholeFileStatus::cannot_read;
    }
    return bytes.size() > limit ? WholeFileStatus::too_large : WholeFileStatus::done;
}

WholeFileStatus write_whole_file(const std::string& path, std::span<const std::uint8_t> bytes,
                                 HostError& reason) {
    HostResult<ReplacementFile> file = create_replacement_file(path);
    if (!file) {
        reason = file.error;
        return WholeFileStatus::cannot_create;
    }
    if (HostStatus written = file->write(bytes); !written) {
        reason = written.error;
        file->discard();
        return WholeFileStatus::cannot_write;
    }
    if (HostOutcome<CommitStatus> committed = file->commit(); committed != CommitStatus::done) {
        // A target changed meanwhile also ends here, on Windows with an empty error.
        reason = committed.error;
        return WholeFileStatus::cannot_write;
    }
    return WholeFileStatus::done;
}

} // namespace lscore
