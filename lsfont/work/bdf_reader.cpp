// SPDX-License-Identifier: GPL-2.0-or-later
#include "bdf_reader.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace lsfont {

// Reads BDF text strictly and gives either a whole BdfFont or one error with its line. read_bdf
// runs three stages over a single Reader, which holds the only position in the text: the opening
// line, the head through CHARS, and the glyphs through ENDFONT. Each stage consumes its own last
// line, which ties the stages to this order. Lines and tokens are views into the caller's text,
// while names, strings and bitmaps are copied into the font. Helpers return an empty optional on
// success, and the first error ends the reading.
std::string describe(const BdfError& error) {
    if (error.line == 0)
        return error.text;
    return "Line " + std::to_string(error.line) + ": " + error.text;
}

// Searches in the order of the text. Names are unique in a font that was read here, since
// read_properties refuses a second one. The pointer leads into the vector and lasts only until
// properties changes or the font goes.
const BdfProperty* BdfFont::property(std::string_view name) const {
    auto it = std::find_if(properties.begin(), properties.end(),
                           [name](const BdfProperty& p) { return p.name == name; });
    return it == properties.end() ? nullptr : &*it;
}

// Gives 0 to 15, or -1 for anything else, so that a test for >= 0 doubles as the check for a hex
// digit.
int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

namespace {

// Line ends are not blanks here, because Reader::next takes them off. A '\r' in the middle of a
// line stays part of its token.
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Blanks in a row count as one separator, so no token is empty. The tokens are views into s and
// own nothing.
std::vector<std::string_view> split(std::string_view s) {
    std::vector<std::string_view> tokens;
    for (std::size_t pos = 0; pos < s.size();) {
        while (pos < s.size() && is_blank(s[pos]))
            ++pos;
        std::size_t end = pos;
        while (end < s.size() && !is_blank(s[end]))
            ++end;
        // Blanks at the end of s leave end equal to pos, and then there is no token to add.
        if (end > pos)
            tokens.push_back(s.substr(pos, end - pos));
        pos = end;
    }
    return tokens;
}

// A printable form of a token for messages: long or binary junk is cut and masked.
std::string shown(std::string_view token) {
    constexpr std::size_t limit = 24;
    std::string out;
    // substr stops at the token's end by itself, so a short token needs no test of its own.
    for (char c : token.substr(0, limit))
        out.push_back(c >= ' ' && c <= '~' ? c : '?');
    if (token.size() > limit)
        out += "...";
    return out;
}

// A blank is no hex digit, so a row split into two tokens fails. An empty string would pass, but
// Reader::next hands out no empty lines.
bool is_hex_row(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return hex_value(c) >= 0; });
}

// Its views look into the Reader's text, which must outlive it. Callers reuse one Line, and each
// call of next overwrites it, so a value needed later has to be copied first.
struct Line {
    std::size_t number = 0;
    std::string_view text; // without its line end, blanks trimmed
    std::vector<std::string_view> tokens;

    [[nodiscard]] std::string_view keyword() const {
        return tokens.empty() ? std::string_view{} : tokens[0];
    }
    // What follows the keyword, blanks trimmed.
    [[nodiscard]] std::string_view rest() const {
        // text is trimmed, so the keyword starts at offset 0. Unlike the tokens, the result keeps
        // the blanks inside a font name or a quoted string.
        return trim(text.substr(std::min(text.size(), keyword().size())));
    }
};

struct Reader {
    std::string_view text;
    std::size_t pos = 0;
    std::size_t number = 0;

