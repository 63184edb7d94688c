#include "spacing_tool.hpp"

#include "lscore/byte_access.hpp"
#include "lscore/console.hpp"
#include "lscore/host_file.hpp"
#include "lscore/letterset_name.hpp"
#include "lscore/messages.hpp"
#include "lscore/output_writer.hpp"
#include "lscore/spacing_record.hpp"
#include "old_style_branch.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

namespace lsspacing {

using lscore::LettersetForm;
using lscore::LettersetImage;

std::int16_t parse_number(std::string_view text) {
    std::size_t i = 0;
    auto is_blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    while (i < text.size() && is_blank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::uint32_t value = 0; // wraps like the 32-bit accumulator it stands for
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    if (negative)
        value = 0u - value;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

std::uint8_t low_byte(std::int16_t number) {
    return static_cast<std::uint8_t>(static_cast<std::uint16_t>(number));
}

std::string read_answer(std::string_view prompt) {
    lscore::print_text(prompt);
    return lscore::read_line().value_or(std::string());
}

std::uint8_t tallest_glyph(const LettersetImage& image) {
    std::uint8_t tallest = 0;
    for (std::size_t k = 1; k < lscore::record_count(image); ++k) {
        std::span<const std::uint8_t> record = lscore::record_bytes(image, k);
        if (!record.empty())
            tallest = std::max(tallest, record[0]);
    }
    return tallest;
}

namespace {

std::string format(const char* pattern, int a, int b = 0) {
    std::array<char, 96> text{};
    int n = std::snprintf(text.data(), text.size(), pattern, a, b);
    return std::string(text.data(), static_cast<std::size_t>(std::max(n, 0)));
}

} // namespace

NewValues decide_new_values(int spacing, std::uint8_t dot_height, std::uint8_t minimum,
                            const SpacingArguments& args) {
    NewValues values{spacing, dot_height, false};
    if (args.spacing) {
        values.spacing = *args.spacing;
        values.changed = true;
    } else {
        lscore::print_text(format("Character spacing is %d \n", spacing));
        std::string answer = read_answer("  Enter new character spacing => ");
        if (!answer.empty()) {
            values.spacing = low_byte(parse_number(answer));
            values.changed = true;
        }
    }
    if (args.dot_height) {
        values.dot_height = *args.dot_height;
        values.changed = true;
    } else {
        lscore::print_text(format("Dot height is %d \n", dot_height));
        std::string answer =
            read_answer(format("  Enter new dot height (%d-%d)=> ", minimum, MAX_DOT_HEIGHT));
        if (!answer.empty()) {
            values.changed = true;
            std::uint8_t v = low_byte(parse_number(answer));
            // A height out of range is dropped without a word, as it always was.
            if (v >= minimum && v <= MAX_DOT_HEIGHT)
                values.dot_height = v;
        }
    }
    if (values.dot_height < minimum) {
        values.dot_height = minimum;
        values.changed = true;
    }
    return values;
}

std::optional<std::string> unwritable_values(const NewValues& values) {
    if (values.spacing < 0 || values.spacing > lscore::MAX_CANONICAL_SPACING)
        return format("Character spacing %d cannot be stored: give a spacing from 0 to 255",
                      values.spacing);
    if (values.dot_height == 0)
        return std::string("Dot height 0 cannot be stored: give a dot height from 1 to 255");
    return std::nullopt;
}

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
    std::vector<std::uint32_t> positions;
    for (std::size_t k = 0; k < lscore::record_count(image); ++k)
        positions.push_back(lscore::record_data(image, k));
    image.form = LettersetForm::kws;
    image.header = lscore::build_letterset_header(image.form, positions);
}

} // namespace

RebuiltLetterset rebuild_letterset(LettersetImage& image, int spacing, std::uint8_t dot_height) {
    RebuiltLetterset result;
    std::uint32_t old_end = lscore::record_offset(image, 1);
    std::uint32_t header_size = static_cast<std::uint32_t>(image.header.size());
    result.rest = std::span<const std::uint8_t>(image.body).subspan(old_end - header_size);
    std::vector<std::uint8_t> record =
        lscore::build_spacing_record(image.form, spacing, dot_height);
    auto delta = static_cast<std::int32_t>(record.size() + header_size - old_end);
    if (image.form == LettersetForm::kws_short) {
        std::uint32_t last = lscore::record_offset(image, lscore::record_count(image) - 1);
        if (static_cast<std::int64_t>(last) + delta > lscore::SHORT_FORM_MAX_OFFSET) {
            widen_to_long_form(image);
            // Same record in the long form: "KWS" and "KWs" records are alike.
        }
    }
    shift_record_offsets(image, delta);
    result.header = image.header;
    result.spacing_record = std::move(record);
    return result;
}

int run_lsspacing(std::span<const std::string_view> args) {
    lscore::print_line("Change character spacing and dot height of KARVELO lettersets");
    lscore::print_line(lscore::msg::maker_notice);
    lscore::print_line(" ");
    // An empty name, as from an unset shell variable, is no name: DOS could not pass one.
    if (args.empty() || args[0].empty()) {
        lscore::print_line("Enter name of letterset file on command line");
        lscore::print_line("Name may be followed by char spacing then dot height");
        return 1;
    }
    SpacingArguments given;
    if (args.size() >= 2)
        given.spacing = low_byte(parse_number(args[1]));
    if (args.size() >= 3)
        given.dot_height = low_byte(parse_number(args[2]));
    const std::string name = lscore::resolve_letterset_name(args[0]);

    lscore::LoadResult loaded = lscore::load_letterset(name, true);
    if (loaded.status == lscore::LoadStatus::not_new_style)
        return run_old_style_branch(name, loaded.other_style_bytes, loaded.stamp, given);
    if (loaded.status != lscore::LoadStatus::loaded)
        return 1;
    LettersetImage& image = loaded.image;

    lscore::SpacingValues current = lscore::read_spacing_record(image);
    NewValues values =
        decide_new_values(current.spacing, current.dot_height, tallest_glyph(image), given);
    if (!values.changed)
        return 0;
    if (std::optional<std::string> reason = unwritable_values(values)) {
        lscore::print_line(*reason);
        return 1;
    }
    if (!loaded.stamp || lscore::stamp_of_file(name) != loaded.stamp) {
        lscore::print_line(LETTERSET_CHANGED);
        return 1;
    }
    RebuiltLetterset rebuilt = rebuild_letterset(image, values.spacing, values.dot_height);
    const std::array<lscore::OutputBlock, 3> blocks = {lscore::OutputBlock(rebuilt.header),
                                                       lscore::OutputBlock(rebuilt.spacing_record),
                                                       rebuilt.rest};
    return lscore::write_letterset_file(name, blocks) ? 0 : 1;
}

} // namespace lsspacing
