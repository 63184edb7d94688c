// The POSIX implementation of the host file layer.
#include "host_file.hpp"

#include "dos_text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace lscore {

namespace {

int recorded_error = 0;

// Records errno (or the given code) as the reason of the failing call; returns nullopt so
// that a failure path can end in one statement.
std::nullopt_t fail(int code = errno) {
    // errno is taken where fail() is called, before the destructors of the caller's locals can run
    // and change it.
    recorded_error = code;
    return std::nullopt;
}

// Writes all of bytes, going on after partial writes; false at the first error.
bool write_fully(int fd, std::span<const std::uint8_t> bytes) {
    // With 10 bytes to write and a call that takes 4, the next round offers the remaining 6. An
    // empty span succeeds without a system call.
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A count of zero ends the loop as well, since repeating a write that makes no progress
        // might never finish.
        if (n <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

// The counterpart of directory_of: "a/b.kv" gives "b.kv" here and "a/" there, so the two joined
// give the path again.
std::string last_component(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_regular_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

HostError last_host_error() {
    return {recorded_error};
}

std::string describe_host_error(HostError error) {
    return error.code == 0 ? std::string("unknown error") : std::string(std::strerror(error.code));
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    // Without this test a self-assignment would close the handle that it is about to keep.
    if (this != &other) {
        if (handle >= 0)
            ::close(handle);
        handle = other.handle;
        // The moved-from object must give up the handle, or its destructor would close it a second
        // time.
        other.handle = -1;
    }
    return *this;
}

InputFile::~InputFile() {
    if (handle >= 0)
        ::close(handle);
}

// One ::read may return less than was asked although more follows, so it is repeated until the
// buffer is full or a call returns no bytes.
std::size_t InputFile::read(std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        ssize_t n = ::read(handle, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

ReadStatus InputFile::read_all(std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    // Goes back to the start, so a caller that has already read a probe still gets the whole file.
    if (::lseek(handle, 0, SEEK_SET) != 0)
        return ReadStatus::failed;
    struct stat st {};
    if (::fstat(handle, &st) != 0)
        return ReadStatus::failed;
    bytes.clear();
    try {
        // The length is a hint only: the file may grow or shrink while it is read.
        std::uint64_t expected =
            std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), limit);
        bytes.resize(static_cast<std::size_t>(expected));
        std::size_t got = read(bytes);
        bytes.resize(got);
        constexpr std::size_t piece = 65536;
        // Entered only when the expected length was filled. If 100 bytes were expected and the
        // file has grown to 150, one more piece is asked for, brings 50 and ends the loop; if it
        // has shrunk to 80, the loop is skipped.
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
    } catch (const std::bad_alloc&) {
        // clear() alone keeps the capacity; shrink_to_fit() asks for the memory to be given back
        // while the system is short of it.
        bytes.clear();
        bytes.shrink_to_fit();
        return ReadStatus::out_of_memory;
    } catch (const std::length_error&) {
        bytes.clear();
        return ReadStatus::out_of_memory;
    }
    return ReadStatus::ok;
}

std::optional<InputFile> open_input_file(const std::string& path) {
    // "C:x" is a valid name on POSIX, so the refusal has to come before the open.
    if (names_dos_drive(path))
        return fail(ENOENT);
    // Not blocking: a FIFO would otherwise wait for a writer that never comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return fail();
    // The open must not block, but later reads should, so O_NONBLOCK is taken off again once the
    // file is open.
    struct stat st {};
    // Only a regular file is a letterset: DOS opened no folder, pipe or device by name.
    if (::fstat(fd, &st) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        // Saved first, because the close may change errno.
        int code = errno;
        ::close(fd);
        return fail(code);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        // No system call has failed here, so the code that fits the kind of file is supplied by
        // hand.
        return fail(S_ISDIR(st.st_mode) ? EISDIR : ENODEV);
    }
    return InputFile(fd);
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : handle(other.handle), temp_path(std::move(other.temp_path)),
      target_path(std::move(other.target_path)), replaces_existing(other.replaces_existing),
      target_mode(other.target_mode), target_owner(other.target_owner),
      target_group(other.target_group) {
    // With no handle and no temporary name left, the destructor of the moved-from object does
    // nothing; otherwise it would remove the file that now belongs to this one. A moved-from
    // string need not be empty, hence the clear().
    other.handle = -1;
    other.temp_path.clear();
}

ReplacementFile::~ReplacementFile() {
    discard();
}

bool ReplacementFile::write(std::span<const std::uint8_t> bytes) {
    if (handle >= 0 && write_fully(handle, bytes))
        return true;
    recorded_error = errno;
    return false;
}

CommitStatus ReplacementFile::commit() {
    if (handle < 0)
        return CommitStatus::write_failed;
    // The owner can be kept only by one allowed to give files away; others make the file
    // their own, as any editor does.
    if (replaces_existing)
        (void)::fchown(handle, static_cast<uid_t>(target_owner), static_cast<gid_t>(target_group));
    // Set after the owner, because a change of owner can clear the set-user-ID and set-group-ID
    // bits. New files need it too: mkostemp creates them with mode 0600.
    bool ok = ::fchmod(handle, static_cast<mode_t>(target_mode)) == 0;
    // Without the sync a crash after the rename could leave an empty file where the
    // user's letterset was.
    if (ok && replaces_existing)
        ok = ::fsync(handle) == 0;
    if (!ok)
        recorded_error = errno;
    // The handle is closed even after an earlier failure, but only the first error is recorded.
    if (::close(handle) != 0 && ok) {
        recorded_error = errno;
        ok = false;
    }
    // Cleared whatever close returned, so that discard() below does not close the same number
    // again.
    handle = -1;
    if (!ok) {
        discard();
        return CommitStatus::write_failed;
    }
    // Both names are in one directory, so the rename is a single step: the target name leads to
    // either the old file or the complete new one.
    if (::rename(temp_path.c_str(), target_path.c_str()) != 0) {
        recorded_error = errno;
        discard();
        return CommitStatus::cannot_replace;
    }
    // The temporary name is gone now; forgetting it keeps the destructor from unlinking anything.
    temp_path.clear();
    // The rename is an entry in the directory, which needs a sync of its own to last through a
    // crash. A failure here is ignored, since the new file is already in place.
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

// May be called repeatedly, as after a failed commit and then by the destructor: each part is
// forgotten once it is dealt with.
void ReplacementFile::discard() {
    if (handle >= 0) {
        ::close(handle);
        handle = -1;
    }
    if (!temp_path.empty()) {
        ::unlink(temp_path.c_str());
        temp_path.clear();
    }
}

std::optional<ReplacementFile> create_replacement_file(const std::string& target) {
    if (names_dos_drive(target))
        return fail(ENOENT);
    // Until mkostemp succeeds this holds no handle and no temporary name, so the early returns
    // below remove nothing.
    ReplacementFile file;
    file.target_path = target;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        // Only a file can be replaced; a directory of that name stays.
        if (!S_ISREG(st.st_mode))
            return fail(S_ISDIR(st.st_mode) ? EISDIR : ENODEV);
        // Through a link the file it names is replaced, and the link stays.
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            file.target_path = real;
            std::free(real);
        }
        file.replaces_existing = true;
        // The mask keeps the permission, set-ID and sticky bits and drops the file type.
        file.target_mode = st.st_mode & 07777;
        file.target_owner = st.st_uid;
        file.target_group = st.st_gid;
    } else {
        // The umask can be read only by setting it, so it is put back at once. A mask of 022 gives
        // a new file the mode 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        file.target_mode = 0666 & ~mask;
    }
    // A short name of its own, so that a target name as long as the host allows still works.
    std::string name = directory_of(file.target_path) + ".lstmp.XXXXXX";
    // mkostemp writes the chosen name over the X's, so it needs a writable buffer that ends in a
    // zero byte.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0)
        return fail();
    file.handle = fd;
    file.temp_path = buffer.data();
    return file;
}

PatchStatus patch_file_start(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (names_dos_drive(path)) {
        recorded_error = ENOENT;
        return PatchStatus::cannot_open;
    }
    // Without O_CREAT a missing file is an error, and without O_TRUNC the bytes after the patched
    // ones stay.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        recorded_error = errno;
        return PatchStatus::cannot_open;
    }
    bool ok = write_fully(fd, bytes);
    if (!ok)
        recorded_error = errno;
    if (::close(fd) != 0 && ok) {
        recorded_error = errno;
        ok = false;
    }
    return ok ? PatchStatus::done : PatchStatus::short_write;
}

bool is_existing_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat does not follow links, so a link whose target is missing still counts as a name in use.
bool path_exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Inode numbers are unique only within one file system, so the device has to match too. A path
// that cannot be examined is the same as nothing.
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
    // readdir gives bare names, while stat looks from the current directory: "sub" must become
    // "sub/" before a name is added.
    std::string prefix = directory.empty() ? "" : directory;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(d)) {
        std::string name = entry->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        if (is_regular_file(prefix + name))
            names.push_back(std::move(name));
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> find_file_ignoring_case(const std::string& path) {
    // An exact name wins without a look at the directory, even if others differ from it only in
    // case.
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
        // dir is either empty or ends in '/', so the name can follow directly.
        found = dir + name;
    }
    return found;
}

// "C:font.kv" and "c:" match; "1:a" and ":x" do not. The length is tested first, so neither index
// can pass the end.
bool names_dos_drive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The slash is kept so that "/x" gives "/" and not "", which stands for the current directory.
std::string directory_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace lscore
