// SPDX-License-Identifier: GPL-2.0-or-later
// Clean-up on POSIX: the temporary files removed when a signal ends the program, and those
// that killed runs left removed by a later run.
#include "lscore/host/posix_file_calls.hpp"
#include "lscore/host/replacement_protocol.hpp"
#include "lscore/host/worker_thread.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <set>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace lscore::posix {

namespace {

// The temporary files alive in this process, for the signal handler: each a name in a
// folder held open. The list changes only while the signals it handles are blocked, so the
// handler never sees it half changed.
struct LiveTemp {
    int dirfd;
    char* name;
    LiveTemp* next;
};
LiveTemp* volatile live_temps = nullptr;

// Every signal whose default action ends the program, those that also write a core among
// them; the ones a system lacks are left out. The real-time ones are added at run time,
// since the C library keeps the first few of them for itself.
constexpr int FIXED_CLEANUP_SIGNALS[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#elif defined(SIGPOLL)
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

// The set of them all, made once before any handler is installed.
const sigset_t& cleanup_signal_set() {
    static const sigset_t set = [] {
        sigset_t made;
        sigemptyset(&made);
        for (int sig : FIXED_CLEANUP_SIGNALS)
            sigaddset(&made, sig);
#ifdef SIGRTMIN
        for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
            sigaddset(&made, sig);
#endif
        return made;
    }();
    return set;
}

extern "C" void remove_live_temps(int sig) {
    int saved = errno;
    for (LiveTemp* t = live_temps; t != nullptr; t = t->next)
        ::unlinkat(t->dirfd, t->name, 0);
    // The handler was reset on entry: the signal now ends the program as it would have, a
    // core written where its default writes one. It is blocked until the handler returns.
    ::raise(sig);
    errno = saved;
}

void install_handler(int sig) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 ||
        old.sa_handler != SIG_DFL)
        return; // ignored, as under nohup, or handled by the program: it stays so
    struct sigaction action {};
    action.sa_handler = remove_live_temps;
    action.sa_mask = cleanup_signal_set();
    // glibc spells the flag as the unsigned 0x80000000; the field is an int of those bits.
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    ::sigaction(sig, &action, nullptr);
}

} // namespace

SignalGuard::SignalGuard() {
    ::pthread_sigmask(SIG_BLOCK, &cleanup_signal_set(), &old);
}

SignalGuard::~SignalGuard() {
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void install_cleanup_handlers() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int sig : FIXED_CLEANUP_SIGNALS)
        install_handler(sig);
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        install_handler(sig);
#endif
}

void add_live_temp(int dirfd, const std::string& name) {
    auto* t = new LiveTemp{dirfd, ::strdup(name.c_str()), live_temps};
    if (t->name == nullptr) {
        delete t;
        throw std::bad_alloc();
    }
    live_temps = t;
}

void remove_live_temp(int dirfd, const std::string& name) {
    for (LiveTemp* volatile* link = &live_temps; *link != nullptr; link = &(*link)->next) {
        LiveTemp* t = *link;
        if (t->dirfd == dirfd && name == t->name) {
            *link = t->next;
            std::free(t->name);
            delete t;
            return;
        }
    }
}

namespace {

// The folder's file identity, so that one folder reached by several names is swept once.
std::pair<dev_t, ino_t> folder_identity(int dirfd) {
    struct stat st {};
    if (::fstat(dirfd, &st) != 0)
        return {0, 0};
    return {st.st_dev, st.st_ino};
}

void remove_if_stale(int dfd, const std::string& name, std::time_t now) {
    int fd = ::openat(dfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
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

} // namespace

// Removes what killed runs left in the folder: temporary files of ours that no process
// holds locked and that are old enough not to be one just being created. The lock is taken
// before the removal and the name checked to be still the same file, and a writer keeps
// its lock until its file has its final name, so a file being written is never removed.
void remove_stale_temps(int dirfd) {
    static std::set<std::pair<dev_t, ino_t>> cleaned; // once a folder a run
    if (!cleaned.insert(folder_identity(dirfd)).second)
        return;
    // A listing of its own: the folder may be held only to be found (O_PATH).
    int dfd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    for (const std::string& name : names)
        remove_if_stale(dfd, name, now);
    ::closedir(d);
}

} // namespace lscore::posix

namespace lscore {

std::optional<std::thread> start_worker_thread(std::function<void()> body) {
    // Started with the cleanup signals blocked, which it inherits: only the thread that
    // creates and renames temporary files, with them blocked around it, may take them.
    posix::SignalGuard blocked;
    try {
        return std::thread(std::move(body));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

} // namespace lscore
