// SPDX-License-Identifier: GPL-2.0-or-later
// The characters of a letterset's codes. A letterset stores codes 33 to 131 with no word on
// which characters they are; the DOS machines it was drawn on used code page 437, where 127
// to 131 are ⌂ Ç ü é â. Fonts of today are indexed by Unicode, so every exchange goes
// through one of these pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lsfont {

enum class CodePage : std::uint8_t {
    cp437,  // DOS, the default
    cp850,  // DOS Western Europe: the same characters as 437 up to code 131
    latin1, // ISO 8859-1: each code is its Unicode value, so 127 to 131 are control codes
};

inline constexpr CodePage DEFAULT_CODE_PAGE = CodePage::cp437;

// "437", "850", "latin1": the names the command line and the BDF property use.
[[nodiscard]] std::string_view code_page_name(CodePage page);
[[nodiscard]] std::optional<CodePage> code_page_from_name(std::string_view name);

// The codes a letterset can hold: the space (the spacing record) and its 99 glyphs.
inline constexpr int FIRST_PAGE_CODE = 32;
inline constexpr int LAST_PAGE_CODE = 131;

// The Unicode value of a code from 32 to 131 (nullopt outside).
[[nodiscard]] std::optional<char32_t> unicode_of(CodePage page, int code);
// The code from 32 to 131 that stands for the Unicode value; nullopt when the page has none.
[[nodiscard]] std::optional<int> code_of(CodePage page, char32_t unicode);

// The charset a Windows bitmap font (FNT, FON) declares, which it has in place of a Unicode
// map: its codes are characters of that charset.
enum class FontCharset : std::uint8_t {
    none,         // one lsfont does not know: the font's own codes are taken
    windows_1252, // ANSI
    cp437,        // OEM: the DOS machines' code page
};
// The charset of a Windows font's charset byte.
[[nodiscard]] FontCharset font_charset_of_windows(int charset);
[[nodiscard]] std::string_view charset_name(FontCharset charset);
// The code of the character in the charset, for the characters of codes 32 to 131 of the
// code pages above; nullopt where the charset has none.
[[nodiscard]] std::optional<int> charset_code_of(FontCharset charset, char32_t unicode);

// The standard glyph name font editors show ("A", "exclam", "Ccedilla"), "uniXXXX" for
// characters without one.
[[nodiscard]] std::string glyph_name(char32_t unicode);

// "65 (A)": a code and, where it is printable, its character through the page; the code
// alone for a font's own codes.
[[nodiscard]] std::string describe_code(int code, CodePage page, bool own_codes);

// The character in UTF-8, for messages.
[[nodiscard]] std::string utf8(char32_t unicode);

} // namespace lsfont
