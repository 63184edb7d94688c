// The Windows implementation of the host file layer. Paths arrive as UTF-8 and go to the
// system's wide calls; every file is opened in binary, since no C runtime stream is used
// here.
#include "lscore/host/host_file.hpp"
#include "lscore/host/read_guard.hpp"

#include "lscore/host/host_text_win32.hpp"
#include "lscore/host/worker_thread.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <system_error>
#include <windows.h>

namespace lscore {

namespace {

// Each thread's own: a batch loads lettersets on several threads at once.
thread_local DWORD recorded_error = 0;

std::nullopt_t fail(DWORD code = ::GetLastError()) {
    recorded_error = code;
    return std::nullopt;
}

HANDLE handle_of(FileHandle handle) {
    return reinterpret_cast<HANDLE>(handle.value);
}

FileHandle file_handle(HANDLE handle) {
    return FileHandle{reinterpret_cast<std::intptr_t>(handle)};
}

bool write_fully(HANDLE handle, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), want, &written, nullptr) || written == 0)
            return false;
        bytes = bytes.subspan(written);
    }
    return true;
}

constexpr DWORD NO_ATTRIBUTES = INVALID_FILE_ATTRIBUTES;
// ERROR_DIRECTORY_NOT_SUPPORTED, which mingw's headers lack: a folder where a file was meant.
constexpr DWORD FOLDER_NOT_FILE = 336;

DWORD attributes_of(const std::string& path) {
    return ::GetFileAttributesW(system_path(path).c_str());
}

bool is_separator(char c) {
    return c == '/' || c == '\\';
}

