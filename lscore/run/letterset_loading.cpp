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
    switch (file.read_all(bytes, limit)) {
    case ReadStatus::ok:
        return true;
    case ReadStatus::out_of_memory:
        loaded.parsed.status = LoadStatus::out_of_memory;
        return false;
    case ReadStatus::failed:
        break;
    }
    loaded.error = last_host_error();
    return false;
}

} // namespace

LettersetFile load_letterset(const std::string& path, AcceptedForms accepted) {
    LettersetFile loaded;
    std::optional<InputFile> file = open_input_file(path);
    if (!file) {
        loaded.error = last_host_error();
        return loaded;
    }
    // Taken before the bytes are read, so a change made while they are read shows as well.
    loaded.stamp = file->stamp();
    std::vector<std::uint8_t> bytes;
    // Only the new style needs the whole file; anything else is read just far enough for
    // the old-style reader to judge it.
    std::uint64_t limit = MAX_LETTERSET_FILE + 1;
    if (!loaded.stamp || loaded.stamp->size > READ_WHOLE_AT_ONCE) {
        std::array<std::uint8_t, MAGIC_PROBE_SIZE> probe{};
        const std::size_t probed = file->read(probe);
        if (probed < probe.size() && loaded.stamp && loaded.stamp->size >= probe.size()) {
            loaded.error = last_host_error(); // the file is long enough: the read failed
            return loaded;
        }
        if (probed < probe.size() || !form_of(probe, accepted)) {
            limit = OLD_STYLE_MAX_FILE + 1;
            if (probed < probe.size() || accepted == AcceptedForms::kws_and_kws_short) {
                // Only to be named, not worked on: where the rest cannot be read, the first
                // bytes alone name it.
                if (probed < probe.size() || file->read_all(bytes, limit) != ReadStatus::ok)
                    bytes.assign(probe.begin(), probe.begin() + static_cast<long>(probed));
                loaded.parsed = parse_letterset(std::move(bytes), accepted);
                return loaded;
            }
        }
    }
    if (!read_into(*file, bytes, limit, loaded))
        return loaded;
    file.reset();
    loaded.parsed = parse_letterset(std::move(bytes), accepted);
    return loaded;
}

} // namespace lscore
