// The POSIX implementation of the host file layer.
#include "lscore/host/host_file.hpp"
#include "lscore/host/read_guard.hpp"

#include "lscore/host/dos_text.hpp"
#include "lscore/host/worker_thread.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <random>
#include <set>
#include <stdexcept>
#include <sys/file.h>
#if LS_HAVE_GETRANDOM
#include <sys/random.h>
#endif
#include <sys/stat.h>
#include <sys/uio.h>
#include <system_error>
#include <unistd.h>

namespace lscore {

namespace {

// Each thread's own: a batch loads lettersets on several threads at once.
thread_local int recorded_error = 0;

int fd_of(FileHandle handle) {
    return static_cast<int>(handle.value);
}

// Records errno (or the given code) as the reason of the failing call; returns nullopt so
// that a failure path can end in one statement.
std::nullopt_t fail(int code = errno) {
    recorded_error = code;
    return std::nullopt;
}

// Writes all of bytes, going on after partial writes; false at the first error.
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

std::string last_component(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_regular_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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
bool may_write(int dirfd, const char* path, const struct stat& st) {
    if ((st.st_mode & 0222) == 0 || ::faccessat(dirfd, path, W_OK, AT_EACCESS) != 0) {
        recorded_error = (st.st_mode & 0222) == 0 || errno == 0 ? EACCES : errno;
        return false;
    }
    return true;
}

// The temporary files alive in this process, for the signal handler. The list changes only
// while the signals it handles are blocked, so the handler never sees it half changed.
struct LiveTemp {
    char* path;
    LiveTemp* next;
};
LiveTemp* volatile live_temps = nullptr;

// Every signal whose default ends the process without a core of its own to inspect.
constexpr int CLEANUP_SIGNALS[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGALRM, SIGUSR1, SIGUSR2,
                                   SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

extern "C" void remove_live_temps(int sig) {
    int saved = errno;
    for (LiveTemp* t = live_temps; t != nullptr; t = t->next)
        ::unlink(t->path);
    // The handler was reset on entry: the signal now ends the program as it would have.
    ::raise(sig);
    errno = saved;
}

// Blocks the cleanup signals in the calling thread for its lifetime.
struct SignalGuard {
    sigset_t old{};
    SignalGuard() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : CLEANUP_SIGNALS)
            sigaddset(&set, sig);
        ::pthread_sigmask(SIG_BLOCK, &set, &old);
    }
    ~SignalGuard() { ::pthread_sigmask(SIG_SETMASK, &old, nullptr); }
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;
};

void install_cleanup_handlers() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int sig : CLEANUP_SIGNALS) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 ||
            old.sa_handler != SIG_DFL)
            continue; // ignored, as under nohup, or handled by the program: it stays so
        struct sigaction action {};
        action.sa_handler = remove_live_temps;
        sigemptyset(&action.sa_mask);
        for (int other : CLEANUP_SIGNALS)
            sigaddset(&action.sa_mask, other);
        // glibc spells the flag as the unsigned 0x80000000; the field is an int of those bits.
        action.sa_flags = static_cast<int>(SA_RESETHAND);
        ::sigaction(sig, &action, nullptr);
    }
}

// Called with the signals blocked.
void add_live_temp(const std::string& path) {
    auto* t = new LiveTemp{::strdup(path.c_str()), live_temps};
    if (t->path == nullptr) {
        delete t;
        throw std::bad_alloc();
    }
    live_temps = t;
}

// Called with the signals blocked.
void remove_live_temp(const std::string& path) {
    for (LiveTemp* volatile* link = &live_temps; *link != nullptr; link = &(*link)->next) {
        LiveTemp* t = *link;
        if (path == t->path) {
            *link = t->next;
            std::free(t->path);
            delete t;
            return;
        }
    }
}

// Removes what killed runs left in the folder: temporary files of ours that no process
// holds locked and that are old enough not to be one just being created. The lock is taken
// before the removal and the name checked to be still the same file, and a writer keeps
// its lock until its file has its final name, so a file being written is never removed.
void remove_stale_temps(const std::string& directory) {
    static std::set<std::string> cleaned; // once a folder a run: a batch writes many files
    if (!cleaned.insert(directory).second)
        return;
    int dfd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return;
    DIR* d = ::fdopendir(dfd);
    if (d == nullptr) {
        ::close(dfd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(d))
        if (is_temp_file_name(entry->d_name)) // never a name a person gives a file
            names.emplace_back(entry->d_name);
    std::time_t now = std::time(nullptr);
    for (const std::string& name : names) {
        int fd = ::openat(dfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        struct stat now_named {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
            st.st_uid == ::geteuid() &&
            is_stale_temp_file(static_cast<std::int64_t>(st.st_mtime),
                               static_cast<std::int64_t>(now)) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dfd, name.c_str(), &now_named, AT_SYMLINK_NOFOLLOW) == 0 &&
            now_named.st_dev == st.st_dev && now_named.st_ino == st.st_ino)
            ::unlinkat(dfd, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(d);
}

} // namespace

HostError last_host_error() {
    return {recorded_error};
}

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
// read failed, whose reason is then recorded so that read_all can tell the two apart. A read
// that comes back short exactly at `known_end`, the size the file was seen to have, has found
// the end: no further read is needed to show it.
template <typename ReadCall>
std::size_t read_fully(std::span<std::uint8_t> buffer, ReadCall read_call,
                       std::size_t known_end = SIZE_MAX) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        ssize_t n = read_call(buffer.data() + done, buffer.size() - done, done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            recorded_error = errno;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
        if (done == known_end && done < buffer.size())
            break;
    }
    return done;
}

// Up to buffer.size() bytes from the given offset on.
std::size_t read_at(int fd, std::span<std::uint8_t> buffer, std::uint64_t offset,
                    std::size_t known_end = SIZE_MAX) {
    return read_fully(
        buffer,
        [&](std::uint8_t* at, std::size_t room, std::size_t done) {
            return ::pread(fd, at, room, static_cast<off_t>(offset + done));
        },
        known_end);
}

} // namespace