    // The next line, blank lines skipped; COMMENT lines too unless keep_comments. A line
    // ends at '\n', and a '\r' before it goes with it.
    bool next(Line& line, bool keep_comments = false) {
        while (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view raw = text.substr(pos, end - pos);
            // Steps over the '\n'. A last line without one puts pos at size + 1, which the loop
            // test still takes as the end.
            pos = end + 1;
            // Counted before blank lines and comments are skipped, so that messages give the
            // line's place in the whole text.
            ++number;
            if (!raw.empty() && raw.back() == '\r')
                raw.remove_suffix(1);
            raw = trim(raw);
            if (raw.empty())
                continue;
            // Filled before the test for COMMENT, so after a false return line may hold a skipped
            // comment. Callers take last_line for errors at the end of the text.
            line.number = number;
            line.text = raw;
            // Bitmap rows are single tokens; splitting them costs nothing worth saving.
            line.tokens = split(raw);
            if (!keep_comments && line.keyword() == "COMMENT")
                continue;
            return true;
        }
        return false;
    }
    // The number of the last line, for faults at the end of the text.
    [[nodiscard]] std::size_t last_line() const { return std::max<std::size_t>(number, 1); }
};

BdfError error_at(const Line& line, std::string text) {
    return {line.number, std::move(text)};
}

// Reads count whole numbers after the keyword, each within [low, high].
std::optional<BdfError> numbers(const Line& line, std::size_t count, long long low, long long high,
                                std::vector<long long>& out) {
    const std::string keyword(line.keyword());
    // The keyword is token 0, hence the one more. Surplus tokens are refused just as too few are.
    if (line.tokens.size() != count + 1)
        return error_at(line, keyword + " needs " + std::to_string(count) + " whole number" +
                                  (count == 1 ? "" : "s"));
    // Lets a caller use one vector for many lines.
    out.clear();
    for (std::size_t i = 1; i <= count; ++i) {
        std::string_view token = line.tokens[i];
        long long value = 0;
        // from_chars accepts neither a leading '+' nor blanks, and it stops at the first character
        // that does not fit. "12x" parses as 12 with end short of the token, which whole detects.
        auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        const bool whole = end == token.data() + token.size();
        // A number too large for long long also sets ec, so this test comes first; otherwise such
        // a number would be reported as no number at all.
        if (ec == std::errc::result_out_of_range ||
            (ec == std::errc() && whole && (value < low || value > high)))
            return error_at(line, keyword + " value " + shown(token) + " lies outside " +
                                      std::to_string(low) + " to " + std::to_string(high));
        if (ec != std::errc() || !whole)
            return error_at(line, keyword + " value " + shown(token) + " is not a whole number");
        out.push_back(value);
    }
    return std::nullopt;
}

std::optional<BdfError> read_box(const Line& line, BdfBox& box) {
    std::vector<long long> v;
    if (auto e = numbers(line, 4, MIN_BDF_METRIC, MAX_BDF_METRIC, v))
        return e;
    // numbers applies one range to all four values, so negative sizes get past it and are refused
    // here. The two offsets may be negative.
    if (v[0] < 0 || v[1] < 0)
        return error_at(line, std::string(line.keyword()) + " width and height cannot be negative");
    box = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
           static_cast<int>(v[3])};
    return std::nullopt;
}

// A box that may be given once where it stands; `where` ends the message of a second one.
std::optional<BdfError> read_single_box(const Line& line, std::string_view where, bool& given,
                                        BdfBox& box, std::size_t& box_line) {
    if (given)
        return error_at(line, "a second " + std::string(line.keyword()) + std::string(where));
    if (auto e = read_box(line, box))
        return e;
    // Kept because a box can be well formed and still not fit the cell, which only the import
    // finds out.
    box_line = line.number;
    given = true;
    return std::nullopt;
}

