// SPDX-License-Identifier: GPL-2.0-or-later
// The replacement on Windows: outputs resolved to a folder held open and a name in it, the
// temporary file made, flushed and moved into place, and lsspacing's patch of a file in
// place.
#include "lscore/host/win32_file_calls.hpp"

#include "lscore/host/host_text_win32.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace lscore {

using win32::attributes_of;
using win32::fail;
using win32::file_handle;
using win32::FOLDER_NOT_FILE;
using win32::forget_live_temp;
using win32::handle_of;
using win32::LiveTempLock;
using win32::NO_ATTRIBUTES;
using win32::open_existing_file;
using win32::remember_live_temp;
using win32::stamp_from;
using win32::write_fully;

namespace {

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

HostStatus ReplacementFile::write(std::span<const std::uint8_t> bytes) {
    if (!handle.is_open())
        return HostStatus::failed(fail(ERROR_INVALID_HANDLE));
    if (!write_fully(handle_of(handle), bytes))
        return HostStatus::failed(fail());
    return {};
}

HostStatus ReplacementFile::write(std::span<const std::span<const std::uint8_t>> pieces) {
    // The host has no gathering write for files opened this way: one call a piece.
    for (std::span<const std::uint8_t> piece : pieces)
        if (HostStatus written = write(piece); !written)
            return written;
    return {};
}

HostStatus ReplacementFile::sync() {
    if (synced)
        return {};
    // Without the flush a power loss after the replacement could leave an empty or partial
    // file at the name, where the user's letterset was or where none was yet.
    if (!handle.is_open() || !::FlushFileBuffers(handle_of(handle))) {
        sync_error = fail(handle.is_open() ? ::GetLastError() : ERROR_INVALID_HANDLE);
        return HostStatus::failed(sync_error);
    }
    synced = true;
    return {};
}

namespace {

// Whether the name holds what it held when it was resolved: the same file, still as read
// where the caller read it, or still nothing.
bool name_as_resolved(const ReplacementFile& file, const std::optional<FileStamp>& unchanged) {
    at_the_last_moment(file.target_path);
    const std::optional<FileStamp> now = stamp_of_file(file.target_path).value;
    if (!file.replaced)
        return !now && !unchanged;
    return now && now->volume == file.replaced->volume && now->file_id == file.replaced->file_id &&
           now->file_id_high == file.replaced->file_id_high && (!unchanged || *now == *unchanged);
}

// Puts the closed temporary file in the target's place. Where the old file is gone and the
// new one could not take its name, `only_copy` says that the new one is all there is.
HostStatus put_in_place(bool replaces_existing, const std::wstring& temp,
                        const std::wstring& target, bool& only_copy) {
    // Where no file stood, none that came meanwhile is replaced.
    const DWORD move_flags =
        MOVEFILE_WRITE_THROUGH | (replaces_existing ? MOVEFILE_REPLACE_EXISTING : 0);
    auto move_into_place = [&] {
        return ::MoveFileExW(temp.c_str(), target.c_str(), move_flags) != 0;
    };
    // Replacing keeps what the system keeps of a file: its attributes, its creation time and
    // who may use it.
    if (replaces_existing ? ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                          : move_into_place())
        return {};
    const DWORD error = ::GetLastError();
    if (replaces_existing &&
        (error == ERROR_FILE_NOT_FOUND || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT)) {
        // The target is gone: removed since it was seen, or taken away by the replacement
        // that then could not rename the new file. Then the new file is all there is.
        if (move_into_place())
            return {};
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
            only_copy = true;
            return HostStatus::failed(fail());
        }
    }
    return HostStatus::failed(fail(error));
}

} // namespace

