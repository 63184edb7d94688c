// SPDX-License-Identifier: GPL-2.0-or-later
// The POSIX host layer's files and folders: reading, stamps, permissions, listing and the
// lookup that ignores letter case. The replacement and the clean-up have files of their own.
#include "lscore/host/posix_file_calls.hpp"
#include "lscore/host/read_guard.hpp"

#include "lscore/host/dos_text.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lscore {

namespace posix {

HostError fail() {
    return {errno};
}

bool write_fully(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC; // nothing taken and no reason given: the device is full
        if (n <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

FileStamp stamp_from(const struct stat& st) {
    FileStamp stamp;
    stamp.volume = static_cast<std::uint64_t>(st.st_dev);
    stamp.file_id = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::uint64_t>(st.st_size);
#if LS_HAVE_ST_MTIM
    stamp.modified_seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    stamp.modified_nanoseconds = static_cast<std::uint32_t>(st.st_mtim.tv_nsec);
    stamp.changed_seconds = static_cast<std::int64_t>(st.st_ctim.tv_sec);
    stamp.changed_nanoseconds = static_cast<std::uint32_t>(st.st_ctim.tv_nsec);
#elif LS_HAVE_ST_MTIMESPEC
    stamp.modified_seconds = static_cast<std::int64_t>(st.st_mtimespec.tv_sec);
    stamp.modified_nanoseconds = static_cast<std::uint32_t>(st.st_mtimespec.tv_nsec);
    stamp.changed_seconds = static_cast<std::int64_t>(st.st_ctimespec.tv_sec);
    stamp.changed_nanoseconds = static_cast<std::uint32_t>(st.st_ctimespec.tv_nsec);
#else
    // Whole seconds only: a rewrite within the second that keeps the length goes unseen.
    stamp.modified_seconds = static_cast<std::int64_t>(st.st_mtime);
    stamp.changed_seconds = static_cast<std::int64_t>(st.st_ctime);
#endif
    return stamp;
}

// Root may write any file; one without a single write bit was still made read-only on
// purpose, so it is refused to root as well.
HostStatus may_write(int dirfd, const char* path, const struct stat& st) {
    if ((st.st_mode & 0222) == 0 || ::faccessat(dirfd, path, W_OK, AT_EACCESS) != 0)
        return HostStatus::failed({(st.st_mode & 0222) == 0 || errno == 0 ? EACCES : errno});
    return {};
}

} // namespace posix

using posix::fail;
using posix::fd_of;
using posix::may_write;
using posix::stamp_from;
using posix::write_fully;

namespace {

bool is_regular_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string last_component(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string describe_host_error(HostError error) {
    if (error.code == ENODEV) // recorded for a pipe or a device where a file was wanted
        return "not a regular file";
    return error.code == 0 ? std::string("unknown error") : std::string(std::strerror(error.code));
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        if (handle.is_open())
            ::close(fd_of(handle));
        handle = other.handle;
        opened = other.opened;
        other.handle = {};
    }
    return *this;
}

InputFile::~InputFile() {
    if (handle.is_open())
        ::close(fd_of(handle));
}

namespace {

// Fills buffer through the read call (given the place and room left and the count done),
// going on after partial reads; the count read, short at the end of the file or where a
// read failed, whose reason it then carries so that read_all can tell the two apart. A read
// that comes back short exactly at `known_end`, the size the file was seen to have, has found
// the end: no further read is needed to show it.
template <typename ReadCall>
HostOutcome<std::size_t> read_fully(std::span<std::uint8_t> buffer, ReadCall read_call,
                                    std::size_t known_end = SIZE_MAX) {
    HostOutcome<std::size_t> done;
    while (done.status < buffer.size()) {
        ssize_t n =
            read_call(buffer.data() + done.status, buffer.size() - done.status, done.status);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            done.error = {errno};
        if (n <= 0)
            break;
        done.status += static_cast<std::size_t>(n);
        if (done.status == known_end && done.status < buffer.size())
            break;
    }
    return done;
}

// Up to buffer.size() bytes from the given offset on.
HostOutcome<std::size_t> read_at(int fd, std::span<std::uint8_t> buffer, std::uint64_t offset,
                                 std::size_t known_end = SIZE_MAX) {
    return read_fully(
        buffer,
        [&](std::uint8_t* at, std::size_t room, std::size_t done) {
            return ::pread(fd, at, room, static_cast<off_t>(offset + done));
        },
        known_end);
}

} // namespace

HostOutcome<std::size_t> InputFile::read(std::span<std::uint8_t> buffer) {
    const int fd = fd_of(handle);
    return read_fully(buffer, [fd](std::uint8_t* at, std::size_t room, std::size_t) {
        return ::read(fd, at, room);
    });
}

HostOutcome<ReadStatus> InputFile::read_all(std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    // From the first byte by offset, so no seek is needed wherever earlier reads left off.
    const int fd = fd_of(handle);
    std::uint64_t size = 0;
    if (opened) {
        size = opened->size;
    } else {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return {ReadStatus::failed, {errno}};
        size = static_cast<std::uint64_t>(st.st_size);
    }
    bytes.clear();
    ReadFailure counted;
    const ReadStatus status = guarded_read(
        bytes,
        [&] {
            // The length is a hint only: the file may grow or shrink while it is read. One byte
            // more is asked for, so that the first read also finds the end.
            const auto expected = static_cast<std::size_t>(std::min<std::uint64_t>(size, limit));
            const std::size_t asked = expected < limit ? expected + 1 : expected;
            bytes.resize(asked);
            std::size_t got = counted(read_at(fd, bytes, 0, expected));
            bytes.resize(got);
            // Whatever the file gained since: read through a buffer of its own, since growing the
            // vector first would clear a whole piece for the read that finds the end.
            std::array<std::uint8_t, 4096> piece;
            while (got == asked && bytes.size() < limit) {
                std::size_t want = static_cast<std::size_t>(
                    std::min<std::uint64_t>(piece.size(), limit - bytes.size()));
                std::size_t n = counted(read_at(fd, std::span(piece).first(want), bytes.size()));
                bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<long>(n));
                if (n < want)
                    break;
            }
        },
        [&counted] { return counted.happened(); });
    return counted.outcome(status);
}

HostResult<FileStamp> InputFile::stamp() const {
    if (opened)
        return *opened;
    struct stat st {};
    if (::fstat(fd_of(handle), &st) != 0)
        return fail();
    return stamp_from(st);
}

HostResult<FileStamp> stamp_of_file(const std::string& path) {
    struct stat st {};
    if (names_dos_drive(path))
        return fail(ENOENT);
    if (::stat(path.c_str(), &st) != 0)
        return fail();
    return stamp_from(st);
}

HostStatus may_write_file(const std::string& path) {
    struct stat st {};
    if (names_dos_drive(path))
        return HostStatus::failed({ENOENT});
    if (::stat(path.c_str(), &st) != 0)
        return HostStatus::failed(fail());
    return may_write(AT_FDCWD, path.c_str(), st);
}

HostResult<InputFile> open_input_file(const std::string& path) {
    if (names_dos_drive(path))
        return fail(ENOENT);
    // Not blocking: a FIFO would otherwise wait for a writer that never comes. The flag
    // stays: it changes nothing for the regular files that are all this returns.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return fail();
    struct stat st {};
    // Only a regular file is a letterset: DOS opened no folder, pipe or device by name.
    if (::fstat(fd, &st) != 0) {
        int code = errno;
        ::close(fd);
        return fail(code);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? EISDIR : ENODEV);
    }
    InputFile file(FileHandle{fd});
    file.opened = stamp_from(st);
    return file;
}

bool is_existing_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool path_exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool is_device(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode));
}

bool is_same_file(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::optional<std::vector<std::string>> list_directory_files(const std::string& directory) {
    std::string dir = directory.empty() ? "." : directory;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr)
        return std::nullopt;
    std::string prefix = directory.empty() ? "" : directory;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(d)) {
        std::string name = entry->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        // The entry's type where the file system gives it; a link is followed.
        if (entry->d_type == DT_REG || ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                                        is_regular_file(prefix + name)))
            names.push_back(std::move(name));
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> find_file_ignoring_case(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return path;
    std::string dir = directory_of(path);
    std::string wanted = last_component(path);
    std::optional<std::vector<std::string>> names = list_directory_files(dir);
    if (!names)
        return std::nullopt;
    std::optional<std::string> found;
    for (const std::string& name : *names) {
        if (!equal_ignoring_case(name, wanted))
            continue;
        if (found)
            return std::nullopt; // two names differ only in case: neither is meant more
        found = dir + name;
    }
    return found;
}

bool host_has_drives() {
    return false;
}

std::string directory_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace lscore