std::size_t InputFile::read(std::span<std::uint8_t> buffer) {
    const int fd = fd_of(handle);
    return read_fully(buffer, [fd](std::uint8_t* at, std::size_t room, std::size_t) {
        return ::read(fd, at, room);
    });
}

ReadStatus InputFile::read_all(std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    // From the first byte by offset, so no seek is needed wherever earlier reads left off.
    const int fd = fd_of(handle);
    std::uint64_t size = 0;
    if (opened) {
        size = opened->size;
    } else {
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            recorded_error = errno;
            return ReadStatus::failed;
        }
        size = static_cast<std::uint64_t>(st.st_size);
    }
    bytes.clear();
    recorded_error = 0;
    return guarded_read(
        bytes,
        [&] {
            // The length is a hint only: the file may grow or shrink while it is read. One byte
            // more is asked for, so that the first read also finds the end.
            const auto expected = static_cast<std::size_t>(std::min<std::uint64_t>(size, limit));
            const std::size_t asked = expected < limit ? expected + 1 : expected;
            bytes.resize(asked);
            std::size_t got = read_at(fd, bytes, 0, expected);
            bytes.resize(got);
            // Whatever the file gained since: read through a buffer of its own, since growing the
            // vector first would clear a whole piece for the read that finds the end.
            std::array<std::uint8_t, 4096> piece;
            while (got == asked && bytes.size() < limit) {
                std::size_t want = static_cast<std::size_t>(
                    std::min<std::uint64_t>(piece.size(), limit - bytes.size()));
                std::size_t n = read_at(fd, std::span(piece).first(want), bytes.size());
                bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<long>(n));
                if (n < want)
                    break;
            }
        },
        [] { return recorded_error != 0; });
}

std::optional<FileStamp> InputFile::stamp() const {
    if (opened)
        return opened;
    struct stat st {};
    if (::fstat(fd_of(handle), &st) != 0)
        return fail();
    return stamp_from(st);
}

std::optional<FileStamp> stamp_of_file(const std::string& path) {
    struct stat st {};
    if (names_dos_drive(path))
        return fail(ENOENT);
    if (::stat(path.c_str(), &st) != 0)
        return fail();
    return stamp_from(st);
}

bool may_write_file(const std::string& path) {
    struct stat st {};
    if (names_dos_drive(path) || ::stat(path.c_str(), &st) != 0) {
        recorded_error = names_dos_drive(path) ? ENOENT : errno;
        return false;
    }
    return may_write(AT_FDCWD, path.c_str(), st);
}

std::optional<InputFile> open_input_file(const std::string& path) {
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

bool ReplacementFile::write(std::span<const std::uint8_t> bytes) {
    if (handle.is_open() && write_fully(fd_of(handle), bytes))
        return true;
    recorded_error = errno;
    return false;
}

bool ReplacementFile::write(std::span<const std::span<const std::uint8_t>> pieces) {
    if (!handle.is_open()) {
        recorded_error = EBADF;
        return false;
    }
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
        if (n < 0 || (n == 0 && wanted > 0)) {
            recorded_error = errno;
            return false;
        }
        // Past the pieces written whole; one written in part is finished by itself.
        auto done = static_cast<std::size_t>(n);
        std::size_t i = 0;
        while (i < count && done >= pieces[i].size())
            done -= pieces[i++].size();
        if (done > 0) {
            if (!write(pieces[i].subspan(done)))
                return false;
            ++i;
        }
        pieces = pieces.subspan(i);
    }
    return true;
}

