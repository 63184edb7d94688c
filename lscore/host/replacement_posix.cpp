// SPDX-License-Identifier: GPL-2.0-or-later
// The replacement on POSIX: outputs resolved to a folder held open and a name in it, the
// temporary file made, synced and renamed relative to that folder, links followed once,
// and lsspacing's patch of a file in place.
#include "lscore/host/posix_file_calls.hpp"

#include "lscore/host/dos_text.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <new>
#include <random>
#include <sys/file.h>
#if LS_HAVE_GETRANDOM
#include <sys/random.h>
#endif
#include <sys/uio.h>
#include <unistd.h>

namespace lscore {

using posix::fail;
using posix::fd_of;

OutputFolder::~OutputFolder() {
    if (handle.is_open())
        ::close(fd_of(handle));
}

namespace {

// Held only to be found and written in: a folder this user may search and write but not
// list still takes the outputs.
#ifdef O_PATH
constexpr int FOLDER_OPEN_FLAGS = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int FOLDER_OPEN_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

std::shared_ptr<const OutputFolder> open_folder(const std::string& path) {
    int fd = ::open(path.empty() ? "." : path.c_str(), FOLDER_OPEN_FLAGS);
    if (fd < 0)
        return nullptr;
    auto folder = std::make_shared<OutputFolder>();
    folder->handle = FileHandle{fd};
    folder->path = path;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return nullptr;
    folder->stamp = posix::stamp_from(st);
    return folder;
}

// What stands at the place's name: nothing, or a file this user may write.
HostStatus examine_target(OutputPlace& place) {
    const int dirfd = fd_of(place.folder->handle);
    struct stat st {};
    if (::fstatat(dirfd, place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? HostStatus{} : HostStatus::failed(fail());
    // Only a file can be replaced; a directory of that name stays.
    if (!S_ISREG(st.st_mode))
        return HostStatus::failed({S_ISDIR(st.st_mode) ? EISDIR : ENODEV});
    // A rename needs only the folder's permission; DOS refused a read-only file.
    if (HostStatus writable = posix::may_write(dirfd, place.name.c_str(), st); !writable)
        return writable;
    place.existing = posix::stamp_from(st);
    return {};
}

using FolderCache = std::map<std::string, std::shared_ptr<const OutputFolder>>;

OutputPlace resolve_output(const std::string& target, FolderCache& folders) {
    OutputPlace place;
    place.path = target;
    // Through a link the file it names is replaced, and the link stays; a link that leads
    // nowhere this can name is refused, since renaming onto it would put a file in its place.
    HostResult<std::string> through_links = names_dos_drive(target)
                                                ? HostResult<std::string>(fail(ENOENT))
                                                : path_through_links(target);
    if (!through_links) {
        place.error = through_links.error;
        return place;
    }
    const std::string& final_path = *through_links;
    const std::string directory = directory_of(final_path);
    // A path that ends in a separator names the folder itself: refused as a folder below.
    place.name = final_path.size() == directory.size() ? std::string(1, '.')
                                                       : final_path.substr(directory.size());
    auto [at, fresh] = folders.try_emplace(directory);
    if (fresh)
        at->second = open_folder(directory);
    place.folder = at->second;
    if (!place.folder) {
        place.error = {errno};
        folders.erase(at); // asked again for the next output: it may be the reason's own
        return place;
    }
    if (HostStatus examined = examine_target(place); !examined) {
        place.error = examined.error;
        place.folder = nullptr;
    }
    return place;
}

// The seed of the temporary names: the system's random source where there is one and it
// answers, else the process and the time; the names need only differ, as O_EXCL refuses
// one that is taken.
std::uint64_t temp_name_seed() {
#if LS_HAVE_GETRANDOM
    std::uint64_t seed = 0;
    if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof seed))
        return seed;
#endif
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<std::uint64_t>(::getpid()) << 32) ^
           static_cast<std::uint64_t>(now.tv_sec) * 1000000007u ^
           static_cast<std::uint64_t>(now.tv_nsec);
}

// Creates a temporary file in the folder, with a name of its own shape (short, so that a
// target name as long as the host allows still works) and the given mode less the umask;
// other names are tried while one is taken. The open file, or -1 with errno set.
int create_temp_file(int dirfd, mode_t mode, std::string& name) {
    static std::mt19937_64 pick{temp_name_seed()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::uint64_t low = pick();
        name = make_temp_file_name(low, pick());
        int fd = ::openat(dirfd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1; // errno is EEXIST
}

// The mode, owner and group of the file that stands at the name now, to be kept.
void take_kept_facts(ReplacementFile& file) {
    struct stat st {};
    if (::fstatat(fd_of(file.folder->handle), file.target_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) ==
            0 &&
        S_ISREG(st.st_mode)) {
        file.kept.mode = st.st_mode & 07777;
        file.kept.owner = st.st_uid;
        file.kept.group = st.st_gid;
    } else {
        file.kept.mode = 0666; // what took the name meanwhile is refused when committing
        file.kept.owner = static_cast<std::uint32_t>(::geteuid());
        file.kept.group = static_cast<std::uint32_t>(::getegid());
    }
}

} // namespace

std::vector<OutputPlace> resolve_outputs(std::span<const std::string> targets) {
    FolderCache folders;
    std::vector<OutputPlace> places;
    places.reserve(targets.size());
    for (const std::string& target : targets)
        places.push_back(resolve_output(target, folders));
    return places;
}

HostResult<ReplacementFile> create_replacement_file(const OutputPlace& place) {
    if (!place.folder)
        return fail(place.error.code);
    ReplacementFile file;
    file.folder = place.folder;
    file.target_name = place.name;
    file.target_path = place.folder->path + place.name;
    file.replaced = place.existing;
    file.replaces_existing = place.existing.has_value();
    if (file.replaces_existing)
        take_kept_facts(file);
    const int dirfd = fd_of(place.folder->handle);
    posix::remove_stale_temps(dirfd);
    posix::install_cleanup_handlers();
    // A new file is created with the mode a new file gets, so that committing it has no mode
    // to set; one that replaces another stays private until it takes that one's mode.
    const mode_t mode = file.replaces_existing ? 0600 : 0666;
    std::string name;
    posix::SignalGuard guard;
    int fd = create_temp_file(dirfd, mode, name);
    if (fd < 0)
        return fail();
    // Not locking is no reason to fail: the file's age still guards it for a while.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    file.handle = FileHandle{fd};
    try {
        file.temp_name = name;
        file.temp_path = place.folder->path + name;
        posix::add_live_temp(dirfd, name);
    } catch (const std::bad_alloc&) {
        // Out of memory between creating the file and noting its name: it must not stay.
        ::unlinkat(dirfd, name.c_str(), 0);
        throw;
    }
    return file;
}

HostResult<ReplacementFile> create_replacement_file(const std::string& target) {
    const std::vector<OutputPlace> place = resolve_outputs(std::span(&target, 1));
    return create_replacement_file(place.front());
}

HostStatus ReplacementFile::write(std::span<const std::uint8_t> bytes) {
    if (!handle.is_open())
        return HostStatus::failed({EBADF});
    if (!posix::write_fully(fd_of(handle), bytes))
        return HostStatus::failed(fail());
    return {};
}

HostStatus ReplacementFile::write(std::span<const std::span<const std::uint8_t>> pieces) {
    if (!handle.is_open())
        return HostStatus::failed({EBADF});
    const int fd = fd_of(handle);
    std::array<iovec, 64> vectors;
    while (!pieces.empty()) {
        const std::size_t count = std::min(pieces.size(), vectors.size());
        std::size_t wanted = 0;
        for (std::size_t i = 0; i < count; ++i) {
            vectors[i] = {const_cast<std::uint8_t*>(pieces[i].data()), pieces[i].size()};
            wanted += pieces[i].size();
        }
        ssize_t n = ::writev(fd, vectors.data(), static_cast<int>(count));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 && wanted > 0)
            errno = ENOSPC; // nothing taken and no reason given: the device is full
        if (n < 0 || (n == 0 && wanted > 0))
            return HostStatus::failed(fail());
        // Past the pieces written whole; one written in part is finished by itself.
        auto done = static_cast<std::size_t>(n);
        std::size_t i = 0;
        while (i < count && done >= pieces[i].size())
            done -= pieces[i++].size();
        if (done > 0) {
            if (HostStatus rest = write(pieces[i].subspan(done)); !rest)
                return rest;
            ++i;
        }
        pieces = pieces.subspan(i);
    }
    return {};
}

HostStatus ReplacementFile::sync() {
    if (synced)
        return {};
    if (!handle.is_open()) {
        sync_error = {EBADF};
        return HostStatus::failed(sync_error);
    }
    const int fd = fd_of(handle);
    // The owner can be kept only by one allowed to give files away; others make the file
    // their own, as any editor does, but keep its group where they belong to it, so that a
    // colleague in a shared folder keeps access. A file system that holds no owners or
    // modes (FAT) refuses all: the letterset is written all the same, with the mode it can
    // hold. A new file got its mode when it was created.
    group_lost = false;
    if (replaces_existing) {
        const auto group = static_cast<gid_t>(kept.group);
        if (::fchown(fd, static_cast<uid_t>(kept.owner), group) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), group) != 0) {
            struct stat st {};
            group_lost = ::fstat(fd, &st) == 0 && st.st_gid != group;
        }
        // After the owner: giving a file away clears its set-id bits.
        (void)::fchmod(fd, static_cast<mode_t>(kept.mode));
    }
    // Without the sync a power loss after the rename could leave an empty or partial file
    // at the name, where the user's letterset was or where none was yet.
    if (::fsync(fd) != 0) {
        sync_error = {errno};
        return HostStatus::failed(sync_error);
    }
    synced = true;
    return {};
}