HostOutcome<CommitStatus> ReplacementFile::commit(const std::optional<FileStamp>& unchanged,
                                                  FolderSync) {
    if (!handle.is_open())
        return {CommitStatus::write_failed, fail(ERROR_INVALID_HANDLE)};
    const HostStatus synced_now = sync();
    bool ok = synced_now.done;
    HostError failure = synced_now.error;
    const std::wstring temp = absolute_system_path(temp_path);
    {
        // Closed, the file could be taken for a left-over one, but only once it is
        // STALE_TEMP_FILE_SECONDS old: it was written just now.
        LiveTempLock lock;
        if (!::CloseHandle(handle_of(handle)) && ok) {
            failure = fail();
            ok = false;
        }
        forget_live_temp(handle);
        handle = {};
    }
    if (!ok) {
        discard();
        return {CommitStatus::write_failed, failure};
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
        return {CommitStatus::changed, {}};
    }
    bool only_copy = false;
    const HostStatus put = put_in_place(replaces_existing, temp, target, only_copy);
    if (only_copy) {
        temp_path.clear(); // the only copy left: it stays for the user
        return {CommitStatus::cannot_replace, put.error};
    }
    if (!put) {
        const bool taken = !replaces_existing && put.error.code == ERROR_ALREADY_EXISTS;
        discard();
        if (taken)
            return {CommitStatus::changed, {}};
        return {CommitStatus::cannot_replace, put.error};
    }
    temp_path.clear();
    return {CommitStatus::done, {}};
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
            folder->stamp =
                stamp_of_file(directory.empty() ? "." : directory).value_or(FileStamp{});
            HANDLE h = ::CreateFileW(system_path(directory.empty() ? "." : directory).c_str(),
                                     FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
            if (h != INVALID_HANDLE_VALUE)
                folder->handle = file_handle(h);
            at->second = std::move(folder);
        }
        place.folder = at->second;
        place.existing = stamp_of_file(target).value;
        places.push_back(std::move(place));
    }
    return places;
}

void sync_folder(const OutputFolder&) {
    // Nothing to do: each file was moved into place with MOVEFILE_WRITE_THROUGH.
}

HostResult<ReplacementFile> create_replacement_file(const std::string& target) {
    const std::vector<OutputPlace> place = resolve_outputs(std::span(&target, 1));
    return create_replacement_file(place.front());
}

HostResult<ReplacementFile> create_replacement_file(const OutputPlace& place) {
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
        if (HostStatus writable = may_write_file(target); !writable)
            return writable.error;
        file.replaces_existing = true;
        file.kept.mode = attributes;
    }
    const std::string directory = directory_of(target);
    win32::remove_stale_temps(directory);
    win32::install_cleanup_handler();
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

HostOutcome<PatchStatus> patch_file_bytes(const std::string& path, const FileStamp& read,
                                          std::span<const std::uint8_t> expected_start,
                                          std::uint64_t offset,
                                          std::span<const std::uint8_t> bytes) {
    if (HostStatus writable = may_write_file(path); !writable)
        return {PatchStatus::cannot_open, writable.error};
    HostResult<HANDLE> opened = open_existing_file(path, GENERIC_READ | GENERIC_WRITE);
    if (!opened)
        return {PatchStatus::cannot_open, opened.error};
    HANDLE handle = *opened;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        const HostError reason = fail();
        ::CloseHandle(handle);
        return {PatchStatus::cannot_open, reason};
    }
    std::vector<std::uint8_t> start(expected_start.size());
    InputFile reader(file_handle(handle)); // reads through the same open; closes it at the end
    const std::size_t got = reader.read(start).status;
    if (stamp_from(info) != read || got != start.size() ||
        !std::equal(start.begin(), start.end(), expected_start.begin()))
        return {PatchStatus::changed, {}};
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    HostError failure{};
    if (!::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN) || !write_fully(handle, bytes))
        failure = fail();
    reader.handle = {};
    if (!::CloseHandle(handle) && failure.code == 0)
        failure = fail();
    return {failure.code == 0 ? PatchStatus::done : PatchStatus::short_write, failure};
}

HostResult<std::string> path_through_links(const std::string& path) {
    return path; // the system follows a link itself when a file replaces its target
}

} // namespace lscore
