// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows host layer's files and folders: reading, stamps, permissions, listing and
// the lookup of a file's own name. Paths arrive as UTF-8 and go to the system's wide calls;
// every file is opened in binary, since no C runtime stream is used here. The replacement
// and the clean-up have files of their own.
#include "lscore/host/dos_text.hpp"
#include "lscore/host/host_file.hpp"
#include "lscore/host/read_guard.hpp"
#include "lscore/host/win32_file_calls.hpp"

#include "lscore/host/host_text_win32.hpp"

#include <algorithm>
#include <iterator>
#include <vector>

namespace lscore {

namespace win32 {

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

DWORD attributes_of(const std::string& path) {
    return ::GetFileAttributesW(system_path(path).c_str());
}

HostResult<HANDLE> open_existing_file(const std::string& path, DWORD access) {
    const DWORD attributes = attributes_of(path);
    if (attributes != NO_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return fail(FOLDER_NOT_FILE);
    HANDLE handle = ::CreateFileW(system_path(path).c_str(), access,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return fail();
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return fail(ERROR_BAD_DEVICE);
    }
    return handle;
}

HostResult<BY_HANDLE_FILE_INFORMATION> identity_of(const std::string& path) {
    // Backup semantics open folders as well; nothing is read or written.
    HANDLE handle = ::CreateFileW(system_path(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return fail();
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(handle, &info) != 0;
    const HostError reason = fail();
    ::CloseHandle(handle);
    if (!ok)
        return reason;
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

} // namespace win32

using win32::attributes_of;
using win32::fail;
using win32::file_handle;
using win32::FOLDER_NOT_FILE;
using win32::handle_of;
using win32::identity_of;
using win32::is_separator;
using win32::NO_ATTRIBUTES;
using win32::open_existing_file;
using win32::stamp_from;

std::string describe_host_error(HostError error) {
    if (error.code == 0)
        return "unknown error";
    if (static_cast<DWORD>(error.code) == ERROR_BAD_DEVICE) // recorded where a file was wanted
        return "a device, not a file";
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
        opened = other.opened;
        other.handle = {};
    }
    return *this;
}

InputFile::~InputFile() {
    if (handle.is_open())
        ::CloseHandle(handle_of(handle));
}

HostOutcome<std::size_t> InputFile::read(std::span<std::uint8_t> buffer) {
    HostOutcome<std::size_t> done;
    while (done.status < buffer.size()) {
        const DWORD want =
            static_cast<DWORD>(std::min<std::size_t>(buffer.size() - done.status, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(handle_of(handle), buffer.data() + done.status, want, &got, nullptr)) {
            done.error = fail(); // no end of file: read_all tells them apart
            break;
        }
        if (got == 0)
            break;
        done.status += got;
    }
    return done;
}

HostOutcome<ReadStatus> InputFile::read_all(std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    LARGE_INTEGER start{};
    LARGE_INTEGER size{};
    if (!::SetFilePointerEx(handle_of(handle), start, nullptr, FILE_BEGIN) ||
        !::GetFileSizeEx(handle_of(handle), &size))
        return {ReadStatus::failed, fail()};
    bytes.clear();
    ReadFailure counted;
    const ReadStatus status = guarded_read(
        bytes,
        [&] {
            // The length is a hint only: the file may grow or shrink while it is read.
            std::uint64_t expected =
                std::min<std::uint64_t>(static_cast<std::uint64_t>(size.QuadPart), limit);
            bytes.resize(static_cast<std::size_t>(expected));
            std::size_t got = counted(read(bytes));
            bytes.resize(got);
            constexpr std::size_t piece = 65536;
            while (got == expected && bytes.size() < limit) {
                std::size_t want =
                    static_cast<std::size_t>(std::min<std::uint64_t>(piece, limit - bytes.size()));
                std::size_t old = bytes.size();
                bytes.resize(old + want);
                std::size_t n = counted(read(std::span(bytes).subspan(old)));
                bytes.resize(old + n);
                if (n < want)
                    break;
            }
        },
        [&counted] { return counted.happened(); });
    return counted.outcome(status);
}

HostResult<FileStamp> InputFile::stamp() const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle_of(handle), &info))
        return fail();
    return stamp_from(info);
}

HostResult<FileStamp> stamp_of_file(const std::string& path) {
    HostResult<BY_HANDLE_FILE_INFORMATION> info = identity_of(path);
    if (!info)
        return info.error;
    return stamp_from(*info);
}

HostResult<InputFile> open_input_file(const std::string& path) {
    HostResult<HANDLE> handle = open_existing_file(path, GENERIC_READ);
    if (!handle)
        return handle.error;
    return InputFile(file_handle(*handle));
}

HostStatus may_write_file(const std::string& path) {
    const DWORD attributes = attributes_of(path);
    if (attributes == NO_ATTRIBUTES)
        return HostStatus::failed(fail());
    // The read-only attribute is the user's word, also to one whom the system lets write
    // anything (wine's superuser).
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return HostStatus::failed(fail(ERROR_ACCESS_DENIED));
    // What the access lists grant: an open for writing that writes nothing.
    HANDLE handle = ::CreateFileW(system_path(path).c_str(), FILE_WRITE_DATA,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return HostStatus::failed(fail());
    ::CloseHandle(handle);
    return {};
}

bool is_existing_directory(const std::string& path) {
    const DWORD attributes = attributes_of(path);
    return attributes != NO_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool path_exists(const std::string& path) {
    return attributes_of(path) != NO_ATTRIBUTES;
}

bool is_device(const std::string& path) {
    // The names kept for devices in every folder, with any extension ("NUL.kv"); the
    // system's own resolution turns them into "\\.\NAME" where it knows them.
    static constexpr std::string_view devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    std::string name = path.substr(path.find_last_of("/\\:") + 1);
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    const bool numbered = name.size() == 4 && name[3] >= '1' && name[3] <= '9' &&
                          (equal_ignoring_case(name.substr(0, 3), "COM") ||
                           equal_ignoring_case(name.substr(0, 3), "LPT"));
    return numbered ||
           std::any_of(
               std::begin(devices), std::end(devices),
               [&name](std::string_view device) { return equal_ignoring_case(name, device); }) ||
           (!path.empty() && is_device_path(absolute_path(widen(path))));
}

bool is_same_file(const std::string& a, const std::string& b) {
    HostResult<BY_HANDLE_FILE_INFORMATION> ia = identity_of(a);
    HostResult<BY_HANDLE_FILE_INFORMATION> ib = identity_of(b);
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
        return std::nullopt;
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
        return std::nullopt;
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

} // namespace lscore
