// SPDX-License-Identifier: GPL-2.0-or-later
// Answers from standard input, the same on every host.
#include "lscore/host/console.hpp"

#include <cstdio>

namespace lscore {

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
    // One more than is kept, so that a CR before the line end can still be told apart.
    for (std::size_t read = 1; c != EOF && c != '\n'; ++read) {
        if (line.size() <= MAX_ANSWER_LENGTH)
            line.push_back(static_cast<char>(c));
        if (read == MAX_LINE_READ)
            break;
        c = std::fgetc(stdin);
    }
    // A line typed on DOS or sent through a terminal in raw mode ends in CR LF.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > MAX_ANSWER_LENGTH)
        line.resize(MAX_ANSWER_LENGTH);
    return line;
}

void skip_rest_of_line() {
    int c = 0;
    while (c != EOF && c != '\n')
        c = std::fgetc(stdin);
}

} // namespace lscore