// Opens an existing file for reading or writing; only a file on a disk counts, as DOS
// opened no folder or device by name.
HANDLE open_existing_file(const std::string& path, DWORD access) {
    const DWORD attributes = attributes_of(path);
    if (attributes != NO_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        recorded_error = FOLDER_NOT_FILE;
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = ::CreateFileW(system_path(path).c_str(), access,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        recorded_error = ::GetLastError();
        return INVALID_HANDLE_VALUE;
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        recorded_error = ERROR_BAD_DEVICE;
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

// The volume and the file index name one file, whatever path leads to it.
std::optional<BY_HANDLE_FILE_INFORMATION> identity_of(const std::string& path) {
    // Backup semantics open folders as well; nothing is read or written.
    HANDLE handle = ::CreateFileW(system_path(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(handle, &info) != 0;
    ::CloseHandle(handle);
    if (!ok)
        return std::nullopt;
    return info;
}

FileStamp stamp_from(const BY_HANDLE_FILE_INFORMATION& info) {
    FileStamp stamp;
    stamp.volume = info.dwVolumeSerialNumber;
    stamp.file_id = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    stamp.size = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    // FILETIME counts 100 ns from 1601; the stamp counts from 1970.
    const std::uint64_t ticks = static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime)
                                    << 32 |
                                info.ftLastWriteTime.dwLowDateTime;
    constexpr std::uint64_t TICKS_1601_TO_1970 = 116444736000000000u;
    const auto since_1970 = static_cast<std::int64_t>(ticks - TICKS_1601_TO_1970);
    stamp.modified_seconds = since_1970 / 10000000;
    stamp.modified_nanoseconds = static_cast<std::uint32_t>(since_1970 % 10000000 * 100);
    return stamp;
}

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

struct LiveTempLock {
    LiveTempLock() { ::EnterCriticalSection(&live_temp_section()); }
    ~LiveTempLock() { ::LeaveCriticalSection(&live_temp_section()); }
    LiveTempLock(const LiveTempLock&) = delete;
    LiveTempLock& operator=(const LiveTempLock&) = delete;
};

// Called under the lock.
void remember_live_temp(FileHandle handle, const std::string& path) {
    live_temps().push_back({handle, absolute_system_path(path)});
}

// Called under the lock.
void forget_live_temp(FileHandle handle) {
    std::vector<LiveTemp>& temps = live_temps();
    temps.erase(std::remove_if(temps.begin(), temps.end(),
                               [&](const LiveTemp& t) { return t.handle.value == handle.value; }),
                temps.end());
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

// A name of its own for a temporary file, from the clock and the process: tried until one
// is free.
std::string temporary_name(unsigned attempt) {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    const std::uint64_t mix = static_cast<std::uint64_t>(now.QuadPart) * 0x9E3779B97F4A7C15u ^
                              (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 20) ^ attempt;
    return make_temp_file_name(mix, static_cast<std::uint64_t>(::GetTickCount64()) ^ attempt);
}

} // namespace

HostError last_host_error() {
    return {static_cast<int>(recorded_error)};
}

std::string describe_host_error(HostError error) {
    if (error.code == 0)
        return "unknown error";
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error.code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) {
        // Wine has no text for this one; these are POSIX's words for it.
        if (static_cast<DWORD>(error.code) == FOLDER_NOT_FILE)
            return "Is a directory";
        return "error " + std::to_string(static_cast<DWORD>(error.code));
    }
    std::string described = narrow({text, length});
    ::LocalFree(text);
    // The system's texts end in a full stop and a line end; a message line has neither.
    while (!described.empty() && (described.back() == '\n' || described.back() == '\r' ||
                                  described.back() == ' ' || described.back() == '.'))
        described.pop_back();
    return described;
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        if (handle.is_open())
            ::CloseHandle(handle_of(handle));
        handle = other.handle;
        other.handle = {};
    }
    return *this;
}

InputFile::~InputFile() {
    if (handle.is_open())
        ::CloseHandle(handle_of(handle));
}

std::size_t InputFile::read(std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const DWORD want =
            static_cast<DWORD>(std::min<std::size_t>(buffer.size() - done, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(handle_of(handle), buffer.data() + done, want, &got, nullptr)) {
            recorded_error = ::GetLastError(); // no end of file: read_all tells them apart
            break;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

ReadStatus InputFile::read_all(std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    LARGE_INTEGER start{};
    LARGE_INTEGER size{};
    if (!::SetFilePointerEx(handle_of(handle), start, nullptr, FILE_BEGIN) ||
        !::GetFileSizeEx(handle_of(handle), &size)) {
        recorded_error = ::GetLastError();
        return ReadStatus::failed;
    }
    bytes.clear();
    recorded_error = 0;
    return guarded_read(
        bytes,
        [&] {
            // The length is a hint only: the file may grow or shrink while it is read.
            std::uint64_t expected =
                std::min<std::uint64_t>(static_cast<std::uint64_t>(size.QuadPart), limit);
            bytes.resize(static_cast<std::size_t>(expected));
            std::size_t got = read(bytes);
            bytes.resize(got);
            constexpr std::size_t piece = 65536;
            while (got == expected && bytes.size() < limit) {
                std::size_t want =
                    static_cast<std::size_t>(std::min<std::uint64_t>(piece, limit - bytes.size()));
                std::size_t old = bytes.size();
                bytes.resize(old + want);
                std::size_t n = read(std::span(bytes).subspan(old));
                bytes.resize(old + n);
                if (n < want)
                    break;
            }
        },
        [] { return recorded_error != 0; });
}

std::optional<FileStamp> InputFile::stamp() const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle_of(handle), &info))
        return fail();
    return stamp_from(info);
}

std::optional<FileStamp> stamp_of_file(const std::string& path) {
    std::optional<BY_HANDLE_FILE_INFORMATION> info = identity_of(path);
    if (!info)
        return std::nullopt;
    return stamp_from(*info);
}

std::optional<InputFile> open_input_file(const std::string& path) {
    HANDLE handle = open_existing_file(path, GENERIC_READ);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    return InputFile(file_handle(handle));
}

bool ReplacementFile::write(std::span<const std::uint8_t> bytes) {
    if (handle.is_open() && write_fully(handle_of(handle), bytes))
        return true;
    recorded_error = ::GetLastError();
    return false;
}

bool ReplacementFile::write(std::span<const std::span<const std::uint8_t>> pieces) {
    // The host has no gathering write for files opened this way: one call a piece.
    for (std::span<const std::uint8_t> piece : pieces)
        if (!write(piece))
            return false;
    return true;
}

bool ReplacementFile::sync() {
    if (synced)
        return true;
    // Without the flush a power loss after the replacement could leave an empty or partial
    // file at the name, where the user's letterset was or where none was yet.
    if (!handle.is_open() || !::FlushFileBuffers(handle_of(handle))) {
        sync_error = {static_cast<int>(handle.is_open() ? ::GetLastError() : ERROR_INVALID_HANDLE)};
        return false;
    }
    synced = true;
    return true;
}

namespace {

// Whether the name holds what it held when it was resolved: the same file, still as read
// where the caller read it, or still nothing.
bool name_as_resolved(const ReplacementFile& file, const std::optional<FileStamp>& unchanged) {
    at_the_last_moment(file.target_path);
    std::optional<FileStamp> now = stamp_of_file(file.target_path);
    if (!file.replaced)
        return !now && !unchanged;
    return now && now->volume == file.replaced->volume && now->file_id == file.replaced->file_id &&
           now->file_id_high == file.replaced->file_id_high && (!unchanged || *now == *unchanged);
}

} // namespace

CommitStatus ReplacementFile::commit(const std::optional<FileStamp>& unchanged, FolderSync) {
    if (!handle.is_open())
        return CommitStatus::write_failed;
    bool ok = sync();
    if (!ok)
        recorded_error = static_cast<DWORD>(sync_error.code);
    const std::wstring temp = absolute_system_path(temp_path);
    {
        // Closed, the file could be taken for a left-over one, but only once it is
        // STALE_TEMP_FILE_SECONDS old: it was written just now.
        LiveTempLock lock;
        if (!::CloseHandle(handle_of(handle)) && ok) {
            recorded_error = ::GetLastError();
            ok = false;
        }
        forget_live_temp(handle);
        handle = {};
    }
    if (!ok) {
        discard();
        return CommitStatus::write_failed;
    }
    // Hidden while temporary; the letterset has the attributes of the file it replaces,
    // which ReplaceFileW would give it on Windows but not under wine, or none.
    constexpr DWORD settable = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                               FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = replaces_existing ? kept.mode & settable : 0;
    ::SetFileAttributesW(temp.c_str(), attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL);
    const std::wstring target = absolute_system_path(target_path);
    // Last before the replacement, after the slow steps, so that only the replacement is left
    // in which another program's change to the target goes unseen.
    if (!name_as_resolved(*this, unchanged)) {
        discard();
        recorded_error = 0;
        return CommitStatus::changed;
    }
    // Where no file stood, none that came meanwhile is replaced.
    const DWORD move_flags =
        MOVEFILE_WRITE_THROUGH | (replaces_existing ? MOVEFILE_REPLACE_EXISTING : 0);
    auto move_into_place = [&] {
        return ::MoveFileExW(temp.c_str(), target.c_str(), move_flags) != 0;
    };
    // Replacing keeps what the system keeps of a file: its attributes, its creation time and
    // who may use it.
    bool placed = replaces_existing
                      ? ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                      : move_into_place();
    if (!placed) {
        const DWORD error = ::GetLastError();
        recorded_error = error;
        if (replaces_existing &&
            (error == ERROR_FILE_NOT_FOUND || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT)) {
            // The target is gone: removed since it was seen, or taken away by the replacement
            // that then could not rename the new file. Then the new file is all there is.
            placed = move_into_place();
            if (!placed && error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
                recorded_error = ::GetLastError();
                temp_path.clear(); // the only copy left: it stays for the user
                return CommitStatus::cannot_replace;
            }
        }
    }
    if (!placed) {
        const bool taken = !replaces_existing && recorded_error == ERROR_ALREADY_EXISTS;
        discard();
        if (taken)
            recorded_error = 0;
        return taken ? CommitStatus::changed : CommitStatus::cannot_replace;
    }
    temp_path.clear();
    return CommitStatus::done;
}

void ReplacementFile::discard() {
    if (handle.is_open()) {
        LiveTempLock lock;
        ::CloseHandle(handle_of(handle));
        forget_live_temp(handle);
        handle = {};
    }
    if (!temp_path.empty()) {
        ::DeleteFileW(system_path(temp_path).c_str());
        temp_path.clear();
    }
}

OutputFolder::~OutputFolder() {
    if (handle.is_open())
        ::CloseHandle(handle_of(handle));
}

std::vector<OutputPlace> resolve_outputs(std::span<const std::string> targets) {
    std::map<std::string, std::shared_ptr<const OutputFolder>> folders;
    std::vector<OutputPlace> places;
    for (const std::string& target : targets) {
        OutputPlace place;
        place.path = target;
        const std::string directory = directory_of(target);
        place.name = target.substr(directory.size());
        auto [at, fresh] = folders.try_emplace(directory);
        if (fresh) {
            // Held without sharing its deletion, so that no one renames or removes the folder
            // while its outputs are written; where it cannot be held, the paths still serve.
            auto folder = std::make_shared<OutputFolder>();
            folder->path = directory;
            HANDLE h = ::CreateFileW(system_path(directory.empty() ? "." : directory).c_str(),
                                     FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
            if (h != INVALID_HANDLE_VALUE)
                folder->handle = file_handle(h);
            at->second = std::move(folder);
        }
        place.folder = at->second;
        place.existing = stamp_of_file(target);
        places.push_back(std::move(place));
    }
    return places;
}

void sync_folder(const OutputFolder&) {
    // Nothing to do: each file was moved into place with MOVEFILE_WRITE_THROUGH.
}

std::optional<ReplacementFile> create_replacement_file(const std::string& target) {
    const std::vector<OutputPlace> place = resolve_outputs(std::span(&target, 1));
    return create_replacement_file(place.front());
}

std::optional<ReplacementFile> create_replacement_file(const OutputPlace& place) {
    const std::string& target = place.path;
    ReplacementFile file;
    file.folder = place.folder;
    file.target_name = place.name;
    file.target_path = target;
    file.replaced = place.existing;
    const DWORD attributes = attributes_of(target);
    if (attributes != NO_ATTRIBUTES) {
        // Only a file can be replaced; a folder of that name stays, and so does a file the
        // user may not write.
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return fail(FOLDER_NOT_FILE);
        if (!may_write_file(target))
            return std::nullopt;
        file.replaces_existing = true;
        file.kept.mode = attributes;
    }
    const std::string directory = directory_of(target);
    remove_stale_temps(directory);
    install_cleanup_handler();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string temp = directory;
        temp += temporary_name(attempt);
        // Shared with no one while it is open: no other run can remove it as a left-over.
        LiveTempLock lock;
        HANDLE handle = ::CreateFileW(system_path(temp).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            file.handle = file_handle(handle);
            file.temp_path = std::move(temp);
            remember_live_temp(file.handle, file.temp_path);
            return file;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS)
            return fail();
    }
    return fail(ERROR_FILE_EXISTS);
}

bool may_write_file(const std::string& path) {
    const DWORD attributes = attributes_of(path);
    if (attributes == NO_ATTRIBUTES) {
        recorded_error = ::GetLastError();
        return false;
    }
    // The read-only attribute is the user's word, also to one whom the system lets write
    // anything (wine's superuser).
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        recorded_error = ERROR_ACCESS_DENIED;
        return false;
    }
    // What the access lists grant: an open for writing that writes nothing.
    HANDLE handle = ::CreateFileW(system_path(path).c_str(), FILE_WRITE_DATA,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        recorded_error = ::GetLastError();
        return false;
    }
    ::CloseHandle(handle);
    return true;
}

PatchStatus patch_file_bytes(const std::string& path, const FileStamp& read,
                             std::span<const std::uint8_t> expected_start, std::uint64_t offset,
                             std::span<const std::uint8_t> bytes) {
    if (!may_write_file(path))
        return PatchStatus::cannot_open;
    HANDLE handle = open_existing_file(path, GENERIC_READ | GENERIC_WRITE);
    if (handle == INVALID_HANDLE_VALUE)
        return PatchStatus::cannot_open;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        recorded_error = ::GetLastError();
        ::CloseHandle(handle);
        return PatchStatus::cannot_open;
    }
    std::vector<std::uint8_t> start(expected_start.size());
    InputFile reader(file_handle(handle)); // reads through the same open; closes it at the end
    const std::size_t got = reader.read(start);
    if (stamp_from(info) != read || got != start.size() ||
        !std::equal(start.begin(), start.end(), expected_start.begin()))
        return PatchStatus::changed;
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    bool ok =
        ::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN) && write_fully(handle, bytes);
    if (!ok)
        recorded_error = ::GetLastError();
    reader.handle = {};
    if (!::CloseHandle(handle) && ok) {
        recorded_error = ::GetLastError();
        ok = false;
    }
    return ok ? PatchStatus::done : PatchStatus::short_write;
}

