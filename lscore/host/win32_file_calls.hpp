// SPDX-License-Identifier: GPL-2.0-or-later
// What the Windows host files share among themselves, and no one else: the small wrappers
// around the system's calls, and the list of the temporary files open (cleanup_win32.cpp).
#pragma once

#include "lscore/host/host_file.hpp"

#include <optional>
#include <span>
#include <string>
#include <windows.h>

namespace lscore::win32 {

inline HANDLE handle_of(FileHandle handle) {
    return reinterpret_cast<HANDLE>(handle.value);
}

inline FileHandle file_handle(HANDLE handle) {
    return FileHandle{reinterpret_cast<std::intptr_t>(handle)};
}

// The reason of the call that failed just now, or the given one, for a result.
inline HostError fail(DWORD code = ::GetLastError()) {
    return {static_cast<int>(code)};
}

// Writes all of bytes; false at the first error, whose reason GetLastError holds.
bool write_fully(HANDLE handle, std::span<const std::uint8_t> bytes);

inline constexpr DWORD NO_ATTRIBUTES = INVALID_FILE_ATTRIBUTES;
// ERROR_DIRECTORY_NOT_SUPPORTED, which mingw's headers lack: a folder where a file was meant.
inline constexpr DWORD FOLDER_NOT_FILE = 336;

DWORD attributes_of(const std::string& path);

inline bool is_separator(char c) {
    return c == '/' || c == '\\';
}

// Opens an existing file for reading or writing; only a file on a disk counts, as DOS
// opened no folder or device by name.
HostResult<HANDLE> open_existing_file(const std::string& path, DWORD access);

// The volume and the file index name one file, whatever path leads to it.
HostResult<BY_HANDLE_FILE_INFORMATION> identity_of(const std::string& path);

FileStamp stamp_from(const BY_HANDLE_FILE_INFORMATION& info);

// Held while the list of open temporary files changes, and by the console's control handler
// while it removes them.
struct LiveTempLock {
    LiveTempLock();
    ~LiveTempLock();
    LiveTempLock(const LiveTempLock&) = delete;
    LiveTempLock& operator=(const LiveTempLock&) = delete;
};
// Both called under the lock.
void remember_live_temp(FileHandle handle, const std::string& path);
void forget_live_temp(FileHandle handle);
// Installs, once, the console's control handler that removes the open temporary files.
void install_cleanup_handler();
// Removes, once a run for each folder, what killed runs left there.
void remove_stale_temps(const std::string& directory);

} // namespace lscore::win32
