// SPDX-License-Identifier: GPL-2.0-or-later
#include "bdf_export.hpp"

#include "code_page.hpp"
#include "letterset_glyphs.hpp"
#include "letterset_properties.hpp"
#include "lscore/format/spacing_record.hpp"

#include <algorithm>
#include <vector>

namespace lsfont {

namespace {

// Turns a loaded letterset image into BDF text in two stages. lay_out settles the shared measures
// in one FontLayout; the writers then append to a single string and only read that layout. The
// order of appending is the order of the font's lines: header, properties, glyphs, ENDFONT. The
// counts after STARTPROPERTIES and CHARS are written ahead of what they count, so they must agree
// with what follows them. family_from_path stands apart and makes a name fit for the FONT line.
constexpr int RESOLUTION = 72; // dots per inch, so that a point is a dot

void add_hex(std::string& out, std::uint8_t byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 15]);
}

void add_line(std::string& out, std::string_view keyword, std::initializer_list<long long> values) {
    out += keyword;
    for (long long v : values) {
        out.push_back(' ');
        out += std::to_string(v);
    }
    out.push_back('\n');
}

// The spacing record as stored, when build_spacing_record would not write it so.
std::optional<std::span<const std::uint8_t>>
unusual_spacing_record(const lscore::LettersetImage& image, lscore::SpacingValues values) {
    std::span<const std::uint8_t> stored = image.body;
    // What lies ahead of record 1's data is taken as the spacing record. first() is undefined for
    // a count beyond the span, hence the min.
    stored = stored.first(std::min<std::size_t>(lscore::record_data(image, 1), stored.size()));
    if (values.spacing >= 0 && values.spacing <= lscore::MAX_CANONICAL_SPACING &&
        values.dot_height >= 1) {
        std::vector<std::uint8_t> canonical =
            lscore::build_spacing_record(image.form, values.spacing, values.dot_height);
        // This form of equal compares lengths too, so canonical bytes followed by extra ones still
        // count as unusual.
        if (std::equal(canonical.begin(), canonical.end(), stored.begin(), stored.end()))
            return std::nullopt;
    }
    // A view into image.body, valid only as long as the image is.
    return stored;
}

// What the font's lines are made from: the glyphs, the cell and the advances.
struct FontLayout {
    lscore::SpacingValues values;
    int advance = 0;
    int size = 0;
    std::vector<LettersetGlyph> glyphs; // those with rows
    int tallest = 0, widest = 0;
    int widest_advance = 0;
    bool cell = false; // every glyph fits the one advance
    int baseline = 0, descent = 0;

    // A glyph wider than the advance gets one of its own that holds it and a blank column.
    [[nodiscard]] int advance_of(const LettersetGlyph& glyph) const {
        return bdf_advance(glyph.width, advance);
    }
};

FontLayout lay_out(const lscore::LettersetImage& image) {
    FontLayout f;
    f.values = lscore::read_spacing_record(image);
    const int dot_height = f.values.dot_height;
    // A spacing of 7 gives an advance of 8; a spacing below -1 gives 0, not a negative advance.
    f.advance = std::max(f.values.spacing + 1, 0);
    f.size = std::max(dot_height, 1); // XLFD reads a pixel size of 0 as "scalable"
    f.glyphs = letterset_glyphs(image, f.tallest);
    for (const LettersetGlyph& glyph : f.glyphs)
        f.widest = std::max(f.widest, glyph.width);
    // Starting from the common advance makes equality at the end mean that no glyph needed more.
    f.widest_advance = f.advance;
    for (const LettersetGlyph& glyph : f.glyphs)
        f.widest_advance = std::max(f.widest_advance, f.advance_of(glyph));
    // A character cell when every glyph fits the one advance, else proportional; console
    // font tools take AVERAGE_WIDTH as their cell, so a proportional font gives its widest
    // advance there, which holds every glyph.
    f.cell = f.widest_advance == f.advance;
    f.baseline = letterset_baseline(f.glyphs, dot_height);
    // With a tallest glyph of 14 rows, a dot height of 12 and a baseline of 11, the descent is 14
    // - 11 = 3.
    f.descent = std::max(std::max(f.tallest, dot_height) - f.baseline, 0);
    return f;
}

void add_string(std::string& out, std::string_view name, std::string_view value) {
    // Quote marks in the value are not doubled, so it must hold none.
    out += std::string(name) + " \"" + std::string(value) + "\"\n";
}