std::optional<BdfError> read_property(const Line& line, BdfProperty& property) {
    property.name = std::string(line.keyword());
    property.line = line.number;
    // Works on the rest of the line and not on the tokens, since a quoted string may contain
    // blanks.
    std::string_view value = line.rest();
    if (value.empty())
        return error_at(line, "property " + shown(property.name) + " has no value");
    if (value.front() == '"') {
        property.is_string = true;
        // A doubled quote stands for one quote mark, and a single one closes the string only as
        // the line's last character. So "a""b" gives a"b, and "" gives an empty string.
        for (std::size_t i = 1; i < value.size(); ++i) {
            if (value[i] != '"') {
                property.text.push_back(value[i]);
            } else if (i + 1 < value.size() && value[i + 1] == '"') {
                property.text.push_back('"');
                // Passes the second quote of the pair, which would otherwise be taken for the
                // closing one.
                ++i;
            } else if (i + 1 == value.size()) {
                return std::nullopt;
            } else {
                return error_at(line, "property " + shown(property.name) +
                                          " has text after its closing quote");
            }
        }
        return error_at(line, "property " + shown(property.name) + " lacks its closing quote");
    }
    long long number = 0;
    // The number has to fill the whole value, so a second number or any other text after it is an
    // error.
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end != value.data() + value.size() ||
        number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        return error_at(line, "property " + shown(property.name) +
                                  " needs a 32-bit whole number or a quoted string");
    property.integer = number;
    return std::nullopt;
}

std::optional<BdfError> read_properties(Reader& in, const Line& start,
                                        std::vector<BdfProperty>& properties) {
    std::vector<long long> v;
    if (auto e = numbers(start, 1, 0, std::numeric_limits<std::int32_t>::max(), v))
        return e;
    if (!properties.empty())
        return error_at(start, "a second STARTPROPERTIES");
    Line line;
    // The stated count rules this loop: that many lines are taken as properties, and ENDPROPERTIES
    // must come next. Nothing is reserved from the count, so a huge one only runs until the text
    // ends.
    for (long long k = 0; k < v[0]; ++k) {
        if (!in.next(line))
            return BdfError{in.last_line(), "the text ends inside the properties"};
        // Without this test an early ENDPROPERTIES would be read as a property and reported as one
        // without a value.
        if (line.keyword() == "ENDPROPERTIES")
            return error_at(line, "ENDPROPERTIES came after " + std::to_string(k) + " of the " +
                                      std::to_string(v[0]) +
                                      " properties STARTPROPERTIES promised");
        BdfProperty property;
        if (auto e = read_property(line, property))
            return e;
        // Keeps the names unique, so that a lookup by name has one answer. The time grows with the
        // square of the number of properties.
        for (const BdfProperty& earlier : properties)
            if (earlier.name == property.name)
                return error_at(line, "property " + shown(property.name) +
                                          " is given twice (first on line " +
                                          std::to_string(earlier.line) + ")");
        properties.push_back(std::move(property));
    }
    if (!in.next(line))
        return BdfError{in.last_line(), "the text ends inside the properties"};
    if (line.keyword() != "ENDPROPERTIES")
        return error_at(line,
                        "ENDPROPERTIES expected after " + std::to_string(v[0]) + " properties");
    if (line.tokens.size() != 1)
        return error_at(line, "ENDPROPERTIES takes nothing after it");
    return std::nullopt;
}

// Metrics that a letterset has no use for, checked as two 32-bit numbers all the same.
bool is_unused_metric(std::string_view keyword) {
    return keyword == "SWIDTH" || keyword == "SWIDTH1" || keyword == "DWIDTH1" ||
           keyword == "VVECTOR";
}

// The numbers are checked and then dropped with v.
std::optional<BdfError> read_unused_metric(const Line& line) {
    std::vector<long long> v;
    return numbers(line, 2, std::numeric_limits<std::int32_t>::min(),
                   std::numeric_limits<std::int32_t>::max(), v);
}

// These belong outside a glyph, so meeting one inside means that ENDCHAR was left out. Naming that
// gives a more useful message than an unknown keyword.
bool ends_glyph_early(std::string_view keyword) {
    return keyword == "STARTCHAR" || keyword == "ENDFONT";
}

std::optional<BdfError> missing_endchar(const BdfGlyph& glyph, std::size_t line) {
    return BdfError{line, "ENDCHAR missing for the glyph that starts on line " +
                              std::to_string(glyph.line)};
}

