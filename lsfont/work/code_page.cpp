// SPDX-License-Identifier: GPL-2.0-or-later
#include "code_page.hpp"

#include <array>

namespace lsfont {

namespace {

// 127 to 131 on the DOS pages: 850 kept what 437 had there.
constexpr std::array<char32_t, 5> DOS_HIGH = {0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2};

// The names of printable ASCII from the space on, as font editors know them.
constexpr std::array<std::string_view, 95> ASCII_NAMES = {
    "space",       "exclam",
    "quotedbl",    "numbersign",
    "dollar",      "percent",
    "ampersand",   "quotesingle",
    "parenleft",   "parenright",
    "asterisk",    "plus",
    "comma",       "hyphen",
    "period",      "slash",
    "zero",        "one",
    "two",         "three",
    "four",        "five",
    "six",         "seven",
    "eight",       "nine",
    "colon",       "semicolon",
    "less",        "equal",
    "greater",     "question",
    "at",          "A",
    "B",           "C",
    "D",           "E",
    "F",           "G",
    "H",           "I",
    "J",           "K",
    "L",           "M",
    "N",           "O",
    "P",           "Q",
    "R",           "S",
    "T",           "U",
    "V",           "W",
    "X",           "Y",
    "Z",           "bracketleft",
    "backslash",   "bracketright",
    "asciicircum", "underscore",
    "grave",       "a",
    "b",           "c",
    "d",           "e",
    "f",           "g",
    "h",           "i",
    "j",           "k",
    "l",           "m",
    "n",           "o",
    "p",           "q",
    "r",           "s",
    "t",           "u",
    "v",           "w",
    "x",           "y",
    "z",           "braceleft",
    "bar",         "braceright",
    "asciitilde",
};

struct NamedCharacter {
    char32_t unicode;
    std::string_view name;
};
constexpr std::array<NamedCharacter, 5> OTHER_NAMES = {{
    {0x00C7, "Ccedilla"},
    {0x00E2, "acircumflex"},
    {0x00E9, "eacute"},
    {0x00FC, "udieresis"},
    {0x2302, "house"},
}};

} // namespace

std::string_view code_page_name(CodePage page) {
    switch (page) {
    case CodePage::cp850:
        return "850";
    case CodePage::latin1:
        return "latin1";
    default:
        return "437";
    }
}

std::optional<CodePage> code_page_from_name(std::string_view name) {
    for (CodePage page : {CodePage::cp437, CodePage::cp850, CodePage::latin1})
        if (name == code_page_name(page))
            return page;
    return std::nullopt;
}

std::optional<char32_t> unicode_of(CodePage page, int code) {
    if (code < FIRST_PAGE_CODE || code > LAST_PAGE_CODE)
        return std::nullopt;
    if (code < 127 || page == CodePage::latin1)
        return static_cast<char32_t>(code);
    return DOS_HIGH[static_cast<std::size_t>(code - 127)];
}

std::optional<int> code_of(CodePage page, char32_t unicode) {
    for (int code = FIRST_PAGE_CODE; code <= LAST_PAGE_CODE; ++code)
        if (unicode_of(page, code) == unicode)
            return code;
    return std::nullopt;
}

std::string glyph_name(char32_t unicode) {
    if (unicode >= 0x20 && unicode <= 0x7E)
        return std::string(ASCII_NAMES[unicode - 0x20]);
    for (const NamedCharacter& c : OTHER_NAMES)
        if (c.unicode == unicode)
            return std::string(c.name);
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string name = "uni";
    for (int shift = 12; shift >= 0; shift -= 4)
        name.push_back(digits[(unicode >> shift) & 15]);
    return name;
}

std::string utf8(char32_t u) {
    std::string out;
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
    return out;
}

FontCharset font_charset_of_windows(int charset) {
    switch (charset) {
    case 0: // ANSI_CHARSET
        return FontCharset::windows_1252;
    case 255: // OEM_CHARSET: whatever the machine's was; the DOS machines' was 437
        return FontCharset::cp437;
    default:
        return FontCharset::none;
    }
}

std::string_view charset_name(FontCharset charset) {
    switch (charset) {
    case FontCharset::windows_1252:
        return "Windows-1252, the ANSI charset";
    case FontCharset::cp437:
        return "code page 437, the OEM charset";
    case FontCharset::none:
        break;
    }
    return "its own codes";
}

std::optional<int> charset_code_of(FontCharset charset, char32_t unicode) {
    switch (charset) {
    case FontCharset::cp437:
        return code_of(CodePage::cp437, unicode);
    case FontCharset::windows_1252:
        // Latin-1 but for 0x80 to 0x9F, which hold the euro sign and the like: none of them
        // is a character of codes 32 to 131 of any page above.
        if (unicode < 0x80 || (unicode >= 0xA0 && unicode <= 0xFF))
            return static_cast<int>(unicode);
        return std::nullopt;
    case FontCharset::none:
        break;
    }
    return std::nullopt;
}

std::string describe_code(int code, CodePage page, bool own_codes) {
    std::string text = std::to_string(code);
    if (!own_codes)
        if (std::optional<char32_t> u = unicode_of(page, code);
            u && *u > 0x20 && *u != 0x7F && (*u < 0x80 || *u > 0x9F))
            text += " (" + utf8(*u) + ")";
    return text;
}

} // namespace lsfont
