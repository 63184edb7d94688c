/*
 * Reads or replaces a file in one call, turning a failed step into a status and copying the host's
 * last error to reason before later clean-up can overwrite it.
 */
#include "lscore/host/host_file.hpp"

namespace lscore {

WholeFileStatus read_whole_file(const std::string& path, std::uint64_t limit,
                                std::vector<std::uint8_t>& bytes, HostError& reason) {
    std::optional<InputFile> file = open_input_file(path);
    if (!file) {
        reason = last_host_error();
        return WholeFileStatus::cannot_open;
    }
    // One byte past the limit is enough to tell: with limit 100, 100 bytes end as done, 101 as
    // too_large.
    switch (file->read_all(bytes, limit + 1)) {
    case ReadStatus::ok:
        break;
    // Here, as for too_large, reason keeps the caller's value.
    case ReadStatus::out_of_memory:
        return WholeFileStatus::out_of_memory;
    case ReadStatus::failed:
        reason = last_host_error();
        return WholeFileStatus::cannot_read;
    }
    return bytes.size() > limit ? WholeFileStatus::too_large : WholeFileStatus::done;
}

WholeFileStatus write_whole_file(const std::string& path, std::span<const std::uint8_t> bytes,
                                 HostError& reason) {
    std::optional<ReplacementFile> file = create_replacement_file(path);
    if (!file) {
        reason = last_host_error();
        return WholeFileStatus::cannot_create;
    }
    if (!file->write(bytes)) {
        reason = last_host_error(); // before the removal can record one of its own
        file->discard();
        return WholeFileStatus::cannot_write;
    }
    // A failed commit needs no discard() here: the destructor calls it on return, after reason is
    // taken.
    if (file->commit() != CommitStatus::done) {
        reason = last_host_error();
        return WholeFileStatus::cannot_write;
    }
    return WholeFileStatus::done;
}

} // namespace lscore
