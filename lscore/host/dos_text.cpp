// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/host/dos_text.hpp"

#include "lscore/format/utf8_sequence.hpp"

#include <cstdint>

namespace lscore {

namespace {

// Code page 437 from 128 on.
constexpr std::u16string_view CP437_HIGH =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// The lookup index is byte - 0x80, so byte 255 reads entry 127, the no-break space.
static_assert(CP437_HIGH.size() == 128);

} // namespace

std::u16string console_characters(std::string_view bytes) {
    std::u16string text;
    // Enough for any input: one byte gives one unit, and a four-byte sequence only two.
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        // Where char is signed, bytes from 128 on would be negative and pass the ASCII test below.
        const auto byte = static_cast<std::uint8_t>(bytes[0]);
        char32_t code = 0;
        std::size_t length = byte < 0x80 ? 0 : utf8_sequence(bytes, code);
        if (byte < 0x80) {
            text += static_cast<char16_t>(byte);
            length = 1;
        } else if (length == 0) {
            // Only this byte is consumed, so decoding resumes at the very next one.
            text += CP437_HIGH[byte - 0x80];
            length = 1;
        } else if (code >= 0x10000) {
            // A surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and then 0xDE00.
            text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(code);
        }
        bytes.remove_prefix(length);
    }
    return text;
}

} // namespace lscore
