// SPDX-License-Identifier: GPL-2.0-or-later
// Standard output and the arguments on POSIX: bytes as they are.
#include "lscore/host/console.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace lscore {

std::vector<std::string> program_arguments(int argc, char** argv) {
    // A write past a file-size limit would end the program on the spot, leaving its
    // temporary file behind; ignored, the write falls short and gets "Disk Full!".
    std::signal(SIGXFSZ, SIG_IGN);
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

namespace {

// The reason the first write to standard output failed; 0 while none has.
int output_error = 0;

// Whether the two streams end in one place where their order shows: one terminal (or two),
// or one file, pipe or socket. Anywhere else, as in separate files or both in /dev/null, a
// flush before each diagnostic would only cost a write. Decided once: a run does not move
// its streams.
bool streams_interleave() {
    struct stat out {};
    struct stat err {};
    if (::fstat(STDOUT_FILENO, &out) != 0 || ::fstat(STDERR_FILENO, &err) != 0)
        return true;
    if (::isatty(STDOUT_FILENO) && ::isatty(STDERR_FILENO))
        return true;
    if (out.st_dev != err.st_dev || out.st_ino != err.st_ino)
        return false;
    return !S_ISCHR(out.st_mode); // a device that is no terminal keeps no order
}

} // namespace

void flush_output() {
    if (std::fflush(stdout) != 0 && output_error == 0)
        output_error = errno != 0 ? errno : EIO;
}

void print_line(std::string_view text) {
    print_text(text);
    print_text("\n");
}

void print_text(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && output_error == 0)
        output_error = errno != 0 ? errno : EIO;
}

void print_error_line(std::string_view text) {
    static const bool interleave = streams_interleave();
    if (interleave)
        flush_output();
    // One write: standard error is unbuffered, and a line in two writes costs two calls.
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text).push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string output_loss_reason(int error) {
    return std::strerror(error);
}

int finish_output() {
    flush_output();
    return output_error;
}

} // namespace lscore
