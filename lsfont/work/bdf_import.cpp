// SPDX-License-Identifier: GPL-2.0-or-later
#include "bdf_import.hpp"

#include "code_page.hpp"
#include "letterset_properties.hpp"
#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/spacing_record.hpp"

#include <algorithm>
#include <array>
#include <bit>

namespace lsfont {

namespace {

// Builds a letterset from a parsed BDF font. import_font runs its stages in a fixed order, later
// ones using what earlier ones settled: properties, cell, dot height, the glyph of each record,
// the placed rows, the plan, and last the assembly. Rows are placed before the plan is made
// because the widest glyph may supply the spacing. Helpers fill an out parameter and return an
// optional error, empty on success; the first error ends the import. Numbers travel with their
// source line as Sourced, so that a late check can still name the line.
bool is_kwv(lscore::LettersetForm form) {
    return form == lscore::LettersetForm::kwv;
}

// A number taken from the font, with the line to name when it cannot be used.
struct Sourced {
    long long value = 0;
    std::size_t line = 0;
};

// An empty optional means that the font does not carry the property, and a later step chooses the
// fallback. Only code_page has its default here.
struct Properties {
    std::optional<Sourced> ascent, descent, dot_height, spacing, records;
    std::optional<lscore::LettersetForm> form;
    CodePage code_page = CodePage::latin1; // what fonts without the property mean by codes
    std::optional<std::vector<std::uint8_t>> spacing_record;
};

// An absent property is no error and leaves out untouched. Both bounds are inclusive, and checking
// them here is what lets later code narrow the values to int.
std::optional<BdfError> integer_property(const BdfFont& font, std::string_view name, long long low,
                                         long long high, std::optional<Sourced>& out) {
    const BdfProperty* p = font.property(name);
    if (!p)
        return std::nullopt;
    if (p->is_string)
        return BdfError{p->line, std::string(name) + " needs a whole number, not a string"};
    if (p->integer < low || p->integer > high)
        return BdfError{p->line, std::string(name) + " " + std::to_string(p->integer) +
                                     " lies outside " + std::to_string(low) + " to " +
                                     std::to_string(high)};
    out = Sourced{p->integer, p->line};
    return std::nullopt;
}

// Null means either that the property is absent or that it is not a string; only the second sets
// error. Callers therefore have to test error as well as the pointer.
const BdfProperty* string_property(const BdfFont& font, std::string_view name,
                                   std::optional<BdfError>& error) {
    const BdfProperty* p = font.property(name);
    if (p && !p->is_string) {
        error = BdfError{p->line, std::string(name) + " needs a quoted string"};
        return nullptr;
    }
    return p;
}

// The spacing record's bytes, a pair of hexadecimal digits each, as lsfont writes them.
std::optional<BdfError> read_spacing_record(const BdfProperty& p, Properties& out) {
    const std::string& hex = p.text;
    // Four digits make the two bytes required at least, and the even count keeps hex[i + 1] inside
    // the string in the loop below.
    bool sound = hex.size() >= 4 && hex.size() % 2 == 0 &&
                 std::all_of(hex.begin(), hex.end(), [](char c) { return hex_value(c) >= 0; });
    if (!sound)
        return BdfError{p.line, std::string(PROPERTY_SPACING_RECORD) +
                                    " must be two or more bytes in hexadecimal"};
    std::vector<std::uint8_t> bytes;
    // The first digit of a pair is the high half: "1F" gives 1 << 4 | 15 = 0x1F.
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(hex_value(hex[i]) << 4 | hex_value(hex[i + 1])));
    out.spacing_record = std::move(bytes);
    return std::nullopt;
}

std::optional<BdfError> read_properties(const BdfFont& font, Properties& out) {
    if (auto e = integer_property(font, "FONT_ASCENT", MIN_BDF_METRIC, MAX_BDF_METRIC, out.ascent))
        return e;
    if (auto e =
            integer_property(font, "FONT_DESCENT", MIN_BDF_METRIC, MAX_BDF_METRIC, out.descent))
        return e;
    if (auto e = integer_property(font, PROPERTY_DOT_HEIGHT, MIN_BDF_METRIC, MAX_BDF_METRIC,
                                  out.dot_height))
        return e;
    if (auto e =
            integer_property(font, PROPERTY_SPACING, MIN_BDF_METRIC, MAX_BDF_METRIC, out.spacing))
        return e;
    // The upper bound matters beyond the message: this number later becomes the record count,
    // which indexes an array of MAX_RECORDS slots.
    if (auto e =
            integer_property(font, PROPERTY_RECORDS, static_cast<long long>(lscore::MIN_RECORDS),
                             static_cast<long long>(lscore::MAX_RECORDS), out.records))
        return e;
    // Shared by the three string lookups below, so it has to be tested after each one before the
    // next is made.
    std::optional<BdfError> error;
    if (const BdfProperty* p = string_property(font, PROPERTY_CODE_PAGE, error)) {
        // An unknown name is an error, not a fall back to Latin-1, because every encoding in the
        // font is read through this page.
        const std::optional<CodePage> page = code_page_from_name(p->text);
        if (!page)
            return BdfError{p->line, std::string(PROPERTY_CODE_PAGE) +
                                         " must be \"437\", \"850\" or \"latin1\""};
        out.code_page = *page;
    }
    if (error)
        return error;
    if (const BdfProperty* p = string_property(font, PROPERTY_FORM, error)) {
        out.form = lscore::form_from_name(p->text);
        if (!out.form)
            return BdfError{p->line,
                            std::string(PROPERTY_FORM) + " must be \"KWS\", \"KWs\" or \"KWV\""};
    }
    if (error)
        return error;
    if (const BdfProperty* p = string_property(font, PROPERTY_SPACING_RECORD, error))
        return read_spacing_record(*p, out);
    // Reached when the lookup gave null, so this is either empty or the fault of a property that
    // is not a string.
    return error;
}

// Where glyphs hang: the top edge above the baseline and the left edge from the origin.
struct Cell {
    int top = 0;
    // Negative when it lies below the baseline; top less bottom is the cell's height.
    int bottom = 0;
    int left = 0;
};

Cell cell_of(const BdfFont& font, const Properties& p) {
    const BdfBox& box = font.bounding_box;
    // A box's y is its bottom edge, so a height of 16 at y -4 gives top 12 and bottom -4.
    Cell cell{box.y + box.height, box.y, std::min(0, box.x)};
    // Both were read between MIN_BDF_METRIC and MAX_BDF_METRIC, well inside an int.
    if (p.ascent)
        cell.top = std::max(cell.top, static_cast<int>(p.ascent->value));
    // FONT_DESCENT counts downwards, hence the sign: a descent of 5 moves a bottom of -4 to -5.
    // With the max and min, the properties can enlarge the cell but not shrink it.
    if (p.descent)
        cell.bottom = std::min(cell.bottom, -static_cast<int>(p.descent->value));
    return cell;
}

std::string glyph_name(const BdfGlyph& glyph) {
    return "glyph " + std::to_string(glyph.encoding);
}

// Makes two passes over the bitmap: the first finds the rightmost dot and with it the width, the
// second copies the dots. Rows and columns are counted from the cell's top and left edges, so a
// box beyond either is an error. A box that reaches below the cell is not; it only makes the glyph
// taller.
std::optional<BdfError> place_glyph(const BdfGlyph& glyph, const Cell& cell, GlyphRows& out) {
    const BdfBox& box = glyph.box;
    if (box.height == 0)
        return std::nullopt; // the empty glyph
    // The blank rows above the box: a cell top of 12 and a box 9 high at y 0 give 3, and the glyph
    // then has 3 + 9 = 12 rows.
    const int top_row = cell.top - (box.y + box.height);
    const int column = box.x - cell.left;
    if (top_row < 0)
        return BdfError{glyph.box_line, glyph_name(glyph) +
                                            " rises above the font's cell (its top is " +
                                            std::to_string(box.y + box.height) + ", the cell's " +
                                            std::to_string(cell.top) + ")"};
    if (column < 0)
        return BdfError{glyph.box_line, glyph_name(glyph) + " begins left of the font's cell (at " +
                                            std::to_string(box.x) + ", the cell at " +
                                            std::to_string(cell.left) + ")"};
    const int rows = top_row + box.height;
    if (rows > MAX_GLYPH_ROWS)
        return BdfError{glyph.box_line, glyph_name(glyph) + " is " + std::to_string(rows) +
                                            " rows tall; a letterset glyph holds at most " +
                                            std::to_string(MAX_GLYPH_ROWS)};
    // The width is where the dots end, not the box: tools pad the boxes of character-cell
    // fonts out to the advance, which may be wider than any glyph.
    const std::size_t source_bytes = glyph.row_bytes();
    // Stays -1 when no dot is set. The width is then 0 and the copying loop does nothing, but the
    // glyph keeps its rows.
    int rightmost = -1;
    const std::uint8_t* source = glyph.bitmap.data();
    for (int r = 0; r < box.height; ++r, source += source_bytes) {
        // Goes from the right, so the first byte that is not zero holds the row's last dot.
        // Testing before the decrement lets the unsigned index stop at 0 without wrapping.
        for (std::size_t b = source_bytes; b-- > 0;) {
            if (source[b] != 0) {
                // The high bit is the leftmost dot, so trailing zeros count the blank dots at the
                // right. Byte 1 holding 0x50 has four of them: 8 + 7 - 4 = column 11.
                rightmost =
                    std::max(rightmost, static_cast<int>(8 * b) + 7 - std::countr_zero(source[b]));
                break;
            }
        }
    }
    // Turns a column into a count and includes the blank columns left of the box: column 2 and
    // rightmost 11 give a width of 14.
    const int dot_width = rightmost < 0 ? 0 : column + rightmost + 1;
    if (dot_width > MAX_GLYPH_DOTS)
        return BdfError{glyph.box_line, glyph_name(glyph) + " is " + std::to_string(dot_width) +
                                            " dots wide; a letterset glyph holds at most " +
                                            std::to_string(MAX_GLYPH_DOTS)};
    // Both limits have been checked by now. The glyph needs its shape before dots can be set in
    // it.
    shape_glyph(out, rows, dot_width);
    source = glyph.bitmap.data();
    for (int r = 0; r < box.height; ++r, source += source_bytes) {
        for (int c = 0; c <= rightmost; ++c)
            if (source[c >> 3] & (0x80 >> (c & 7)))
                set_dot(out, top_row + r, column + c);
    }
    return std::nullopt;
}

// LETTERSET_DOT_HEIGHT, else the cell's height; an error where a letterset cannot hold it.
std::optional<BdfError> choose_dot_height(const BdfFont& font, const Properties& props,
                                          const Cell& cell, Sourced& dot_height) {
    // The font box's line is named because the height comes from the cell. LETTERSET_DOT_HEIGHT
    // replaces value and line together, so the errors below point at the number really used.
    dot_height = {cell.top - cell.bottom, font.bounding_box_line};
    if (props.dot_height)
        dot_height = *props.dot_height;
    if (dot_height.value > MAX_GLYPH_ROWS)
        return BdfError{dot_height.line, "the font is " + std::to_string(dot_height.value) +
                                             " rows tall; a letterset holds at most " +
                                             std::to_string(MAX_GLYPH_ROWS)};
    if (dot_height.value < 1)
        return BdfError{dot_height.line, "a dot height of " + std::to_string(dot_height.value) +
                                             "; a letterset needs at least 1"};
    return std::nullopt;
}

using ByRecord = std::array<const BdfGlyph*, lscore::MAX_RECORDS>;

// The glyph of each code from 32 (the space) to 131, its encoding read through the font's
// code page, and the highest code that has one.
std::optional<BdfError> glyphs_by_record(const BdfFont& font, const Properties& props,
                                         ByRecord& by_record, int& highest) {
    // The space's code is the floor, so a font with no usable glyph still gives a defined result.
    highest = lscore::FIRST_CHAR_CODE;
    for (const BdfGlyph& glyph : font.glyphs) {
        // Negative encodings mark glyphs without a standard code. The upper bound is the last
        // Unicode code point, so the cast below loses nothing.
        if (glyph.encoding < 0 || glyph.encoding > 0x10FFFF)
            continue;
        const std::optional<int> code =
            code_of(props.code_page, static_cast<char32_t>(glyph.encoding));
        // Characters that a letterset has no code for are left out without an error.
        if (!code)
            continue;
        // code_of gives codes from FIRST_CHAR_CODE on.
        const BdfGlyph*& slot =
            by_record[static_cast<std::size_t>(*code - lscore::FIRST_CHAR_CODE)];
        if (slot)
            return BdfError{glyph.line, "ENCODING " + std::to_string(glyph.encoding) +
                                            " is given twice (first on line " +
                                            std::to_string(slot->line) + ")"};
        // Points into font.glyphs, so the font must stay unchanged while by_record is in use.
        slot = &glyph;
        highest = std::max(highest, *code);
    }
    return std::nullopt;
}

// The spacing (LETTERSET_SPACING, else the space's advance less one, else the widest glyph's
// width less one), the form, and the spacing record the font carries where it still holds.
std::optional<BdfError> plan_letterset(const BdfFont& font, const Properties& props,
                                       const BdfGlyph* space, int widest, Sourced dot_height,
                                       const ImportOptions& options, LettersetPlan& plan) {
    // A widest glyph of 8 dots gives 7; a font without dots gives 0 instead of -1. Each fallback
    // brings its own line for the range error below.
    Sourced spacing{std::max(widest - 1, 0), font.bounding_box_line};
    if (props.spacing)
        spacing = *props.spacing;
    else if (space && space->advance)
        spacing = {*space->advance - 1, space->advance_line};
    // The caller's choice wins over the font's. form_given records that it was the caller's, which
    // plan.form alone does not show.
    plan.form = options.form ? options.form : props.form;
    plan.form_given = options.form.has_value();
    plan.spacing = static_cast<int>(spacing.value);
    plan.dot_height = static_cast<int>(dot_height.value);
    // Used only to judge the carried record. plan.form itself stays empty when neither the caller
    // nor the font names a form.
    const lscore::LettersetForm form = plan.form.value_or(lscore::LettersetForm::kws_short);
    // The record the font carries is kept while it is coded for this form and still says
    // what the properties say; anything else gets the canonical record.
    if (props.spacing_record && props.form && is_kwv(*props.form) == is_kwv(form)) {
        // Only being KWV or not has to match, so a record from one of the other forms may serve
        // another. Decoding it again finds properties that disagree with it: a record that says 7
        // is dropped when the spacing is 9.
        const lscore::SpacingValues kept = lscore::read_spacing_record(*props.spacing_record, form);
        if (kept.spacing == spacing.value && kept.dot_height == dot_height.value)
            plan.spacing_record = props.spacing_record;
    }
    // The range binds only where a canonical record has to be built; a kept record may carry a
    // spacing outside it.
    if (!plan.spacing_record &&
        (spacing.value < 0 || spacing.value > lscore::MAX_CANONICAL_SPACING))
        return BdfError{spacing.line, "a character spacing of " + std::to_string(spacing.value) +
                                          " cannot be stored; it must be 0 to " +
                                          std::to_string(lscore::MAX_CANONICAL_SPACING)};
    return std::nullopt;
}

} // namespace