// Starts after the BITMAP line and consumes ENDCHAR. BBX must have been read, because the box sets
// both the bytes in a row and the number of rows. On success the bitmap holds exactly rows * bytes
// bytes, top row first, with every bit beyond the box's width cleared.
std::optional<BdfError> read_bitmap(Reader& in, BdfGlyph& glyph) {
    const std::size_t bytes = glyph.row_bytes();
    const auto rows = static_cast<std::size_t>(glyph.box.height);
    std::size_t done = 0;
    Line line;
    // Comments are kept here, so a COMMENT line among the rows is refused as not hexadecimal
    // instead of being passed over.
    while (in.next(line, true)) {
        if (line.keyword() == "ENDCHAR") {
            if (line.tokens.size() != 1)
                return error_at(line, "ENDCHAR takes nothing after it");
            // Rows of no dots are blank lines, which cannot be told from spacing.
            if (done < rows && bytes != 0)
                return error_at(line, "BITMAP has " + std::to_string(done) + " rows; BBX says " +
                                          std::to_string(rows));
            // Holds the size to what place_glyph steps through, row after row. For a box of width
            // 0 that is no bytes, however many rows it has.
            glyph.bitmap.resize(rows * bytes, 0);
            return std::nullopt;
        }
        if (!is_hex_row(line.text)) {
            if (ends_glyph_early(line.keyword()))
                return missing_endchar(glyph, line.number);
            return error_at(line, "BITMAP row " + shown(line.text) + " is not hexadecimal");
        }
        // Tested before the row is stored, so done never passes rows.
        if (done == rows)
            return error_at(line,
                            "BITMAP has more rows than the BBX height of " + std::to_string(rows));
        if (line.text.size() % 2 != 0)
            return error_at(line, "BITMAP row has an odd number of hex digits");
        // A width of 9 needs two bytes, so four digits are the least this row may have; a longer
        // row is accepted.
        if (line.text.size() < 2 * bytes)
            return error_at(line, "BITMAP row of " + std::to_string(line.text.size()) +
                                      " hex digits is narrower than the BBX width of " +
                                      std::to_string(glyph.box.width) + " dots");
        // Digits past the box are padding; the dots beyond its width are not the glyph's.
        for (std::size_t i = 0; i < bytes; ++i)
            glyph.bitmap.push_back(static_cast<std::uint8_t>(hex_value(line.text[2 * i]) << 4 |
                                                             hex_value(line.text[2 * i + 1])));
        // Clears the dots beyond the width: for 12, spare is 4 and 0xFF00 >> 4 = 0x0FF0, whose low
        // byte 0xF0 keeps the left four. The import takes a glyph's width from its last set bit,
        // so a stray one would widen it. A spare other than 0 means a width above 0, so back() has
        // a byte to work on.
        if (int spare = glyph.box.width % 8; spare != 0)
            glyph.bitmap.back() &= static_cast<std::uint8_t>(0xFF00 >> spare);
        ++done;
    }
    return missing_endchar(glyph, in.last_line());
}

