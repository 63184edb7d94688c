// Letter case as DOS saw it: names compare without regard to the case of ASCII letters.
#pragma once

#include <string_view>

namespace lscore {

[[nodiscard]] constexpr char to_upper_ascii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

[[nodiscard]] constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (to_upper_ascii(a[i]) != to_upper_ascii(b[i]))
            return false;
    return true;
}

} // namespace lscore
