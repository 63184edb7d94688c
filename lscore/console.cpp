#include "console.hpp"

#include <cerrno>
#include <cstdio>

namespace lscore {

namespace {

// The reason the first write to standard output failed; 0 while none has.
int output_error = 0;

void flush_output() {
    if (std::fflush(stdout) != 0 && output_error == 0)
        output_error = errno != 0 ? errno : EIO;
}

} // namespace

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

std::optional<char> read_char() {
    flush_output();
    int c = std::fgetc(stdin);
    if (c == EOF)
        return std::nullopt;
    return static_cast<char>(c);
}

std::optional<std::string> read_line() {
    flush_output();
    std::string line;
    int c = std::fgetc(stdin);
    if (c == EOF)
        return std::nullopt;
    while (c != EOF && c != '\n') {
        line.push_back(static_cast<char>(c));
        c = std::fgetc(stdin);
    }
    // A line typed on DOS or sent through a terminal in raw mode ends in CR LF.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

void skip_rest_of_line() {
    int c = 0;
    while (c != EOF && c != '\n')
        c = std::fgetc(stdin);
}

} // namespace lscore
