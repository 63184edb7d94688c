#include "console.hpp"

#include <cstdio>

namespace lscore {

void print_line(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

void print_text(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void print_error_line(std::string_view text) {
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

bool finish_output() {
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

std::optional<char> read_char() {
    std::fflush(stdout);
    int c = std::fgetc(stdin);
    if (c == EOF)
        return std::nullopt;
    return static_cast<char>(c);
}

std::optional<std::string> read_line() {
    std::fflush(stdout);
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
