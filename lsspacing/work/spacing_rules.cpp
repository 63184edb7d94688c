// SPDX-License-Identifier: GPL-2.0-or-later
#include "lsspacing/work/spacing_rules.hpp"

#include "lscore/format/spacing_record.hpp"
#include "lscore/work/number_parsing.hpp"
#include "lscore/work/shown_text.hpp"

#include <algorithm>
#include <utility>

namespace lsspacing {

using lscore::LettersetForm;
using lscore::LettersetImage;

namespace {

// An empty argument as the user's shell writes it: cmd passes '' on as two quotes, while
// "" is empty there and in PowerShell.
#ifdef _WIN32
constexpr std::string_view EMPTY_ARGUMENT = "\"\"";
#else
constexpr std::string_view EMPTY_ARGUMENT = "''";
#endif

} // namespace

// An empty text counts as blank, since all_of is true for an empty range.
bool is_blank_answer(std::string_view text) {
    return std::all_of(text.begin(), text.end(), lscore::is_blank);
}

// Returns nothing when the text is a number from low to high, both included; otherwise the
// returned text says what is wrong.
std::optional<std::string> value_problem(std::string_view text, int low, int high) {
    std::optional<int> number = lscore::parse_typed_number(text);
    if (!number) // what was typed may hold any byte: a line of standard input, say NULs
        return lscore::quoted_text(text) + " is not a number";
    if (*number < low || *number > high) {
        // The number as typed: one too long to hold is not shown as its cap.
        std::string_view digits = text.substr(text.find_first_of("0123456789"));
        // Cuts off what follows the digits, so "129 " is shown as 129. If the digits run to the
        // end, the search gives npos and substr keeps them all.
        digits = digits.substr(0, digits.find_first_not_of("0123456789"));
        return std::string(digits) + " is not from " + std::to_string(low) + " to " +
               std::to_string(high);
    }
    return std::nullopt;
}

std::optional<SpacingArguments> spacing_arguments(std::span<const std::string_view> args,
                                                  std::string& problem) {
    // Each value has a flag of its own so that three cases stay apart: not given, given but blank,
    // and given with a number. The table points into this object, letting one loop fill both
    // values.
    SpacingArguments given;
    const struct {
        std::size_t index;
        std::string_view what;
        int high;
        bool* is_given;
        std::optional<std::uint8_t>* value;
    } fields[] = {
        {1, "character spacing", MAX_SPACING, &given.spacing_given, &given.spacing},
        {2, "dot height", MAX_GIVEN_DOT_HEIGHT, &given.dot_height_given, &given.dot_height}};
    for (const auto& field : fields) {
        // Arguments are positional, so once one is missing the later ones are missing too, and
        // their flags stay false.
        if (field.index >= args.size())
            break;
        *field.is_given = true;
        std::string_view text = args[field.index];
        if (is_blank_answer(text))
            continue; // keeps the letterset's own value, without asking, as a blank answer does
        if (std::optional<std::string> wrong = value_problem(text, 0, field.high)) {
            problem = std::string(field.what) + ": " + *wrong + ": give a number from 0 to " +
                      std::to_string(field.high) + ", or " + std::string(EMPTY_ARGUMENT) +
                      " to keep it";
            return std::nullopt;
        }
        *field.value = static_cast<std::uint8_t>(*lscore::parse_typed_number(text));
    }
    return given;
}

// Marks the values as changed for any number given, even one equal to the letterset's own. A blank
// argument leaves both the value and the flag alone.
void take_given_values(NewValues& values, const SpacingArguments& args) {
    if (args.spacing_given && args.spacing) {
        values.spacing = *args.spacing;
        values.changed = true;
    }
    if (args.dot_height_given && args.dot_height) {
        values.dot_height = *args.dot_height;
        values.changed = true;
    }
}

// Returns the line to report, or nothing when the dot height is already enough. With a minimum of
// 20, a dot height of 10 becomes 20 and counts as a change, while 20 itself passes untouched.
std::optional<std::string> raise_to_tallest(NewValues& values, std::uint8_t minimum) {
    if (values.dot_height >= minimum)
        return std::nullopt;
    // Built before the assignment below, as it names the dot height being replaced.
    std::string line = "dot height " + std::to_string(values.dot_height) + " raised to " +
                       std::to_string(minimum) + ", the height of the tallest glyph";
    values.dot_height = minimum;
    values.changed = true;
    return line;
}

std::uint8_t tallest_glyph(const LettersetImage& image) {
    std::uint8_t tallest = 0;
    // Record 0 is the spacing record, so glyphs start at 1. Without glyphs the result is 0, and no
    // dot height is raised.
    for (std::size_t k = 1; k < lscore::record_count(image); ++k)
        tallest = std::max(tallest, lscore::record_rows(image, k));
    return tallest;
}

// The spacing is an int that may come from the letterset itself, so a value the user never typed
// can be refused here.
std::optional<std::string> unwritable_values(const NewValues& values) {
    if (values.spacing < 0 || values.spacing > lscore::MAX_CANONICAL_SPACING)
        return std::string("character spacing ") + std::to_string(values.spacing) +
               " cannot be stored: give a spacing from 0 to 255";
    if (values.dot_height == 0)
        return std::string("dot height 0 cannot be stored: give a dot height from 1 to 255");
    return std::nullopt;
}

// Moves the records after the spacing record, which itself stays where it is. A negative delta
// works through unsigned wraparound: 100 plus the converted -2 gives 98.
void shift_record_offsets(LettersetImage& image, std::int32_t delta) {
    if (delta == 0)
        return;
    for (std::size_t k = 1; k < lscore::record_count(image); ++k)
        lscore::set_record_offset(
            image, k, lscore::record_offset(image, k) + static_cast<std::uint32_t>(delta));
}

namespace {

// The "KWs" offsets are 16 bits wide; a letterset that outgrows them moves to "KWS".
void widen_to_long_form(LettersetImage& image) {
    // The positions are gathered first, as the new header is built from them and replaces the old
    // one.
    std::vector<std::uint32_t> positions;
    for (std::size_t k = 0; k < lscore::record_count(image); ++k)
        positions.push_back(lscore::record_data(image, k));
    image.form = LettersetForm::kws;
    image.header = lscore::build_letterset_header(image.form, positions);
}

} // namespace

// Replaces the spacing record and moves the others by the difference in length. Offsets count from
// the start of the file while body begins after the header: with a header of 100 bytes and record
// 1 at 110, the old spacing record is 10 bytes and rest starts at body[10]. The image is altered
// but its body is not, so a second rebuild of the same image would cut at the wrong place.
RebuiltLetterset rebuild_letterset(LettersetImage& image, int spacing, std::uint8_t dot_height) {
    RebuiltLetterset result;
    std::uint32_t old_end = lscore::record_offset(image, 1);
    std::uint32_t header_size = static_cast<std::uint32_t>(image.header.size());
    result.rest = std::span<const std::uint8_t>(image.body).subspan(old_end - header_size);
    std::vector<std::uint8_t> record =
        lscore::build_spacing_record(image.form, spacing, dot_height);
    // New record length minus the old one: 12 + 100 - 110 = 2. A shorter record wraps in the
    // unsigned sum, and the cast turns that into a negative number.
    auto delta = static_cast<std::int32_t>(record.size() + header_size - old_end);
    if (image.form == LettersetForm::kws_short) {
        // Tested before any offset is shifted, since a moved offset might not fit the 16 bits of
        // the short form. The sum is made in 64 bits so that a negative delta is added correctly.
        const std::uint32_t last_start =
            lscore::record_data(image, lscore::record_count(image) - 1);
        const auto moved = static_cast<std::uint32_t>(std::int64_t{last_start} + delta);
        if (!lscore::offsets_fit(LettersetForm::kws_short, {&moved, 1})) {
            widen_to_long_form(image);
            // Same record in the long form: "KWS" and "KWs" records are alike.
        }
    }
    shift_record_offsets(image, delta);
    // Copied after the shift so that it carries the new offsets. rest still points into
    // image.body, so the image has to outlive the result.
    result.header = image.header;
    result.spacing_record = std::move(record);
    return result;
}

// Gives the number of rows, 0 to 8, that character i uses in the bottom band of its cell, which is
// the last cell_width bytes. The columns are ORed together, and the lowest set bit marks the
// lowest dot, bit 0 being the bottom row: 0x10 and 0x04 give 0x14, bit 2, so 6 rows.
std::uint8_t glyph_bottom_reach(std::span<const std::uint8_t> bitmap, std::uint8_t cell_width,
                                std::uint16_t cell_size, std::size_t i) {
    // Widened: a cell index near 255 times a large cell overflows 16 bits.
    std::uint64_t end = (static_cast<std::uint64_t>(i) + 1) * cell_size;
    // Taken from the full end, before that is cut to the bitmap, so a truncated cell is still read
    // at its own bottom band. A cell wholly past the bitmap leaves the loop empty and gives 0.
    std::uint64_t start = end >= cell_width ? end - cell_width : 0;
    end = std::min<std::uint64_t>(end, bitmap.size());
    std::uint8_t dots = 0;
    for (std::uint64_t p = start; p < end; ++p)
        dots |= bitmap[static_cast<std::size_t>(p)];
    for (int b = 0; b < 8; ++b) {
        if ((dots >> b) & 1)
            return static_cast<std::uint8_t>(8 - b);
    }
    return 0;
}

std::optional<OldStyleValues> old_style_values(std::span<const std::uint8_t> file_bytes) {
    lscore::OldStyleInfo info;
    std::vector<std::uint8_t> width_table;
    std::vector<std::uint8_t> bitmap;
    if (lscore::read_old_style(file_bytes, info, width_table, bitmap) !=
        lscore::OldStyleStatus::read)
        return std::nullopt;
    std::uint16_t cell_size = lscore::old_style_cell_bytes(info);
    // Stays 0 when no character has a dot in its bottom band; the minimum is then the upper rows
    // alone, 16 for 3 bands.
    std::uint8_t deepest = 0;
    for (std::size_t i = 0; i < info.char_count; ++i)
        deepest = std::max(deepest, glyph_bottom_reach(bitmap, info.cell_width, cell_size, i));

    OldStyleValues values;
    values.spacing = info.char_spacing;
    values.dot_height = lscore::old_style_dot_height(info);
    // The sum is kept to 8 bits: with 40 bands and a reach of 8, 312 + 8 = 320 becomes 64.
    values.minimum_dot_height =
        static_cast<std::uint8_t>(lscore::old_style_upper_rows(info.band_count) + deepest);
    values.band_count = info.band_count;
    // Copied as stored, still scrambled, so that patching can leave the other header bytes exactly
    // as they were.
    std::copy_n(file_bytes.begin(), values.raw_header.size(), values.raw_header.begin());
    return values;
}

OldStyleHeader patched_old_style_header(const OldStyleHeader& raw_header, int spacing,
                                        std::uint8_t dot_height, std::uint8_t band_count) {
    // The dot height may reach below the bands of the cell, so the rest may exceed 8.
    std::uint8_t rest = lscore::old_style_dot_height_rest(dot_height, band_count);
    OldStyleHeader patched = raw_header;
    // Header bytes are stored XORed with the key byte of their own position, so a new value gets
    // the same treatment before it replaces the old byte.
    patched[lscore::OLD_STYLE_SPACING_POS] = static_cast<std::uint8_t>(
        static_cast<std::uint8_t>(spacing) ^ lscore::SCRAMBLE_KEY[lscore::OLD_STYLE_SPACING_POS]);
    patched[lscore::OLD_STYLE_REST_POS] =
        static_cast<std::uint8_t>(rest ^ lscore::SCRAMBLE_KEY[lscore::OLD_STYLE_REST_POS]);
    return patched;
}

} // namespace lsspacing
