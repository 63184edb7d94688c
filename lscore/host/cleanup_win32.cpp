// SPDX-License-Identifier: GPL-2.0-or-later
// Clean-up on Windows: the temporary files removed when Ctrl+C, Ctrl+Break or a closed
// console ends the program, and those that killed runs left removed by a later run.
#include "lscore/host/win32_file_calls.hpp"

#include "lscore/host/host_text_win32.hpp"
#include "lscore/host/replacement_protocol.hpp"
#include "lscore/host/worker_thread.hpp"

#include <algorithm>
#include <set>
#include <system_error>
#include <vector>

namespace lscore::win32 {

namespace {

// The temporary files open in this process, for the console's control handler, which runs
// on a thread of its own: the list changes only under the lock.
struct LiveTemp {
    FileHandle handle;
    std::wstring path;
};

CRITICAL_SECTION& live_temp_section() {
    static CRITICAL_SECTION section = [] {
        CRITICAL_SECTION s;
        ::InitializeCriticalSection(&s);
        return s;
    }();
    return section;
}

std::vector<LiveTemp>& live_temps() {
    static std::vector<LiveTemp> temps;
    return temps;
}

// Ctrl+C, Ctrl+Break, a closed console, a log-off or a shut-down: the open temporary files
// are closed and removed, and the lock stays taken, so that no other file is started, until
// the system's own handler ends the program as the event ends it.
BOOL WINAPI remove_live_temps(DWORD) {
    ::EnterCriticalSection(&live_temp_section());
    for (const LiveTemp& t : live_temps()) {
        ::CloseHandle(handle_of(t.handle));
        ::DeleteFileW(t.path.c_str());
    }
    live_temps().clear();
    return FALSE;
}

} // namespace

LiveTempLock::LiveTempLock() {
    ::EnterCriticalSection(&live_temp_section());
}

LiveTempLock::~LiveTempLock() {
    ::LeaveCriticalSection(&live_temp_section());
}

void remember_live_temp(FileHandle handle, const std::string& path) {
    live_temps().push_back({handle, absolute_system_path(path)});
}

void forget_live_temp(FileHandle handle) {
    std::vector<LiveTemp>& temps = live_temps();
    temps.erase(std::remove_if(temps.begin(), temps.end(),
                               [&](const LiveTemp& t) { return t.handle.value == handle.value; }),
                temps.end());
}

void install_cleanup_handler() {
    static const bool installed = ::SetConsoleCtrlHandler(remove_live_temps, TRUE) != 0;
    (void)installed;
}

// Removes what killed runs left in the folder: temporary files old enough not to be one
// just being created. One that a running program has open it cannot remove, since that
// program shares it with no one, so a file being written is never removed.
void remove_stale_temps(const std::string& directory) {
    static std::set<std::string> cleaned; // once a folder a run: a batch writes many files
    if (!cleaned.insert(directory).second)
        return;
    std::string pattern = directory;
    if (!pattern.empty() && !is_separator(pattern.back()) && pattern.back() != ':')
        pattern += '\\';
    WIN32_FIND_DATAW found{};
    HANDLE search =
        ::FindFirstFileExW(system_path(pattern + std::string(TEMP_FILE_PREFIX) + "*").c_str(),
                           FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FILETIME now_time{};
    ::GetSystemTimeAsFileTime(&now_time);
    auto ticks = [](const FILETIME& t) {
        return static_cast<std::uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime;
    };
    // In seconds: FILETIME counts 100 ns.
    const auto now = static_cast<std::int64_t>(ticks(now_time) / 10000000u);
    std::vector<std::string> stale;
    do {
        const std::string name = narrow(found.cFileName);
        const auto written = static_cast<std::int64_t>(ticks(found.ftLastWriteTime) / 10000000u);
        if (is_temp_file_name(name) && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            is_stale_temp_file(written, now))
            stale.push_back(pattern + name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    for (const std::string& path : stale)
        ::DeleteFileW(system_path(path).c_str());
}

} // namespace lscore::win32

namespace lscore {

std::optional<std::thread> start_worker_thread(std::function<void()> body) {
    // The console's control handler runs on a thread of its own and takes the temporary
    // files under their lock, whatever the other threads do.
    try {
        return std::thread(std::move(body));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

} // namespace lscore
