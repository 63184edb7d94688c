// SPDX-License-Identifier: GPL-2.0-or-later
// Text as DOS saw it: names compare without regard to the case of ASCII letters, and bytes
// above 127 are characters of code page 437.
#pragma once

#include <string>
#include <string_view>

namespace lscore {

[[nodiscard]] constexpr char to_upper_ascii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

[[nodiscard]] constexpr bool is_ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A DOS drive ("C:") starts the path.
[[nodiscard]] constexpr bool names_dos_drive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' && is_ascii_letter(path[0]);
}

[[nodiscard]] constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (to_upper_ascii(a[i]) != to_upper_ascii(b[i]))
            return false;
    return true;
}

// What the programs print, as the characters a console shows: a valid UTF-8 sequence (a
// file name, lsview's drawing) is its character, and any other byte is the code page 437
// character of the DOS programs' own texts, such as the progress characters 128 to 131.
// No UTF-8 sequence starts with one of those, so the two never meet.
[[nodiscard]] std::u16string console_characters(std::string_view bytes);

} // namespace lscore
