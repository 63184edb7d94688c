// SPDX-License-Identifier: GPL-2.0-or-later
// Where a UTF-8 character ends: names and typed texts come as bytes, and a pattern, a
// console or a message takes them a character at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lscore {

// The length of the UTF-8 sequence that starts at text[0] and its code point; 0 when none
// does (overlong forms and surrogates included) or the text is empty. ASCII is a sequence
// of one byte.
[[nodiscard]] constexpr std::size_t utf8_sequence(std::string_view text, char32_t& code) {
    if (text.empty())
        return 0;
    const auto lead = static_cast<std::uint8_t>(text[0]);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 0;
    if (length == 0 || length > text.size())
        return 0;
    char32_t value = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (next & 0x3Fu);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    code = value;
    return length;
}

// The bytes of the character at text[0]: a whole UTF-8 sequence, or one byte of a text that
// is not UTF-8 there, which stays as it is. 0 only for an empty text.
[[nodiscard]] constexpr std::size_t character_length(std::string_view text) {
    char32_t code = 0;
    const std::size_t length = utf8_sequence(text, code);
    return length != 0 ? length : (text.empty() ? 0 : 1);
}

} // namespace lscore
