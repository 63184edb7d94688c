// SPDX-License-Identifier: GPL-2.0-or-later
#include "run_program.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lstest {

// Starts built programs as child processes and gathers their output, errors and exit status. The
// run functions differ in the callback and output path they hand to drive, which sets up
// descriptors, limits and identity in the forked child and then polls the pipes in the parent. The
// callback decides whether the child's input stays open: plain runs close it at once, a dialogue
// keeps it open to answer prompts. Two probes try a change of user or a capability drop in a
// throwaway child, so that the test process keeps its own rights.
std::string program_path(const std::string& name) {
    return std::string(LS_BIN_DIR) + "/" + name;
}

std::optional<OtherUser> other_user() {
    if (::geteuid() != 0)
        return std::nullopt;
    const passwd* entry = ::getpwnam("nobody");
    if (entry == nullptr || entry->pw_uid == 0)
        return std::nullopt;
    const OtherUser user{entry->pw_uid, entry->pw_gid};
    // A build under a folder closed to others, such as /root, cannot be run by that user.
    const std::string program = program_path("lsresize");
    pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        // Groups go first, then the gid, then the uid, because a process that has given up root
        // may no longer change the other two. access() goes by the real ids, which these calls
        // have changed as well.
        bool ok = ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 &&
                  ::setuid(user.uid) == 0 && ::access(program.c_str(), X_OK) == 0;
        ::_exit(ok ? 0 : 1);
    }
    int wstatus = 0;
    if (::waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0)
        return std::nullopt;
    return user;
}

bool can_drop_capability(int capability) {
    if (::geteuid() != 0)
        return false;
    pid_t pid = ::fork();
    if (pid < 0)
        return false;
    // A capability dropped from the bounding set cannot be put back, so only the child loses it
    // and its exit status carries the answer.
    if (pid == 0)
        ::_exit(::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) == 0 ? 0 : 1);
    int wstatus = 0;
    return ::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
}

namespace {

struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() {
        // Close-on-exec keeps the pipes' own descriptors out of the program. A leftover write end
        // of its input there would keep it from ever seeing the end of that input. The copies dup2
        // makes at 0, 1 and 2 stay open.
        if (::pipe2(fd, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
    }
    void close_end(int i) {
        if (fd[i] >= 0)
            ::close(fd[i]);
        // With -1 marking a closed end, the destructor can follow an earlier close without closing
        // a reused descriptor.
        fd[i] = -1;
    }
    ~Pipe() {
        close_end(0);
        close_end(1);
    }
};

// Starts the child and drives it; on_output sees all standard output so far and may write
// to the child's input or close it (by returning false).
RunResult drive(const std::string& name, const std::vector<std::string>& args,
                const RunOptions& options,
                const std::function<bool(pid_t, const std::string&, int in_fd)>& on_output,
                const std::string& stdout_path = {}) {
    Pipe in, out, err;
    std::string path = program_path(name);
    std::vector<std::string> argv_store{path};
    argv_store.insert(argv_store.end(), args.begin(), args.end());
    // The pointers lead into argv_store, so it must be complete before they are taken and must not
    // change until the exec.
    std::vector<char*> argv;
    for (std::string& a : argv_store)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(in.fd[0], 0);
        ::dup2(out.fd[1], 1);
        if (!stdout_path.empty()) {
            // Opened before the chdir and the change of user, so a relative path counts from the
            // test's folder and the file is created with the test's rights.
            int fd = ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || ::dup2(fd, 1) < 0)
                ::_exit(126);
        }
        ::dup2(options.errors_with_output ? 1 : err.fd[1], 2);
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0)
            ::_exit(126);
        if (options.file_size_limit) {
            // SIGXFSZ keeps its default action: the programs themselves must ignore it, so
            // that a write past the limit falls short as on a full disk.
            ::signal(SIGXFSZ, SIG_DFL);
            rlimit lim{};
            ::getrlimit(RLIMIT_FSIZE, &lim);
            // Only the soft limit is lowered. The hard one stays, which lets lift_file_size_limit
            // raise the soft one again while the program runs.
            lim.rlim_cur = static_cast<rlim_t>(*options.file_size_limit);
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
        if (options.memory_limit) {
            const rlimit lim{static_cast<rlim_t>(*options.memory_limit),
                             static_cast<rlim_t>(*options.memory_limit)};
            ::setrlimit(RLIMIT_AS, &lim);
        }
        if (options.cpu_seconds) {
            const rlimit lim{static_cast<rlim_t>(*options.cpu_seconds),
                             static_cast<rlim_t>(*options.cpu_seconds)};
            ::setrlimit(RLIMIT_CPU, &lim);
        }
        // Dropped from the bounding set, a capability is not among root's after the exec.
        if (options.without_capability &&
            ::prctl(PR_CAPBSET_DROP, *options.without_capability, 0, 0, 0) != 0)
            ::_exit(125);
        const std::vector<gid_t> groups =
            options.as_user ? std::vector<gid_t>(options.as_user->other_groups.begin(),
                                                 options.as_user->other_groups.end())
                            : std::vector<gid_t>();
        // The identity changes last, since the capability drop above needs the rights that leaving
        // root gives up.
        if (options.as_user &&
            (::setgroups(groups.size(), groups.data()) != 0 ||
             ::setgid(options.as_user->gid) != 0 || ::setuid(options.as_user->uid) != 0))
            ::_exit(125);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    in.close_end(0);
    // The parent must let go of its write ends, or the reads below would never come to an end of
    // file.
    out.close_end(1);
    err.close_end(1);
    ::signal(SIGPIPE, SIG_IGN);

    RunResult result;
    bool input_open = true;
    if (!options.input.empty()) {
        // Small inputs fit the pipe buffer whole.
        ssize_t n = ::write(in.fd[1], options.input.data(), options.input.size());
        (void)n;
    }
    if (!on_output(pid, result.out, in.fd[1])) {
        in.close_end(1);
        input_open = false;
    }
    bool out_open = true, err_open = true;
    char buffer[4096];
    while (out_open || err_open) {
        // poll passes over a negative descriptor, so a stream that has ended drops out while the
        // other is still read.
        pollfd fds[2] = {{out_open ? out.fd[0] : -1, POLLIN, 0},
                         {err_open ? err.fd[0] : -1, POLLIN, 0}};
        // The wait starts anew with each round, so it bounds silence and not the whole run: a
        // program that prints every 15 s is not cut off here.
        if (::poll(fds, 2, 20000) <= 0)
            break; // a program that hangs for 20 s fails its test rather than the suite
        // A closed pipe may report POLLHUP without POLLIN; the read then returns 0 and marks the
        // stream as ended.
        if (out_open && (fds[0].revents & (POLLIN | POLLHUP))) {
            ssize_t n = ::read(out.fd[0], buffer, sizeof buffer);
            if (n <= 0) {
                out_open = false;
            } else {
                result.out.append(buffer, static_cast<std::size_t>(n));
                if (input_open && !on_output(pid, result.out, in.fd[1])) {
                    in.close_end(1);
                    input_open = false;
                }
            }
        }
        if (err_open && (fds[1].revents & (POLLIN | POLLHUP))) {
            ssize_t n = ::read(err.fd[0], buffer, sizeof buffer);
            if (n <= 0)
                err_open = false;
            else
                result.err.append(buffer, static_cast<std::size_t>(n));
        }
    }
    in.close_end(1);
    int wstatus = 0;
    // A stream still open here means that poll gave up. The kill comes before waitpid, which would
    // otherwise wait on a hanging program; the status then becomes -1.
    if (out_open || err_open)
        ::kill(pid, SIGKILL);
    ::waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.raw_out = result.out;
    return result;
}

} // namespace

