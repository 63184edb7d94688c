// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/run/letterset_loading.hpp"

#include "lscore/format/old_style.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace lscore {

namespace {

// A file up to this long is read whole at once: the probe of its first bytes would cost
// more system calls than the bytes that it spares. Every letterset of a usual size is.
constexpr std::uint64_t READ_WHOLE_AT_ONCE = 256 * 1024;

// Reads the file from its start, at most limit bytes; false, with the load saying why,
// when it cannot.
bool read_into(InputFile& file, std::vector<std::uint8_t>& bytes, std::uint64_t limit,
               LettersetFile& loaded) {
    const HostOutcome<ReadStatus> read = file.read_all(bytes, limit);
    switch (read.status) {
    case ReadStatus::ok:
        return true;
    case ReadStatus::out_of_memory:
        loaded.parsed.status = LoadStatus::out_of_memory;
        return false;
    case ReadStatus::failed:
        break;
    }
    loaded.error = read.error;
    return false;
}

// How much of a file to read. A small file is read whole; of a large one the first bytes
// tell whether it is of an accepted form, and only such a file is read whole.
struct ReadPlan {
    std::uint64_t limit = MAX_LETTERSET_FILE + 1;
    bool only_named = false; // read just far enough to name what the file is
    std::array<std::uint8_t, MAGIC_PROBE_SIZE> probe{};
    std::size_t probed = 0;
    bool probe_failed = false;
    HostError probe_error{}; // why, when it failed
};

ReadPlan plan_read(InputFile& file, const std::optional<FileStamp>& stamp, AcceptedForms accepted) {
    ReadPlan plan;
    if (stamp && stamp->size <= READ_WHOLE_AT_ONCE)
        return plan;
    const HostOutcome<std::size_t> probe = file.read(plan.probe);
    plan.probed = probe.status;
    plan.probe_error = probe.error;
    const bool short_probe = plan.probed < plan.probe.size();
    // The file is long enough: the read failed.
    plan.probe_failed = short_probe && stamp && stamp->size >= plan.probe.size();
    if (short_probe || !form_of(plan.probe, accepted)) {
        // Anything else is read just far enough for the old-style reader to judge it.
        plan.limit = OLD_STYLE_MAX_FILE + 1;
        plan.only_named = short_probe || accepted == AcceptedForms::kws_and_kws_short;
    }
    return plan;
}

} // namespace

LettersetFile load_letterset(const std::string& path, AcceptedForms accepted) {
    LettersetFile loaded;
    HostResult<InputFile> file = open_input_file(path);
    if (!file) {
        loaded.error = file.error;
        return loaded;
    }
    // Taken before the bytes are read, so a change made while they are read shows as well.
    loaded.stamp = file->stamp().value;
    const ReadPlan plan = plan_read(*file, loaded.stamp, accepted);
    if (plan.probe_failed) {
        loaded.error = plan.probe_error;
        return loaded;
    }
    std::vector<std::uint8_t> bytes;
    if (plan.only_named) {
        // Only to be named, not worked on: where the rest cannot be read, the first bytes
        // alone name it.
        if (plan.probed < plan.probe.size() || file->read_all(bytes, plan.limit) != ReadStatus::ok)
            bytes.assign(plan.probe.begin(), plan.probe.begin() + static_cast<long>(plan.probed));
    } else if (!read_into(*file, bytes, plan.limit, loaded)) {
        return loaded;
    }
    file.value.reset();
    loaded.parsed = parse_letterset(std::move(bytes), accepted);
    return loaded;
}

} // namespace lscore