CommitStatus ReplacementFile::commit(const std::optional<FileStamp>& unchanged) {
    if (!handle.is_open())
        return CommitStatus::write_failed;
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
    // Without the sync a crash after the rename could leave an empty file where the
    // user's letterset was.
    if (replaces_existing && ::fsync(fd) != 0) {
        recorded_error = errno;
        discard();
        return CommitStatus::write_failed;
    }
    {
        // Renamed while still locked, so that no cleaning run takes the finished file for a
        // left-over one; no signal comes between the rename and forgetting the temporary name.
        SignalGuard guard;
        // Last before the rename, after the slow steps, so that only the rename is left in
        // which another program's change to the target goes unseen.
        if (unchanged && !target_unchanged(target_path, *unchanged)) {
            discard();
            recorded_error = 0;
            return CommitStatus::changed;
        }
        if (::rename(temp_path.c_str(), target_path.c_str()) != 0) {
            recorded_error = errno;
            discard();
            return CommitStatus::cannot_replace;
        }
        remove_live_temp(temp_path);
        temp_path.clear();
    }
    bool closed = ::close(fd) == 0;
    handle = {};
    if (!closed && !replaces_existing) {
        // Unsynced, the close was the last chance to report a lost write: the new file may
        // be incomplete, and nothing was there before it.
        recorded_error = errno;
        ::unlink(target_path.c_str());
        return CommitStatus::write_failed;
    }
    if (replaces_existing) {
        std::string dir = directory_of(target_path);
        int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            (void)::fsync(dfd);
            ::close(dfd);
        }
    }
    return CommitStatus::done;
}

void ReplacementFile::discard() {
    if (handle.is_open()) {
        ::close(fd_of(handle));
        handle = {};
    }
    if (!temp_path.empty()) {
        SignalGuard guard;
        ::unlink(temp_path.c_str());
        remove_live_temp(temp_path);
        temp_path.clear();
    }
}

namespace {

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
int create_temp_file(const std::string& directory, mode_t mode, std::string& name) {
    static std::mt19937_64 pick{temp_name_seed()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::uint64_t low = pick();
        name = directory + make_temp_file_name(low, pick());
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1; // errno is EEXIST
}

} // namespace

std::optional<ReplacementFile> create_replacement_file(const std::string& target) {
    if (names_dos_drive(target))
        return fail(ENOENT);
    ReplacementFile file;
    // Through a link the file it names is replaced, and the link stays; a link that leads
    // nowhere this can name is refused, since renaming onto it would put a file in its place.
    std::optional<std::string> through_links = path_through_links(target);
    if (!through_links)
        return std::nullopt;
    file.target_path = std::move(*through_links);
    struct stat st {};
    if (::stat(file.target_path.c_str(), &st) == 0) {
        // Only a file can be replaced; a directory of that name stays.
        if (!S_ISREG(st.st_mode))
            return fail(S_ISDIR(st.st_mode) ? EISDIR : ENODEV);
        // A rename needs only the folder's permission; DOS refused a read-only file.
        if (!may_write(AT_FDCWD, file.target_path.c_str(), st))
            return std::nullopt;
        file.replaces_existing = true;
        file.kept.mode = st.st_mode & 07777;
        file.kept.owner = st.st_uid;
        file.kept.group = st.st_gid;
    }
    const std::string directory = directory_of(file.target_path);
    remove_stale_temps(directory);
    install_cleanup_handlers();
    // A new file is created with the mode a new file gets, so that committing it has no mode
    // to set; one that replaces another stays private until it takes that one's mode.
    const mode_t mode = file.replaces_existing ? 0600 : 0666;
    std::string name;
    SignalGuard guard;
    int fd = create_temp_file(directory, mode, name);
    if (fd < 0)
        return fail();
    // Not locking is no reason to fail: the file's age still guards it for a while.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    file.handle = FileHandle{fd};
    try {
        file.temp_path = name;
        add_live_temp(file.temp_path);
    } catch (const std::bad_alloc&) {
        // Out of memory between creating the file and noting its name: it must not stay.
        ::unlink(name.c_str());
        throw;
    }
    return file;
}

PatchStatus patch_file_bytes(const std::string& path, const FileStamp& read,
                             std::span<const std::uint8_t> expected_start, std::uint64_t offset,
                             std::span<const std::uint8_t> bytes) {
    if (names_dos_drive(path)) {
        recorded_error = ENOENT;
        return PatchStatus::cannot_open;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        recorded_error = errno;
        return PatchStatus::cannot_open;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !may_write(AT_FDCWD, path.c_str(), st)) {
        if (!S_ISREG(st.st_mode))
            recorded_error = ENODEV;
        ::close(fd);
        return PatchStatus::cannot_open;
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
    if (stamp_from(st) != read || got != start.size() ||
        !std::equal(start.begin(), start.end(), expected_start.begin())) {
        ::close(fd);
        return PatchStatus::changed;
    }
    bool ok = ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0 && write_fully(fd, bytes);
    if (!ok)
        recorded_error = errno;
    if (::close(fd) != 0 && ok) {
        recorded_error = errno;
        ok = false;
    }
    return ok ? PatchStatus::done : PatchStatus::short_write;
}

std::optional<std::string> path_through_links(const std::string& path) {
    if (names_dos_drive(path))
        return fail(ENOENT);
    std::string at = path;
    // As many links in a row as the kernel follows itself.
    for (int links = 0; links <= 40; ++links) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0)
            return errno == ENOENT ? std::optional<std::string>(at) : fail();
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

std::optional<std::thread> start_worker_thread(std::function<void()> body) {
    // Started with the cleanup signals blocked, which it inherits: only the thread that
    // creates and renames temporary files, with them blocked around it, may take them.
    SignalGuard blocked;
    try {
        return std::thread(std::move(body));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

} // namespace lscore