ImportResult import_font(const BdfFont& font, const ImportOptions& options) {
    ImportResult result;
    // Moves result out, so each use has to be the operand of a return.
    auto fail = [&result](BdfError error) {
        result.error = std::move(error);
        return std::move(result);
    };
    Properties props;
    if (auto e = read_properties(font, props))
        return fail(*e);
    const Cell cell = cell_of(font, props);
    Sourced dot_height;
    if (auto e = choose_dot_height(font, props, cell, dot_height))
        return fail(*e);
    // The braces set every slot to null, which the loop below reads as a record without a glyph.
    ByRecord by_record{};
    int highest = 0;
    if (auto e = glyphs_by_record(font, props, by_record, highest))
        return fail(*e);
    // Counts from the space, record 0, up to the highest code: 90 gives 90 - 32 + 1 = 59 records.
    std::size_t records = std::max<std::size_t>(
        lscore::MIN_RECORDS, static_cast<std::size_t>(highest - lscore::FIRST_CHAR_CODE + 1));
    // A stated count may add empty records at the end but may not cut off glyphs. It was held to
    // MAX_RECORDS when read, so by_record[k] stays in range.
    if (props.records) {
        if (static_cast<std::size_t>(props.records->value) < records)
            return fail({props.records->line,
                         std::string(PROPERTY_RECORDS) + " is less than the glyphs the font has"});
        records = static_cast<std::size_t>(props.records->value);
    }
    // glyphs[k - 1] belongs to record k, since record 0 is the spacing record and has no rows to
    // place. A record without a glyph keeps its element as made here.
    std::vector<GlyphRows> glyphs(records - 1);
    int widest = 0;
    for (std::size_t k = 1; k < records; ++k) {
        if (const BdfGlyph* glyph = by_record[k]) {
            if (auto e = place_glyph(*glyph, cell, glyphs[k - 1]))
                return fail(*e);
        }
        widest = std::max(widest, glyphs[k - 1].dot_width);
    }
    // Of the space, only the advance and its line go into the plan; any dots it has are not used.
    LettersetPlan plan;
    if (auto e = plan_letterset(font, props, by_record[0], widest, dot_height, options, plan))
        return fail(*e);
    AssemblyResult assembled = assemble_letterset(glyphs, plan);
    if (!assembled.letterset)
        return fail({0, assembled.error});
    result.letterset = std::move(assembled.letterset);
    return result;
}

ImportResult import_bdf(std::string_view text, const ImportOptions& options) {
    BdfReadResult read = read_bdf(text);
    // A font that cannot be read gives the reader's own error, line number included.
    if (!read.font)
        return ImportResult{std::nullopt, std::move(read.error)};
    return import_font(*read.font, options);
}

} // namespace lsfont
