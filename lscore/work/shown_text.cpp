#include "lscore/work/shown_text.hpp"

#include <algorithm>

namespace lscore {

namespace {

bool is_escaped(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < ' ' || u == 0x7F || c == '\'';
}

} // namespace

std::string quoted_text(std::string_view text) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string quoted = "'";
    for (char c : text) {
        if (is_escaped(c)) {
            const auto u = static_cast<unsigned char>(c);
            quoted += "\\x";
            quoted += digits[u >> 4];
            quoted += digits[u & 15];
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

bool needs_quotes(std::string_view text) {
    return text.empty() || std::any_of(text.begin(), text.end(), [](char c) {
               return c == ' ' || c == '"' || is_escaped(c);
           });
}

} // namespace lscore
