// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/work/shown_text.hpp"

#include "lscore/format/utf8_sequence.hpp"

namespace lscore {

namespace {

char quote_character(Quoting quoting) {
    return quoting == Quoting::cmd ? '"' : '\'';
}

bool is_escaped(char c, Quoting quoting) {
    const auto u = static_cast<unsigned char>(c);
    return u < ' ' || u == 0x7F || c == quote_character(quoting);
}

// The bytes of the character at text[0] that is shown as it is; 0 for a byte shown as \xNN.
std::size_t plain_length(std::string_view text, Quoting quoting) {
    char32_t code = 0;
    const std::size_t length = utf8_sequence(text, code);
    return length == 1 && is_escaped(text[0], quoting) ? 0 : length;
}

} // namespace

std::string quoted_text(std::string_view text, Quoting quoting) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string quoted(1, quote_character(quoting));
    while (!text.empty()) {
        std::size_t length = plain_length(text, quoting);
        if (length == 0) {
            const auto u = static_cast<unsigned char>(text[0]);
            quoted += "\\x";
            quoted += digits[u >> 4];
            quoted += digits[u & 15];
            length = 1;
        } else {
            quoted += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    return quoted + quote_character(quoting);
}

bool needs_quotes(std::string_view text, Quoting quoting) {
    // cmd takes these for its own wherever they stand outside quotes.
    const std::string_view special = quoting == Quoting::cmd ? " \"&|<>^" : " \"";
    if (text.empty() || text.find_first_of(special) != text.npos)
        return true;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = plain_length(text.substr(at), quoting);
        if (length == 0)
            return true;
        at += length;
    }
    return false;
}

} // namespace lscore
