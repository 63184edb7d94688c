/*
 * Turns printed bytes into UTF-16: console_characters walks the text, offers each byte from 128 on
 * to utf8_sequence and takes the code page 437 table where that returns 0. No state is kept, so a
 * sequence split between two calls is not joined.
 */
#include "lscore/host/dos_text.hpp"

#include <cstdint>

namespace lscore {

namespace {

// Code page 437 from 128 on.
constexpr std::u16string_view CP437_HIGH =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(CP437_HIGH.size() == 128);

// The length of the UTF-8 sequence that starts at text[0] and its code point; 0 when none
// does (overlong forms and surrogates included).
std::size_t utf8_sequence(std::string_view text, char32_t& code) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || length > text.size())
        return 0;
    // The mask keeps the lead byte's payload bits, 0x1F for length 2: C3 A9 gives 3, then 3 << 6 |
    // 0x29 = 0xE9, é.
    code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3F);
    }
    // Indexed by length: E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::u16string console_characters(std::string_view bytes) {
    std::u16string text;
    // Enough for the whole result: no sequence yields more UTF-16 units than it has bytes.
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto byte = static_cast<std::uint8_t>(bytes[0]);
        char32_t code = 0;
        std::size_t length = byte < 0x80 ? 0 : utf8_sequence(bytes, code);
        if (byte < 0x80) {
            text += static_cast<char16_t>(byte);
            length = 1;
        } else if (length == 0) {
            // Only this byte is consumed, so the next one is tried afresh as a lead.
            text += CP437_HIGH[byte - 0x80];
            length = 1;
        } else if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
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