namespace {

// Renames within the folder only where nothing has the new name: atomically where the
// system can (renameat2, else a hard link, which refuses a taken name too), else, on a file
// system that has neither (FAT), checked just before.
int rename_to_free_name(int dirfd, const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(dirfd, from, dirfd, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return -1;
#endif
    if (::linkat(dirfd, from, dirfd, to, 0) == 0) {
        ::unlinkat(dirfd, from, 0);
        return 0;
    }
    if (errno == EEXIST)
        return -1;
    struct stat st {};
    if (::fstatat(dirfd, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(dirfd, from, dirfd, to);
}

// Whether the file at the name is still the one that stood there when it was resolved and,
// where the caller read it, still as read.
bool same_file_stands(int dirfd, const std::string& name, const FileStamp& resolved,
                      const std::optional<FileStamp>& unchanged) {
    struct stat st {};
    if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return false;
    const FileStamp now = posix::stamp_from(st);
    return now.volume == resolved.volume && now.file_id == resolved.file_id &&
           (!unchanged || now == *unchanged);
}

} // namespace

HostOutcome<CommitStatus> ReplacementFile::commit(const std::optional<FileStamp>& unchanged,
                                                  FolderSync folder_sync) {
    if (!handle.is_open())
        return {CommitStatus::write_failed, {EBADF}};
    if (HostStatus synced_now = sync(); !synced_now) {
        discard();
        return {CommitStatus::write_failed, synced_now.error};
    }
    const int dirfd = fd_of(folder->handle);
    {
        // Renamed while still locked, so that no cleaning run takes the finished file for a
        // left-over one; no signal comes between the rename and forgetting the temporary name.
        posix::SignalGuard guard;
        // Last before the rename, after the slow steps, so that only the rename is left in
        // which another program's change to the target goes unseen.
        at_the_last_moment(target_path);
        if ((replaced && !same_file_stands(dirfd, target_name, *replaced, unchanged)) ||
            (!replaced && unchanged)) {
            discard();
            return {CommitStatus::changed, {}};
        }
        const int renamed =
            replaced ? ::renameat(dirfd, temp_name.c_str(), dirfd, target_name.c_str())
                     : rename_to_free_name(dirfd, temp_name.c_str(), target_name.c_str());
        if (renamed != 0) {
            const int code = errno;
            discard();
            if (code == EEXIST)
                return {CommitStatus::changed, {}};
            return {CommitStatus::cannot_replace, {code}};
        }
        posix::remove_live_temp(dirfd, temp_name);
        temp_name.clear();
        temp_path.clear();
    }
    (void)::close(fd_of(handle)); // synced: the close has nothing left to report
    handle = {};
    if (folder_sync == FolderSync::now)
        sync_folder(*folder);
    return {CommitStatus::done, {}};
}

void ReplacementFile::discard() {
    if (handle.is_open()) {
        ::close(fd_of(handle));
        handle = {};
    }
    if (!temp_name.empty()) {
        posix::SignalGuard guard;
        ::unlinkat(fd_of(folder->handle), temp_name.c_str(), 0);
        posix::remove_live_temp(fd_of(folder->handle), temp_name);
        temp_name.clear();
        temp_path.clear();
    }
}

void sync_folder(const OutputFolder& folder) {
    // Its own descriptor: the one held may serve only to find files in it (O_PATH).
    int fd = ::openat(fd_of(folder.handle), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

HostOutcome<PatchStatus> patch_file_bytes(const std::string& path, const FileStamp& read,
                                          std::span<const std::uint8_t> expected_start,
                                          std::uint64_t offset,
                                          std::span<const std::uint8_t> bytes) {
    if (names_dos_drive(path))
        return {PatchStatus::cannot_open, {ENOENT}};
    // Opened once, everything after through the descriptor: the open for writing is the
    // system's check of this user's access, the stamp says it is the file read.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {PatchStatus::cannot_open, fail()};
    struct stat st {};
    const bool examined = ::fstat(fd, &st) == 0;
    if (!examined || !S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) {
        const int code = !examined ? errno : !S_ISREG(st.st_mode) ? ENODEV : EACCES;
        ::close(fd);
        return {PatchStatus::cannot_open, {code}};
    }
    std::vector<std::uint8_t> start(expected_start.size());
    std::size_t got = 0;
    while (got < start.size()) {
        ssize_t n = ::pread(fd, start.data() + got, start.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (posix::stamp_from(st) != read || got != start.size() ||
        !std::equal(start.begin(), start.end(), expected_start.begin())) {
        ::close(fd);
        return {PatchStatus::changed, {}};
    }
    HostError failure{};
    if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 || !posix::write_fully(fd, bytes))
        failure = fail();
    if (::close(fd) != 0 && failure.code == 0)
        failure = fail();
    return {failure.code == 0 ? PatchStatus::done : PatchStatus::short_write, failure};
}

HostResult<std::string> path_through_links(const std::string& path) {
    if (names_dos_drive(path))
        return fail(ENOENT);
    std::string at = path;
    // As many links in a row as the kernel follows itself.
    for (int links = 0; links <= 40; ++links) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0)
            return errno == ENOENT ? HostResult<std::string>(at) : fail();
        if (!S_ISLNK(st.st_mode))
            return at;
        // Read whole, whatever length it has; a link's own size may be 0 (procfs).
        std::string content(static_cast<std::size_t>(st.st_size) + 1, '\0');
        for (;;) {
            ssize_t n = ::readlink(at.c_str(), content.data(), content.size());
            if (n < 0)
                return fail();
            if (static_cast<std::size_t>(n) < content.size()) {
                content.resize(static_cast<std::size_t>(n));
                break;
            }
            content.resize(content.size() * 2);
        }
        if (content.empty())
            return fail(ENOENT);
        // Relative to the link's folder, kept relative: a path through a folder deeper than
        // the host's path length still works where an absolute one would be too long.
        at = content.front() == '/' ? content : directory_of(at) + content;
    }
    return fail(ELOOP);
}

} // namespace lscore
