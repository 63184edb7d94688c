// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/host/command_line_words.hpp"

namespace lscore {

namespace {

// Splits a command line in one left-to-right pass: after_program_name gives the index where the
// name ends, and command_line_words moves it on, skipping blanks and gathering words to the end.
bool is_blank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// Where the words start: after the program's name and the blanks after it.
std::size_t after_program_name(std::u16string_view line) {
    std::size_t at = 0;
    if (!line.empty() && line[0] == u'"') {
        at = line.find(u'"', 1);
        at = at == line.npos ? line.size() : at + 1;
    }
    // Text stuck to the closing quote still belongs to the name: "a b"c d leaves the index at the
    // blank before d.
    while (at < line.size() && !is_blank(line[at]))
        ++at;
    return at;
}

} // namespace

std::vector<std::u16string> command_line_words(std::u16string_view line) {
    std::vector<std::u16string> words;
    std::size_t at = after_program_name(line);
    while (true) {
        while (at < line.size() && is_blank(line[at]))
            ++at;
        if (at == line.size())
            return words;
        std::u16string word;
        bool quoted = false;
        for (; at < line.size() && (quoted || !is_blank(line[at])); ++at) {
            if (line[at] != u'"') {
                word += line[at];
            } else if (quoted && at + 1 < line.size() && line[at + 1] == u'"') {
                // The pair gives one quote and quoting stays on: "a""b" becomes a"b.
                word += u'"';
                ++at;
            } else {
                quoted = !quoted;
            }
        }
        // Pushed even when empty, so "" counts as an argument; an unclosed quote runs to the
        // line's end.
        words.push_back(std::move(word));
    }
}

} // namespace lscore
