// SPDX-License-Identifier: GPL-2.0-or-later
// A strict reader of BDF 2.1 text (the Glyph Bitmap Distribution Format of the X Window
// System). The text comes from outside, so every number is bounded, lines may be of any
// length, and every fault is reported with the number of the line where it was found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lsfont {

// Metrics beyond these do not fit the 16-bit fields of the X11 font formats.
inline constexpr int MAX_BDF_METRIC = 32767;
inline constexpr int MIN_BDF_METRIC = -32768;

struct BdfError {
    std::size_t line = 0; // 1-based; 0 when the fault belongs to no one line
    std::string text;
};

// The value of a hexadecimal digit, either case, as BDF writes its bitmaps; -1 for any
// other character.
[[nodiscard]] int hex_value(char c);

// "Line 12: text", or the text alone when no line is named.
[[nodiscard]] std::string describe(const BdfError& error);

struct BdfBox {
    int width = 0;
    int height = 0;
    int x = 0; // offset of the lower left corner from the origin
    int y = 0;
};

struct BdfProperty {
    std::string name;
    bool is_string = false;
    std::string text; // a string's value, quotes removed and "" turned into "
    long long integer = 0;
    std::size_t line = 0;
};

struct BdfGlyph {
    std::size_t line = 0; // of STARTCHAR
    long long encoding = -1;
    std::optional<int> advance; // x of DWIDTH, or of the font's DWIDTH
    std::size_t advance_line = 0;
    BdfBox box;
    std::size_t box_line = 0;
    // box.height rows of (box.width + 7) / 8 bytes, most significant bit leftmost; bits
    // beyond box.width are cleared.
    std::vector<std::uint8_t> bitmap;

    [[nodiscard]] std::size_t row_bytes() const { return (std::size_t(box.width) + 7) / 8; }
};

struct BdfFont {
    BdfBox bounding_box;
    std::size_t bounding_box_line = 0;
    std::vector<BdfProperty> properties;
    std::vector<BdfGlyph> glyphs;

    [[nodiscard]] const BdfProperty* property(std::string_view name) const;
};

struct BdfReadResult {
    std::optional<BdfFont> font; // set when the text is a sound BDF font
    BdfError error;
};

[[nodiscard]] BdfReadResult read_bdf(std::string_view text);

} // namespace lsfont
