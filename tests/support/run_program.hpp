// SPDX-License-Identifier: GPL-2.0-or-later
// Runs a built program as a user would: arguments, standard input, a working folder, and
// optionally a file-size limit that makes its writes fall short as on a full disk.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h> // pid_t, also on Windows
#include <vector>

namespace lstest {

struct RunResult {
    std::string out;     // standard output, CR LF taken as LF (Windows ends its lines so)
    std::string err;     // standard error, CR LF taken as LF too
    int status = -1;     // exit status, or -1 when the program did not exit normally
    std::string raw_out; // standard output byte for byte
};

// A user the program can run as, other than the one running the tests.
struct OtherUser {
    unsigned uid = 0; // uid_t and gid_t, which Windows has not
    unsigned gid = 0;
    std::vector<unsigned> other_groups = {}; // the groups it is in besides its own
};

// 'nobody' when the tests run as root, who alone can start a program as another user, and
// that user can run the built programs; nullopt otherwise, and a test that needs one skips.
[[nodiscard]] std::optional<OtherUser> other_user();

// Whether a program can be started without the given capability of root's
// (<linux/capability.h>): true only for root allowed to drop it.
[[nodiscard]] bool can_drop_capability(int capability);

struct RunOptions {
    std::string input;                          // standard input, closed afterwards
    std::string cwd;                            // working folder; empty: the test's own
    std::optional<long> file_size_limit;        // bytes; the program must ignore SIGXFSZ itself
    std::optional<OtherUser> as_user = {};      // the program runs as this user
    std::optional<int> without_capability = {}; // the program runs without it
    bool errors_with_output = false;       // standard error goes where standard output goes (POSIX)
    std::optional<long> memory_limit = {}; // bytes of address space (POSIX), as `ulimit -v`
    // Seconds of processor time (POSIX), as `ulimit -t`: a program that would run on without
    // end is stopped, and the test fails instead of hanging.
    std::optional<int> cpu_seconds = {};
};

[[nodiscard]] std::string program_path(const std::string& name);

[[nodiscard]] RunResult run_program(const std::string& name, const std::vector<std::string>& args,
                                    const RunOptions& options = {});

// The same with standard output going into a file, such as /dev/full.
[[nodiscard]] RunResult run_program_into(const std::string& name,
                                         const std::vector<std::string>& args,
                                         const RunOptions& options, const std::string& stdout_path);

// Runs the program and, each time its output so far ends with `prompt`, calls `answer`
// with the child's pid and writes what it returns to the child's standard input. Answering
// nullopt closes the input.
using Answerer = std::function<std::optional<std::string>(pid_t child, int times_asked)>;
[[nodiscard]] RunResult run_dialogue(const std::string& name, const std::vector<std::string>& args,
                                     const RunOptions& options, const std::string& prompt,
                                     const Answerer& answer);

// Lifts the file-size limit of a running process.
void lift_file_size_limit(pid_t pid);

} // namespace lstest