RunResult run_program(const std::string& name, const std::vector<std::string>& args,
                      const RunOptions& options) {
    return drive(name, args, options, [](pid_t, const std::string&, int) { return false; });
}

RunResult run_program_into(const std::string& name, const std::vector<std::string>& args,
                           const RunOptions& options, const std::string& stdout_path) {
    return drive(
        name, args, options, [](pid_t, const std::string&, int) { return false; }, stdout_path);
}

RunResult run_dialogue(const std::string& name, const std::vector<std::string>& args,
                       const RunOptions& options, const std::string& prompt,
                       const Answerer& answer) {
    std::size_t answered_at = 0;
    int times = 0;
    return drive(name, args, options, [&](pid_t pid, const std::string& out, int in_fd) {
        // The first call comes before any output, when both sizes are 0, and so asks nothing. A
        // prompt may arrive in pieces: "Name? " read as "Na" and "me? " matches only at size 6.
        // Two prompts within one read get one answer.
        if (out.size() == answered_at || out.size() < prompt.size() ||
            out.compare(out.size() - prompt.size(), prompt.size(), prompt) != 0)
            return true;
        answered_at = out.size();
        std::optional<std::string> reply = answer(pid, ++times);
        if (!reply)
            return false;
        ssize_t n = ::write(in_fd, reply->data(), reply->size());
        (void)n;
        return true;
    });
}

void lift_file_size_limit(pid_t pid) {
    rlimit lim{RLIM_INFINITY, RLIM_INFINITY};
    rlimit old{};
    ::prlimit(pid, RLIMIT_FSIZE, nullptr, &old);
    lim.rlim_max = old.rlim_max;
    // The soft limit may go up to the hard one without special rights, so the hard limit is passed
    // back as it was.
    lim.rlim_cur = old.rlim_max;
    if (::prlimit(pid, RLIMIT_FSIZE, &lim, nullptr) != 0)
        throw std::runtime_error(std::string("prlimit failed: ") + std::strerror(errno));
}

} // namespace lstest