void add_properties(std::string& out, const lscore::LettersetImage& image, const FontLayout& f,
                    CodePage page) {
    const auto unusual = unusual_spacing_record(image, f.values);
    const bool keep_record = unusual && unusual->size() <= MAX_KEPT_SPACING_RECORD;
    // Fifteen lines below are unconditional and the spacing record is the sixteenth. The reader
    // rejects a wrong count, so a new property means raising both numbers.
    add_line(out, "STARTPROPERTIES", {keep_record ? 16 : 15});
    add_line(out, "FONT_ASCENT", {f.baseline});
    add_line(out, "FONT_DESCENT", {f.descent});
    add_line(out, "PIXEL_SIZE", {f.size});
    add_line(out, "POINT_SIZE", {f.size * 10});
    add_line(out, "RESOLUTION_X", {RESOLUTION});
    add_line(out, "RESOLUTION_Y", {RESOLUTION});
    add_string(out, "SPACING", f.cell ? "C" : "P");
    add_line(out, "AVERAGE_WIDTH", {f.widest_advance * 10});
    add_string(out, "CHARSET_REGISTRY", "ISO10646");
    add_string(out, "CHARSET_ENCODING", "1");
    add_string(out, PROPERTY_FORM, lscore::form_name(image.form));
    add_line(out, PROPERTY_DOT_HEIGHT, {f.values.dot_height});
    add_line(out, PROPERTY_SPACING, {f.values.spacing});
    add_string(out, PROPERTY_CODE_PAGE, code_page_name(page));
    add_line(out, PROPERTY_RECORDS, {lscore::record_count(image)});
    if (keep_record) {
        out += std::string(PROPERTY_SPACING_RECORD) + " \"";
        for (std::uint8_t b : *unusual)
            add_hex(out, b);
        out += "\"\n";
    }
    out += "ENDPROPERTIES\n";
}

void start_glyph(std::string& out, const FontLayout& f, CodePage page, int code, int advance) {
    const char32_t unicode = unicode_of(page, code).value_or(0);
    out += "STARTCHAR " + glyph_name(unicode) + "\n";
    add_line(out, "ENCODING", {static_cast<long long>(unicode)});
    // Thousandths of the size, rounded to nearest: advance 9 at size 16 gives (9000 + 8) / 16 =
    // 563. lay_out keeps the size at 1 or more, so the division is defined.
    add_line(out, "SWIDTH", {(advance * 1000LL + f.size / 2) / f.size, 0});
    add_line(out, "DWIDTH", {advance, 0});
}

void add_glyphs(std::string& out, const FontLayout& f, CodePage page) {
    // The extra one is the space, written first and by hand because f.glyphs does not hold it.
    add_line(out, "CHARS", {static_cast<long long>(f.glyphs.size()) + 1});
    start_glyph(out, f, page, lscore::FIRST_CHAR_CODE, f.advance);
    out += "BBX 0 0 0 0\nBITMAP\nENDCHAR\n";
    for (const LettersetGlyph& glyph : f.glyphs) {
        start_glyph(out, f, page, glyph.code, f.advance_of(glyph));
        // With a baseline of 11, a glyph of 11 rows gets y offset 0 and one of 14 rows gets -3, so
        // their tops coincide.
        add_line(out, "BBX", {glyph.width, glyph.rows, 0, f.baseline - glyph.rows});
        out += "BITMAP\n";
        const std::size_t bytes = row_bytes(glyph.width);
        for (std::size_t i = 0; i < glyph.bitmap.size(); ++i) {
            add_hex(out, glyph.bitmap[i]);
            // Ends the line after each row's last byte: with two bytes a row, after i = 1, 3, 5.
            if ((i + 1) % bytes == 0)
                out.push_back('\n');
        }
        out += "ENDCHAR\n";
    }
}

} // namespace

std::string export_bdf(const lscore::LettersetImage& image, std::string_view family,
                       CodePage page) {
    const FontLayout f = lay_out(image);
    std::string out;
    out += "STARTFONT 2.1\n";
    // Hyphens separate XLFD fields, so family must hold none. The literal 72s have to change
    // together with RESOLUTION.
    out += "FONT -lettersets-" + std::string(family) + "-medium-r-normal--" +
           std::to_string(f.size) + "-" + std::to_string(f.size * 10) + "-72-72-" +
           (f.cell ? "c" : "p") + "-" + std::to_string(f.widest_advance * 10) + "-iso10646-1\n";
    add_line(out, "SIZE", {f.size, RESOLUTION, RESOLUTION});
    // Every glyph hangs from the cell's top, which lies as high above the baseline as the
    // letterset's "H" reaches.
    add_line(out, "FONTBOUNDINGBOX", {f.widest, f.tallest, 0, f.baseline - f.tallest});
    add_properties(out, image, f, page);
    add_glyphs(out, f, page);
    out += "ENDFONT\n";
    return out;
}

std::string family_from_path(std::string_view path) {
    std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    // The folder is gone by now, so its dots do not count. A leading dot starts no extension:
    // "a.b.x" gives "a_b", ".x" gives "_x".
    if (std::size_t dot = path.rfind('.'); dot != std::string_view::npos && dot > 0)
        path = path.substr(0, dot);
    std::string family;
    for (char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        family.push_back(plain ? c : '_');
    }
    // Empty when the path is empty or ends in a slash.
    return family.empty() ? "letterset" : family;
}

} // namespace lsfont