// Begins after STARTCHAR, which the caller has read and passes as start. BITMAP is the only way to
// success, since read_bitmap goes on through ENDCHAR; the other ways out of the loop are errors.
std::optional<BdfError> read_glyph(Reader& in, const Line& start, std::optional<int> font_advance,
                                   BdfGlyph& glyph) {
    glyph.line = start.number;
    // The font's own advance holds until a DWIDTH in the glyph replaces it. Where neither is given
    // it stays empty, and the import then looks elsewhere for the spacing.
    glyph.advance = font_advance;
    glyph.advance_line = start.number;
    bool has_encoding = false, has_box = false;
    std::vector<long long> v;
    Line line;
    while (in.next(line)) {
        std::string_view key = line.keyword();
        if (key == "ENCODING") {
            if (has_encoding)
                return error_at(line, "a second ENCODING in one glyph");
            // "ENCODING -1 n" gives a code from a font-specific set; such glyphs have no
            // standard code, and only the first number is kept.
            std::size_t count = line.tokens.size() == 3 ? 2 : 1;
            // Three tokens mean two numbers, and both are checked. Any other number of tokens asks
            // for one, so a line of four is refused.
            if (auto e = numbers(line, count, -1, std::numeric_limits<std::int32_t>::max(), v))
                return e;
            glyph.encoding = v[0];
            has_encoding = true;
        } else if (key == "DWIDTH") {
            if (auto e = numbers(line, 2, MIN_BDF_METRIC, MAX_BDF_METRIC, v))
                return e;
            // Only the horizontal part is kept. Its line goes with it, so that an error about the
            // spacing can name it.
            glyph.advance = static_cast<int>(v[0]);
            glyph.advance_line = line.number;
        } else if (is_unused_metric(key)) {
            if (auto e = read_unused_metric(line))
                return e;
        } else if (key == "BBX") {
            if (auto e = read_single_box(line, " in one glyph", has_box, glyph.box, glyph.box_line))
                return e;
        } else if (key == "BITMAP") {
            if (line.tokens.size() != 1)
                return error_at(line, "BITMAP takes nothing after it");
            if (!has_encoding)
                return error_at(line, "BITMAP before ENCODING");
            // read_bitmap takes its row size from the box, so the box has to be known before the
            // first row.
            if (!has_box)
                return error_at(line, "BITMAP before BBX");
            return read_bitmap(in, glyph);
        } else if (ends_glyph_early(key) || key == "ENDCHAR") {
            return key == "ENDCHAR" ? error_at(line, "ENDCHAR before BITMAP")
                                    : missing_endchar(glyph, line.number);
        } else {
            // Keywords that are not known are refused, not skipped, here as in the font's head.
            return error_at(line, "unknown keyword " + shown(key) + " in a glyph");
        }
    }
    return missing_endchar(glyph, in.last_line());
}

} // namespace

