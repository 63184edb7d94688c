// SPDX-License-Identifier: GPL-2.0-or-later
// The host layer's replacement files under real signals, sent to a real process.
#include "lscore/host/host_file.hpp"

#include "posix_only.hpp"
#include "temp_dir.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <string>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

TEST(TemporaryNames, HaveAShapeOfTheirOwn) {
    const std::string made = lscore::make_temp_file_name(0x0123456789abcdefu, 0xfedcu);
    EXPECT_TRUE(lscore::is_temp_file_name(made)) << made;
    EXPECT_EQ(made.size(), lscore::TEMP_FILE_PREFIX.size() + 17);
    // Every bit counts: names from neighbouring numbers differ.
    EXPECT_NE(made, lscore::make_temp_file_name(0x0123456789abcdeeu, 0xfedcu));
    EXPECT_NE(made, lscore::make_temp_file_name(0x0123456789abcdefu, 0x7edcu));
    const std::string body = made.substr(lscore::TEMP_FILE_PREFIX.size(), 16);
    for (const std::string& name :
         {std::string(".lstmp.backup"), std::string(".lstmp.abc123"),
          std::string(lscore::TEMP_FILE_PREFIX) + body, // no closing mark
          std::string(lscore::TEMP_FILE_PREFIX) + body.substr(1) + "~",
          std::string(lscore::TEMP_FILE_PREFIX) + "ABCDEFGHIJKLMNOP~",
          std::string(lscore::TEMP_FILE_PREFIX) + "my-notes-backup!~", "x" + made})
        EXPECT_FALSE(lscore::is_temp_file_name(name)) << name;
}

TEST(TemporaryNames, AreStaleOnlyWhenOldEnough) {
    EXPECT_FALSE(lscore::is_stale_temp_file(1000, 1000 + lscore::STALE_TEMP_FILE_SECONDS - 1));
    EXPECT_TRUE(lscore::is_stale_temp_file(1000, 1000 + lscore::STALE_TEMP_FILE_SECONDS));
    EXPECT_FALSE(lscore::is_stale_temp_file(1000, 900)); // from a clock set back since
}

#ifdef _WIN32

// Windows ends a program with console control events instead; the handler that removes the
// temporary files is installed, but wine sends no such event to a process here.
TEST(ReplacementFile, SignalsRemoveTheTemporaryFileAndStillEndTheProgram) {
    LS_POSIX_ONLY("signals sent to a forked process");
}

#else

using Bytes = std::vector<std::uint8_t>;

// Forks a process that starts replacing target, tells where its temporary file is, and
// waits for a signal; returns that path and the process's wait status.
std::pair<std::string, int> interrupted_replacement(const std::string& target, int sig) {
    int up[2];
    if (::pipe(up) != 0)
        return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(up[0]);
        // The signals that write a core still end it as they would; no core is wanted here.
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        std::optional<lscore::ReplacementFile> file = lscore::create_replacement_file(target);
        if (!file || !file->write(Bytes(5000, 7)))
            ::_exit(2);
        const std::string line = file->temp_path + "\n";
        if (::write(up[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            ::_exit(3);
        for (;;)
            ::pause();
    }
    ::close(up[1]);
    std::string temp;
    char c = 0;
    while (::read(up[0], &c, 1) == 1 && c != '\n')
        temp.push_back(c);
    ::close(up[0]);
    const bool temp_was_there = !temp.empty() && lstest::file_exists(temp);
    ::kill(pid, sig);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    return {temp_was_there ? temp : std::string(), wstatus};
}

// Every signal whose default action ends a program, those that write a core among them, and
// the real-time ones as this C library numbers them.
std::vector<int> ending_signals() {
    std::vector<int> table = {
        SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
        SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
        SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
        SIGSTKFLT,
#endif
#ifdef SIGIO
        SIGIO,
#endif
#ifdef SIGPWR
        SIGPWR,
#endif
    };
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        table.push_back(sig);
    return table;
}

// Whether the test's process handles the signal itself already (as a sanitizer handles the
// faults), which the replacement then leaves as it is.
bool handled_already(int sig) {
    struct sigaction old {};
    return ::sigaction(sig, nullptr, &old) == 0 &&
           ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL);
}

TEST(ReplacementFile, SignalsRemoveTheTemporaryFileAndStillEndTheProgram) {
    for (int sig : ending_signals()) {
        if (handled_already(sig))
            continue;
        lstest::TempDir dir;
        lstest::write_file(dir.file("out.kv"), Bytes{1, 2, 3});
        auto [temp, wstatus] = interrupted_replacement(dir.file("out.kv"), sig);
        ASSERT_FALSE(temp.empty()) << "signal " << sig;
        ASSERT_TRUE(WIFSIGNALED(wstatus)) << "signal " << sig;
        EXPECT_EQ(WTERMSIG(wstatus), sig);
        EXPECT_EQ(lstest::list_names(dir.path), std::vector<std::string>{"out.kv"})
            << "signal " << sig;
        EXPECT_EQ(lstest::read_file(dir.file("out.kv")), (Bytes{1, 2, 3}));
    }
}

TEST(ReplacementFile, KillLeavesTheTemporaryFileForALaterRun) {
    // What no handler can catch stays: the later cleaning is tested with the programs.
    lstest::TempDir dir;
    auto [temp, wstatus] = interrupted_replacement(dir.file("out.kv"), SIGKILL);
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(WTERMSIG(wstatus), SIGKILL);
    EXPECT_TRUE(lstest::file_exists(temp));
}

TEST(ReplacementFile, IgnoredSignalStaysIgnored) {
    // Under nohup a hang-up must not end the run, with or without a file being written.
    lstest::TempDir dir;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGHUP, SIG_IGN);
        std::optional<lscore::ReplacementFile> file =
            lscore::create_replacement_file(dir.file("out.kv"));
        ::raise(SIGHUP);
        ::_exit(file && file->commit() == lscore::CommitStatus::done ? 0 : 1);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 0);
    EXPECT_EQ(lstest::list_names(dir.path), std::vector<std::string>{"out.kv"});
}

#endif

} // namespace
