// SPDX-License-Identifier: GPL-2.0-or-later
#include "text_drawing.hpp"

#include "lscore/format/utf8_sequence.hpp"
#include "lsfont/work/code_page.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace lsview {

namespace {

// Each of these takes several bytes in UTF-8 but one column on the terminal, so they are strings
// rather than chars, and a drawn line's size() is not its width.
constexpr std::string_view UPPER_HALF = "\u2580";
constexpr std::string_view LOWER_HALF = "\u2584";
constexpr std::string_view FULL_BLOCK = "\u2588";
constexpr std::string_view SOLID_ACROSS = "\u2500";
constexpr std::string_view SOLID_DOWN = "\u2502";
constexpr std::string_view DASHED_DOWN = "\u2506";

// The corners come on top of the columns, which matches the glyph lines with their side at either
// end.
std::string border(int columns, std::string_view left, std::string_view right) {
    std::string line(left);
    for (int x = 0; x < columns; ++x)
        line += SOLID_ACROSS;
    line += right;
    return line;
}

// "1 row", "2 rows".
std::string counted(int n, std::string_view noun) {
    // Only exactly 1 is singular, so zero reads "0 dots".
    return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

} // namespace

// At least two digits, more when needed: 5 gives 0x05 and 256 gives 0x100. The buffer holds even
// the eight digits of a 32-bit value.
std::string hex_code(int code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(code));
    return text;
}

// The minimum of one column keeps the box of a blank glyph from closing up. A glyph lower than the
// dot height is filled up with empty rows.
DrawArea draw_area(const lscore::LettersetView& view, const lscore::GlyphBitmap& glyph) {
    return {std::max(glyph.width, 1), std::max(view.dot_height, glyph.rows)};
}

// The area can reach past the glyph's own rows and width, so has_dot is also asked about places
// outside the bitmap, and the drawing relies on it finding no dot there.
std::vector<std::string> draw_glyph(const lscore::LettersetView& view,
                                    const lscore::GlyphBitmap& glyph, DrawMode mode) {
    const DrawArea area = draw_area(view, glyph);
    std::vector<std::string> lines;
    if (mode == DrawMode::ascii) {
        for (int y = 0; y < area.rows; ++y) {
            std::string& line = lines.emplace_back();
            for (int x = 0; x < area.columns; ++x)
                line += lscore::has_dot(glyph, x, y) ? '#' : '.';
        }
        return lines;
    }
    lines.push_back(border(area.columns, "\u250C", "\u2510"));
    // With an odd number of rows the last line pairs a real row with one past the area: 5 rows
    // give y = 0, 2 and 4, and row 5 counts as empty.
    for (int y = 0; y < area.rows; y += 2) {
        // A line holding a row of the dot height is inside the box.
        const std::string_view side = y < view.dot_height ? SOLID_DOWN : DASHED_DOWN;
        std::string& line = lines.emplace_back(side);
        for (int x = 0; x < area.columns; ++x) {
            const bool top = lscore::has_dot(glyph, x, y);
            const bool bottom = lscore::has_dot(glyph, x, y + 1);
            // An empty pair still adds a space, or the right side would move out of line with the
            // frame.
            line += top && bottom ? FULL_BLOCK : top ? UPPER_HALF : bottom ? LOWER_HALF : " ";
        }
        line += side;
    }
    lines.push_back(border(area.columns, "\u2514", "\u2518"));
    return lines;
}

std::string glyph_title(const lscore::GlyphBitmap& glyph) {
    // Appended piece by piece: GCC 12 sees overlaps that are not there in chains of '+'.
    std::string title = "Character ";
    // Leaves out the space and the control codes, 127 included, which would show nothing between
    // the quotes, and codes from 128 up, which as single bytes are not valid UTF-8.
    if (glyph.code > 32 && glyph.code < 127) {
        title += '\'';
        title += static_cast<char>(glyph.code);
        title += "' ";
    }
    title += '(';
    title += std::to_string(glyph.code);
    title += ", ";
    title += hex_code(glyph.code);
    title += "): ";
    title += counted(glyph.width, "dot");
    title += " wide, ";
    title += counted(glyph.rows, "row");
    return title;
}

// Records and glyphs are counted separately because they can differ, as in a letterset of 4
// records with 3 glyphs.
std::vector<std::string> summary_lines(const lscore::LettersetView& view) {
    const auto glyph_count = static_cast<int>(view.glyphs.size());
    std::vector<std::string> lines = {
        "Form: " + std::string(lscore::form_name(view.form)),
        "Records: " + std::to_string(view.record_count) + " (" + counted(glyph_count, "glyph") +
            ")",
    };
    if (view.form == lscore::LettersetForm::old_style)
        lines.push_back("Cell: " + std::to_string(view.cell_width) + " dots x " +
                        std::to_string(view.band_count) + " bands");
    lines.push_back("Dot height: " + std::to_string(view.dot_height));
    lines.push_back("Character spacing: " + std::to_string(view.spacing));
    lines.push_back("Tallest glyph: " + counted(view.tallest, "row"));
    // Rounded up to whole bytes: 24 dots give 3, while 25 would give 4.
    lines.push_back("Widest row: " + counted(view.widest, "dot") + " (" +
                    counted((view.widest + 7) / 8, "byte") + ")");
    return lines;
}

// Tries one byte, then one UTF-8 character, then a number; the order decides what a short argument
// means.
std::optional<int> parse_character(std::string_view argument) {
    // Comes before the number parsing, so "7" is the character with code 55. The cast keeps bytes
    // above 127 positive: 0xE9 gives 233.
    if (argument.size() == 1)
        return static_cast<unsigned char>(argument[0]);
    // One character typed in UTF-8, as é: its code on the letterset's own page, as lssign
    // and lsfont read it.
    char32_t unicode = 0;
    // The sequence must span the whole argument, so "é1" goes on to the number parsing and fails
    // there. A character the page lacks ends here with nullopt.
    if (lscore::utf8_sequence(argument, unicode) == argument.size())
        return lsfont::code_of(lsfont::CodePage::cp437, unicode);
    int base = 10;
    // from_chars does not accept a 0x prefix itself, so it is cut off first; a bare "0x" then
    // leaves nothing and is refused.
    if (argument.starts_with("0x") || argument.starts_with("0X")) {
        argument.remove_prefix(2);
        base = 16;
    }
    // from_chars would take a sign; a code has none.
    if (argument.empty() || argument[0] == '-' || argument[0] == '+')
        return std::nullopt;
    int code = 0;
    auto [end, ec] =
        std::from_chars(argument.data(), argument.data() + argument.size(), code, base);
    // from_chars stops at the first character that is no digit, so "12a" parses as 12 with the end
    // short of the text; comparing the end refuses it. A number too large for int sets ec.
    if (ec != std::errc() || end != argument.data() + argument.size())
        return std::nullopt;
    // No upper limit is set here: "300" gives 300, and the caller must find out whether a
    // letterset has that code.
    return code;
}

} // namespace lsview
