// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/host/positioned_read.hpp"

#include <cerrno>
#include <limits>
#include <sys/types.h>
#include <unistd.h>

namespace lscore {

// Repeats pread, which leaves the descriptor's own position alone, until the buffer is full, the
// file ends or a read fails.
std::size_t read_file_at(const InputFile& file, std::span<std::uint8_t> buffer,
                         std::uint64_t offset, HostError& reason) {
    const int fd = static_cast<int>(file.handle.value);
    std::size_t done = 0;
    while (done < buffer.size()) {
        const std::uint64_t at = offset + done;
        // off_t is signed, so a larger offset would not survive the cast below.
        if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
            break;
        const ssize_t n =
            ::pread(fd, buffer.data() + done, buffer.size() - done, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            reason = {errno};
        if (n <= 0)
            break;
        // After 4096 of 10000 bytes, the next turn asks for 5904 at offset + 4096.
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace lscore