std::optional<std::string> path_through_links(const std::string& path) {
    return path; // the system follows a link itself when a file replaces its target
}

bool is_existing_directory(const std::string& path) {
    const DWORD attributes = attributes_of(path);
    return attributes != NO_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool path_exists(const std::string& path) {
    return attributes_of(path) != NO_ATTRIBUTES;
}

bool is_same_file(const std::string& a, const std::string& b) {
    std::optional<BY_HANDLE_FILE_INFORMATION> ia = identity_of(a);
    std::optional<BY_HANDLE_FILE_INFORMATION> ib = identity_of(b);
    return ia && ib && ia->dwVolumeSerialNumber == ib->dwVolumeSerialNumber &&
           ia->nFileIndexHigh == ib->nFileIndexHigh && ia->nFileIndexLow == ib->nFileIndexLow;
}

std::optional<std::vector<std::string>> list_directory_files(const std::string& directory) {
    std::string pattern = directory;
    if (!pattern.empty() && !is_separator(pattern.back()) && pattern.back() != ':')
        pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileExW(system_path(pattern).c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, 0);
    std::vector<std::string> names;
    if (search == INVALID_HANDLE_VALUE) {
        // The root of a drive holds no "." entry, so an empty one lists nothing at all.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return names;
        return fail();
    }
    constexpr DWORD not_listed = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
    do {
        if ((found.dwFileAttributes & not_listed) != 0 || found.cFileName[0] == L'.')
            continue;
        names.push_back(narrow(found.cFileName));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> find_file_ignoring_case(const std::string& path) {
    // The system ignores case already; asking it for the name gives the one it keeps, so
    // that the name printed is the file's own, as on POSIX.
    if (path.find_first_of("*?") != std::string::npos)
        return std::nullopt;
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileExW(system_path(path).c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return fail();
    ::FindClose(search);
    const std::string directory = directory_of(path);
    const std::string own_name = narrow(found.cFileName);
    if (path.compare(directory.size(), std::string::npos, own_name) == 0)
        return path;
    return directory + own_name;
}

bool host_has_drives() {
    return true;
}

std::string directory_of(const std::string& path) {
    std::size_t separator = path.find_last_of("/\\");
    if (separator != std::string::npos)
        return path.substr(0, separator + 1);
    // "C:FONT.KV" is FONT.KV in the current folder of drive C.
    return names_dos_drive(path) ? path.substr(0, 2) : std::string();
}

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