namespace {

// The line that opens the font.
std::optional<BdfError> read_startfont(Reader& in) {
    Line line;
    if (!in.next(line))
        return BdfError{1, "the text holds no BDF font"};
    // Blank lines and comments may stand before it, since next passes over them.
    if (line.keyword() != "STARTFONT")
        return error_at(line, "a BDF font starts with STARTFONT");
    // The version is compared as text, so "2.10" is refused.
    if (line.tokens.size() != 2 || (line.tokens[1] != "2.1" && line.tokens[1] != "2.2"))
        return error_at(line, "STARTFONT 2.1 expected");
    return std::nullopt;
}

// What the font's lines before its glyphs give: the glyph count that CHARS promises, on
// which line, and the advance that glyphs without their own DWIDTH take.
struct FontHead {
    long long glyph_count = 0;
    std::size_t chars_line = 0;
    std::optional<int> font_advance;
};

// The lines up to and including CHARS.
std::optional<BdfError> read_font_head(Reader& in, BdfFont& font, FontHead& head) {
    // The lines of the head may come in any order. These flags catch repeats and let CHARS check
    // that all three were given.
    bool has_name = false, has_size = false, has_box = false;
    std::vector<long long> v;
    Line line;
    for (;;) {
        if (!in.next(line))
            return BdfError{in.last_line(), "the text ends before CHARS"};
        std::string_view key = line.keyword();
        if (key == "FONT") {
            if (has_name)
                return error_at(line, "a second FONT");
            if (line.rest().empty())
                return error_at(line, "FONT needs a name");
            has_name = true;
        } else if (key == "SIZE") {
            if (has_size)
                return error_at(line, "a second SIZE");
            // BDF 2.1 fonts of several bits a dot add a fourth number.
            if (auto e = numbers(line, line.tokens.size() == 5 ? 4 : 3, 1, MAX_BDF_METRIC, v))
                return e;
            // The numbers of SIZE are checked for form and range but not kept; the import works
            // from the box and the properties.
            has_size = true;
        } else if (key == "FONTBOUNDINGBOX") {
            if (auto e =
                    read_single_box(line, "", has_box, font.bounding_box, font.bounding_box_line))
                return e;
        } else if (key == "STARTPROPERTIES") {
            // Goes on with the same Reader through ENDPROPERTIES, so the next turn of this loop
            // starts after the block.
            if (auto e = read_properties(in, line, font.properties))
                return e;
        } else if (key == "DWIDTH") {
            if (auto e = numbers(line, 2, MIN_BDF_METRIC, MAX_BDF_METRIC, v))
                return e;
            head.font_advance = static_cast<int>(v[0]);
        } else if (is_unused_metric(key)) {
            if (auto e = read_unused_metric(line))
                return e;
        } else if (key == "METRICSSET") {
            if (auto e = numbers(line, 1, 0, 2, v))
                return e;
        } else if (key == "CONTENTVERSION") {
            if (auto e = numbers(line, 1, 0, std::numeric_limits<std::int32_t>::max(), v))
                return e;
        } else if (key == "CHARS") {
            // CHARS ends the head, so this is the last chance to require the three. The message
            // names the first that is absent, in the order FONT, SIZE, FONTBOUNDINGBOX.
            if (!has_name || !has_size || !has_box)
                return error_at(line,
                                std::string("CHARS before ") + (!has_name   ? "FONT"
                                                                : !has_size ? "SIZE"
                                                                            : "FONTBOUNDINGBOX"));
            if (auto e = numbers(line, 1, 0, std::numeric_limits<std::int32_t>::max(), v))
                return e;
            // Only noted here and compared at ENDFONT. It does not size the glyph list, so a wrong
            // count costs no memory.
            head.glyph_count = v[0];
            head.chars_line = line.number;
            return std::nullopt;
        } else {
            return error_at(line, "unknown keyword " + shown(key) + " before CHARS");
        }
    }
}

// The glyphs, up to and including ENDFONT; what follows ENDFONT is not part of the font.
std::optional<BdfError> read_glyphs(Reader& in, const FontHead& head, BdfFont& font) {
    Line line;
    for (;;) {
        if (!in.next(line))
            return BdfError{in.last_line(), "ENDFONT missing"};
        if (line.keyword() == "ENDFONT") {
            if (line.tokens.size() != 1)
                return error_at(line, "ENDFONT takes nothing after it");
            // STARTCHAR and ENDFONT rule the loop, not the count, so a mismatch shows only here.
            // The error is placed on ENDFONT and also names the line of CHARS, as either may be
            // the wrong one.
            if (static_cast<long long>(font.glyphs.size()) != head.glyph_count)
                return error_at(line, "the font holds " + std::to_string(font.glyphs.size()) +
                                          " glyphs; CHARS on line " +
                                          std::to_string(head.chars_line) + " says " +
                                          std::to_string(head.glyph_count));
            return std::nullopt;
        }
        if (line.keyword() != "STARTCHAR")
            return error_at(line, "STARTCHAR or ENDFONT expected, not " + shown(line.keyword()));
        // The name has to be there but is not kept; the import finds glyphs by their encoding.
        if (line.tokens.size() < 2)
            return error_at(line, "STARTCHAR needs a glyph name");
        // Made anew for each STARTCHAR, so that no encoding, box or row carries over. It joins the
        // font only after its ENDCHAR has been read.
        BdfGlyph glyph;
        if (auto e = read_glyph(in, line, head.font_advance, glyph))
            return e;
        font.glyphs.push_back(std::move(glyph));
    }
}

} // namespace

BdfReadResult read_bdf(std::string_view text) {
    BdfReadResult result;
    Reader in{text};
    BdfFont font;
    FontHead head;
    // One error runs through the stages, and each later stage starts only while it is empty. After
    // a failure the partly filled font is dropped, so result.font is set only for a font read
    // through ENDFONT.
    std::optional<BdfError> error = read_startfont(in);
    if (!error)
        error = read_font_head(in, font, head);
    if (!error)
        error = read_glyphs(in, head, font);
    if (error)
        result.error = std::move(*error);
    else
        result.font = std::move(font);
    return result;
}

} // namespace lsfont
