// Standard output and the arguments on POSIX: bytes as they are.
#include "console.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>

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
    flush_output();
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

int finish_output() {
    flush_output();
    return output_error;
}

} // namespace lscore
