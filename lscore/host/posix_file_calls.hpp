// SPDX-License-Identifier: GPL-2.0-or-later
// What the POSIX host files share among themselves, and no one else: the small wrappers
// around the system's calls, and the signal guard that the replacement holds around its
// steps (cleanup_posix.cpp).
#pragma once

#include "lscore/host/host_file.hpp"

#include <csignal>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>

namespace lscore::posix {

inline int fd_of(FileHandle handle) {
    return static_cast<int>(handle.value);
}

// The reason of the call that failed just now (errno), or the given one, for a result.
inline HostError fail(int code) {
    return {code};
}
HostError fail();

// Writes all of bytes, going on after partial writes; false at the first error, whose
// reason errno holds.
bool write_fully(int fd, std::span<const std::uint8_t> bytes);

FileStamp stamp_from(const struct stat& st);

// Whether this user may write the file of st, named path relative to dirfd.
HostStatus may_write(int dirfd, const char* path, const struct stat& st);

// Blocks, in the calling thread for its lifetime, every signal whose handler removes the
// temporary files, so that the list of them is never seen half changed.
struct SignalGuard {
    sigset_t old{};
    SignalGuard();
    ~SignalGuard();
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;
};

// Installs, once, the handler that removes the live temporary files on every signal whose
// default ends the program, where that signal is neither ignored nor handled already.
void install_cleanup_handlers();
// The temporary file `name` in the folder `dirfd` is alive, or is no more; both called with
// the signals blocked. The handler removes it relative to the same folder.
void add_live_temp(int dirfd, const std::string& name);
void remove_live_temp(int dirfd, const std::string& name);
// Removes, once a run for each folder, what killed runs left there.
void remove_stale_temps(int dirfd);

} // namespace lscore::posix
