#include "bdf_export.hpp"

#include "code_page.hpp"
#include "letterset_properties.hpp"
#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/spacing_record.hpp"

#include <algorithm>
#include <bit>
#include <map>
#include <vector>

namespace lsfont {

namespace {

// Wide enough for any row a record can code (codes up to 254 bytes).
constexpr std::size_t DECODE_STRIDE = 255;
constexpr int RESOLUTION = 72; // dots per inch, so that a point is a dot

// Hex bytes in a row of `width` dots, which is never negative.
std::size_t row_bytes(int width) {
    return static_cast<std::size_t>(width + 7) / 8;
}

struct Glyph {
    int code = 0;
    int rows = 0;
    int width = 0;                    // dots, up to the rightmost one
    int lowest_dot = -1;              // the row of its lowest dot; -1 when it has none
    std::vector<std::uint8_t> bitmap; // rows of (width + 7) / 8 bytes
};

// The dots of record k, trimmed to the rightmost dot of any row.
Glyph decode(const lscore::LettersetImage& image, std::size_t k, std::vector<std::uint8_t>& rows) {
    Glyph glyph;
    glyph.code = static_cast<int>(k) + lscore::FIRST_CHAR_CODE;
    std::span<const std::uint8_t> record = lscore::record_bytes(image, k);
    const std::uint8_t row_count =
        image.form == lscore::LettersetForm::kwv
            ? lscore::decode_glyph_kwv_record(record, rows, DECODE_STRIDE)
            : lscore::decode_glyph(image, k, rows, DECODE_STRIDE);
    glyph.rows = row_count;
    for (std::size_t r = 0; r < row_count; ++r) {
        const std::uint8_t* row = rows.data() + r * DECODE_STRIDE;
        for (int b = DECODE_STRIDE - 1; b >= 0; --b) {
            if (row[b] != 0) {
                glyph.width = std::max(glyph.width, 8 * b + 8 - std::countr_zero(row[b]));
                glyph.lowest_dot = static_cast<int>(r); // below 255
                break;
            }
        }
    }
    // A row needs at least one hex byte, and a glyph with rows keeps them all.
    const std::size_t bytes = row_count == 0 ? 0 : std::max<std::size_t>(row_bytes(glyph.width), 1);
    for (std::size_t r = 0; r < row_count; ++r) {
        const auto* row = rows.data() + r * DECODE_STRIDE;
        glyph.bitmap.insert(glyph.bitmap.end(), row, row + bytes);
    }
    if (glyph.rows != 0)
        glyph.width = std::max(glyph.width, 1);
    return glyph;
}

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
    stored = stored.first(std::min<std::size_t>(lscore::record_data(image, 1), stored.size()));
    if (values.spacing >= 0 && values.spacing <= lscore::MAX_CANONICAL_SPACING &&
        values.dot_height >= 1) {
        std::vector<std::uint8_t> canonical =
            lscore::build_spacing_record(image.form, values.spacing, values.dot_height);
        if (std::equal(canonical.begin(), canonical.end(), stored.begin(), stored.end()))
            return std::nullopt;
    }
    return stored;
}

// The rows above the baseline: under the lowest dot of "H", else the most common such row
// of the capitals there are, else the bottom of the cell.
int baseline_of(const std::vector<Glyph>& glyphs, int dot_height) {
    std::map<int, int> capitals; // rows above the baseline, how many capitals sit there
    for (const Glyph& glyph : glyphs) {
        if (glyph.lowest_dot < 0 || glyph.code < 'A' || glyph.code > 'Z')
            continue;
        if (glyph.code == 'H')
            return glyph.lowest_dot + 1;
        ++capitals[glyph.lowest_dot + 1];
    }
    if (capitals.empty())
        return dot_height;
    auto most = capitals.begin();
    for (auto it = capitals.begin(); it != capitals.end(); ++it)
        if (it->second > most->second)
            most = it;
    return most->first;
}

// What the font's lines are made from: the glyphs, the cell and the advances.
struct FontLayout {
    lscore::SpacingValues values;
    int advance = 0;
    int size = 0;
    std::vector<Glyph> glyphs; // those with rows
    int tallest = 0, widest = 0;
    int widest_advance = 0;
    bool cell = false; // every glyph fits the one advance
    int baseline = 0, descent = 0;

    // A glyph wider than the advance gets one of its own that holds it and a blank column.
    [[nodiscard]] int advance_of(const Glyph& glyph) const {
        return glyph.width <= advance ? advance : glyph.width + 1;
    }
};

FontLayout lay_out(const lscore::LettersetImage& image) {
    FontLayout f;
    f.values = lscore::read_spacing_record(image);
    const int dot_height = f.values.dot_height;
    f.advance = std::max(f.values.spacing + 1, 0);
    f.size = std::max(dot_height, 1); // XLFD reads a pixel size of 0 as "scalable"
    std::vector<std::uint8_t> rows((MAX_GLYPH_ROWS + 2) * DECODE_STRIDE, 0);
    for (std::size_t k = 1; k < lscore::record_count(image); ++k) {
        Glyph glyph = decode(image, k, rows);
        f.tallest = std::max(f.tallest, glyph.rows);
        f.widest = std::max(f.widest, glyph.width);
        // A record without rows is a character the letterset lacks.
        if (glyph.rows != 0)
            f.glyphs.push_back(std::move(glyph));
    }
    f.widest_advance = f.advance;
    for (const Glyph& glyph : f.glyphs)
        f.widest_advance = std::max(f.widest_advance, f.advance_of(glyph));
    // A character cell when every glyph fits the one advance, else proportional; console
    // font tools take AVERAGE_WIDTH as their cell, so a proportional font gives its widest
    // advance there, which holds every glyph.
    f.cell = f.widest_advance == f.advance;
    f.baseline = baseline_of(f.glyphs, dot_height);
    f.descent = std::max(std::max(f.tallest, dot_height) - f.baseline, 0);
    return f;
}

void add_string(std::string& out, std::string_view name, std::string_view value) {
    out += std::string(name) + " \"" + std::string(value) + "\"\n";
}

void add_properties(std::string& out, const lscore::LettersetImage& image, const FontLayout& f,
                    CodePage page) {
    const auto unusual = unusual_spacing_record(image, f.values);
    const bool keep_record = unusual && unusual->size() <= MAX_KEPT_SPACING_RECORD;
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
    add_line(out, "SWIDTH", {(advance * 1000LL + f.size / 2) / f.size, 0});
    add_line(out, "DWIDTH", {advance, 0});
}

void add_glyphs(std::string& out, const FontLayout& f, CodePage page) {
    add_line(out, "CHARS", {static_cast<long long>(f.glyphs.size()) + 1});
    start_glyph(out, f, page, lscore::FIRST_CHAR_CODE, f.advance);
    out += "BBX 0 0 0 0\nBITMAP\nENDCHAR\n";
    for (const Glyph& glyph : f.glyphs) {
        start_glyph(out, f, page, glyph.code, f.advance_of(glyph));
        add_line(out, "BBX", {glyph.width, glyph.rows, 0, f.baseline - glyph.rows});
        out += "BITMAP\n";
        const std::size_t bytes = row_bytes(glyph.width);
        for (std::size_t i = 0; i < glyph.bitmap.size(); ++i) {
            add_hex(out, glyph.bitmap[i]);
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
    if (std::size_t dot = path.rfind('.'); dot != std::string_view::npos && dot > 0)
        path = path.substr(0, dot);
    std::string family;
    for (char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        family.push_back(plain ? c : '_');
    }
    return family.empty() ? "letterset" : family;
}

} // namespace lsfont
