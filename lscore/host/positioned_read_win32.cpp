// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/host/positioned_read.hpp"

#include <windows.h>

#include <algorithm>

namespace lscore {

std::size_t read_file_at(const InputFile& file, std::span<std::uint8_t> buffer,
                         std::uint64_t offset, HostError& reason) {
    // A handle opened for ordinary reads: the offset in the OVERLAPPED says where this one
    // starts, and the read ends before the call returns.
    const HANDLE handle = reinterpret_cast<HANDLE>(file.handle.value);
    std::size_t done = 0;
    while (done < buffer.size()) {
        const std::uint64_t at = offset + done;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD wanted =
            static_cast<DWORD>(std::min<std::size_t>(buffer.size() - done, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(handle, buffer.data() + done, wanted, &got, &where)) {
            if (const DWORD error = ::GetLastError(); error != ERROR_HANDLE_EOF)
                reason = {static_cast<int>(error)};
            break;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace lscore
