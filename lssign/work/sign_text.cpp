// SPDX-License-Identifier: GPL-2.0-or-later
#include "sign_text.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace lssign {

namespace {

// The next character of UTF-8 at i, which moves past it; nullopt for a malformed, overlong
// or surrogate sequence.
std::optional<char32_t> next_character(std::string_view text, std::size_t& i) {
    // The caller must make sure that i is inside the text, as the lead byte is read unchecked.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int more = 0;
    char32_t value = 0;
    // The smallest value that needs this many bytes; anything below it is overlong. C0 80 decodes
    // to 0, under 0x80, and is refused.
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1, value = lead & 0x1Fu, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, value = lead & 0x0Fu, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, value = lead & 0x07u, least = 0x10000;
    } else {
        // A continuation byte without a lead, or a byte from F8 up, cannot begin a character.
        return std::nullopt;
    }
    for (; more > 0; --more, ++i) {
        // The end is tested before the byte is read, so a sequence cut off by the end of the line
        // is malformed.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return std::nullopt;
        // Each further byte adds six bits: C3 A9 starts with 3, then 3 * 64 + 0x29 makes 233,
        // which is U+00E9.
        value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

// The space needs no glyph, since the layout only steps over it. A glyph of width 0 counts as
// lacking, or the letter would vanish from the sign unnoticed.
bool draws(const lscore::LettersetView& view, int code) {
    if (code == ' ')
        return true;
    const lscore::GlyphBitmap* glyph = lscore::find_glyph(view, code);
    return glyph != nullptr && glyph->width > 0;
}

} // namespace

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        // Without an LF, find gives npos, the largest value, and min turns it into the end of the
        // text.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        // Steps past the LF, or to the end when there is none, which ends the loop. An empty line
        // between two LFs is kept.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

std::string shown_character(char32_t unicode) {
    // Controls would be invisible or disturb the message, so a tab is shown as U+0009.
    if (unicode < 0x20 || (unicode >= 0x7F && unicode < 0xA0)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(unicode));
        return code;
    }
    std::string shown(1, '"');
    shown += lsfont::utf8(unicode);
    shown += '"';
    return shown;
}

SignText read_sign_text(const std::vector<std::string>& lines, const lscore::LettersetView& view,
                        lsfont::CodePage page) {
    SignText text;
    for (const std::string& line : lines) {
        std::vector<int>& codes = text.lines.emplace_back();
        // No increment here: next_character moves i past each character it reads.
        for (std::size_t i = 0; i < line.size();) {
            const std::optional<char32_t> unicode = next_character(line, i);
            if (!unicode) {
                text.bad_utf8 = true;
                return text;
            }
            const std::optional<int> code = lsfont::code_of(page, *unicode);
            if (code && draws(view, *code)) {
                codes.push_back(*code);
                continue;
            }
            std::string shown = shown_character(*unicode);
            // Compared as shown, so a repeated character is listed once, in the order of first
            // appearance.
            if (std::find(text.lacking.begin(), text.lacking.end(), shown) == text.lacking.end())
                text.lacking.push_back(std::move(shown));
        }
    }
    return text;
}

} // namespace lssign
