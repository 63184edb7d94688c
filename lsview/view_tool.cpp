// SPDX-License-Identifier: GPL-2.0-or-later
#include "view_tool.hpp"

#include "compare_sheet.hpp"
#include "png_file.hpp"

#include "lscore/format/utf8_sequence.hpp"
#include "lscore/host/console.hpp"
#include "lscore/host/host_file.hpp"
#include "lscore/run/letterset_loading.hpp"
#include "lscore/run/letterset_name.hpp"
#include "lscore/run/output_writer.hpp"
#include "lscore/run/program.hpp"
#include "lscore/run/report.hpp"
#include "lscore/work/messages.hpp"
#include "lscore/work/number_parsing.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lsview {

namespace {

// The scale's range and default are plain text here, and the range again in OPTIONS, so a change
// to MIN_SCALE, MAX_SCALE or DEFAULT_SCALE has to be made in these texts too.
constexpr std::string_view USAGE[] = {
    "Usage: lsview FILE [CHARACTER...] [--ascii]",
    "       lsview FILE --png SHEET.png [--scale N] [--force] [CHARACTER...]",
    "       lsview FILE --compare OTHER [--png SHEET.png [--scale N]] [CHARACTER...] [--ascii]",
    "Shows a letterset's values and draws its glyphs, or the chosen ones: a CHARACTER is",
    "a character (A) or a code (65, 0x41). --ascii draws with '#' and '.'; --png writes",
    "all glyphs on one picture, N pixels a dot (1 to 16, default 4). --compare sets OTHER's",
    "glyphs beside FILE's, each in a frame of its own width. A SHEET.png that holds",
    "something else than a picture is refused unless --force is given.",
};

// The options with a text take a value, which parse_arguments reads; for the two with {} it only
// asks whether they were given.
constexpr lscore::OptionSpec OPTIONS[] = {
    {"--ascii", {}},
    {"--png", "the name of the sheet to write"},
    {"--compare", "the letterset to set beside the first"},
    {"--scale", "the pixels of a dot on the sheet, 1 to 16"},
    {"--force", {}},
};

// Why a CHARACTER argument names no code: a character beyond the page, or no character.
std::string not_a_character(std::string_view argument) {
    char32_t unicode = 0;
    if (argument.size() > 1 && lscore::utf8_sequence(argument, unicode) == argument.size())
        return std::string(argument) + " is none of a letterset's characters (code page 437)";
    return "not a character or a code: " + std::string(argument);
}

// Returns the status it was given, so that a caller can print the usage and leave in one
// statement.
int usage(int status) {
    lscore::print_usage();
    return status;
}

// Says what became of a sheet of the size given; false when it was not written.
bool sheet_written(SheetWritten written, const std::string& path, std::uint64_t width,
                   std::uint64_t height) {
    const std::string sheet = sheet_size_text(width, height);
    switch (written.status) {
    case SheetStatus::written:
        lscore::print_line("Wrote " + lscore::quoted_name(path) + " (" + std::to_string(width) +
                           " x " + std::to_string(height) + " pixels)");
        return true;
    case SheetStatus::too_big:
        lscore::note_file(path, sheet + " is too big: try a smaller --scale");
        return false;
    case SheetStatus::cannot_create:
        lscore::report({lscore::Problem::cannot_open_output, path, written.error, {}});
        return false;
    case SheetStatus::out_of_memory:
        lscore::note_file(path, sheet + " finds not enough memory: try a smaller --scale");
        return false;
    case SheetStatus::write_failed:
        break;
    }
    lscore::note_file(path,
                      "cannot be written whole: " + lscore::describe_host_error(written.error));
    return false;
}

void say_scaled(const std::string& path, int scale) {
    lscore::note_file(path, "drawn at " + std::to_string(scale) +
                                (scale == 1 ? " pixel" : " pixels") +
                                " a dot, so that the sheet fits");
}

// The scale asked for; without one, a sheet too big at the default is drawn at the largest
// scale below it at which it fits.
bool write_sheet(const std::string& path, const lscore::LettersetView& view,
                 std::optional<int> asked) {
    int scale = asked.value_or(DEFAULT_SCALE);
    while (!asked && scale > MIN_SCALE && !sheet_fits(layout_sheet(view, scale)))
        --scale;
    if (scale != asked.value_or(DEFAULT_SCALE) && sheet_fits(layout_sheet(view, scale)))
        say_scaled(path, scale);
    SheetLayout layout = layout_sheet(view, scale);
    return sheet_written(write_sheet_png(path, view, layout), path, layout.width, layout.height);
}

// The letterset named, or nullopt after the lines that tell why not.
std::optional<lscore::LettersetView> load_view(const std::string& name, std::string& path) {
    path = lscore::resolve_letterset_name(name);
    lscore::LettersetFile loaded =
        lscore::load_letterset(path, lscore::AcceptedForms::every_form_and_style);
    if (loaded.parsed.status != lscore::LoadStatus::loaded &&
        loaded.parsed.status != lscore::LoadStatus::not_new_style) {
        lscore::report(lscore::load_failure(loaded, path));
        return std::nullopt;
    }
    ViewRead read = read_view(std::move(loaded.parsed));
    if (read.failure)
        lscore::report(lscore::file_failure(*read.failure, path));
    return std::move(read.view);
}

// The code a CHARACTER argument names; nullopt after the line that tells it names none.
std::optional<int> given_code(std::string_view argument) {
    std::optional<int> code = parse_character(argument);
    if (!code)
        lscore::note(not_a_character(argument));
    return code;
}

// Writes the comparison sheet, at the scale asked or else the largest that fits; false after
// the line that tells why not.
bool write_comparison_sheet(const ViewArguments& parsed, const lscore::LettersetView& left,
                            const lscore::LettersetView& right, std::span<const std::string> inputs,
                            std::optional<int> asked) {
    const std::string& png = *parsed.png;
    if (std::optional<std::string> refusal = lscore::refusal_to_replace(
            png, inputs, lscore::OutputKind::png_picture, parsed.force)) {
        lscore::note_file(png, *refusal);
        return false;
    }
    // A picture too big holds no pixels, so looking for the scale that fits costs little.
    const std::string& left_name = parsed.file;
    const std::string& right_name = *parsed.compare;
    ComparePicture picture =
        compare_picture(left, right, asked.value_or(DEFAULT_SCALE), left_name, right_name);
    for (int s = DEFAULT_SCALE - 1; !asked && picture.pixels.empty() && s >= MIN_SCALE; --s)
        if (picture = compare_picture(left, right, s, left_name, right_name);
            !picture.pixels.empty())
            say_scaled(png, s);
    return sheet_written(write_compare_png(png, picture), png, picture.width, picture.height);
}

// The pairs of the codes, side by side; 1 after the line that tells a code is in neither.
int print_pairs(const ViewArguments& parsed, const lscore::LettersetView& left,
                const lscore::LettersetView& right, std::span<const int> codes) {
    for (int code : codes) {
        if (!lscore::find_glyph(left, code) && !lscore::find_glyph(right, code)) {
            lscore::note("character " + std::to_string(code) + " (" + hex_code(code) +
                         ") is in neither letterset");
            return 1;
        }
        lscore::print_line("");
        for (const std::string& line :
             compare_lines(left, right, code, parsed.mode, parsed.file, *parsed.compare))
            lscore::print_line(line);
    }
    return 0;
}

int run_compare(const ViewArguments& parsed, std::optional<int> asked) {
    const std::string& other = *parsed.compare;
    std::string left_path, right_path;
    std::optional<lscore::LettersetView> left = load_view(parsed.file, left_path);
    if (!left)
        return 1;
    std::optional<lscore::LettersetView> right = load_view(other, right_path);
    if (!right)
        return 1;
    std::vector<int> codes;
    for (std::string_view argument : parsed.characters) {
        std::optional<int> code = given_code(argument);
        if (!code)
            return 1;
        codes.push_back(*code);
    }
    for (const auto& [name, view] : {std::pair{parsed.file, &*left}, std::pair{other, &*right}}) {
        lscore::print_line(lscore::shown_path(name) + ":");
        for (const std::string& line : summary_lines(*view))
            lscore::print_line("  " + line);
    }
    if (parsed.png) {
        const std::string inputs[] = {left_path, right_path};
        if (!write_comparison_sheet(parsed, *left, *right, inputs, asked))
            return 1;
        if (codes.empty())
            return 0;
    }
    if (codes.empty())
        codes = compared_codes(*left, *right);
    return print_pairs(parsed, *left, *right, codes);
}

// The scale given with --scale; nullopt after the line that tells why it is none.
std::optional<int> given_scale(std::string_view text) {
    std::optional<int> given = lscore::parse_whole_number(text, MIN_SCALE, MAX_SCALE);
    if (!given)
        lscore::note("--scale " + std::string(text) + ": give a number from " +
                     std::to_string(MIN_SCALE) + " to " + std::to_string(MAX_SCALE));
    return given;
}

// The glyphs of the characters named; false after the line that tells which is not there.
bool choose_glyphs(const lscore::LettersetView& view, std::span<const std::string_view> characters,
                   const std::string& path, std::vector<const lscore::GlyphBitmap*>& chosen) {
    for (std::string_view argument : characters) {
        std::optional<int> code = given_code(argument);
        if (!code)
            return false;
        const lscore::GlyphBitmap* glyph = lscore::find_glyph(view, *code);
        if (!glyph) {
            std::string line = "character " + std::to_string(*code) + " (" + hex_code(*code) +
                               ") is not in this letterset";
            if (!view.glyphs.empty())
                line += ", which has codes " + std::to_string(view.glyphs.front().code) + " to " +
                        std::to_string(view.glyphs.back().code);
            lscore::note_file(path, line);
            return false;
        }
        chosen.push_back(glyph);
    }
    return true;
}

} // namespace

ViewArguments parse_arguments(const lscore::CommandLine& line) {
    ViewArguments parsed;
    if (!line.names.empty()) {
        parsed.file = lscore::host_path(line.names[0]);
        parsed.characters.assign(line.names.begin() + 1, line.names.end());
    }
    if (line.last("--ascii"))
        parsed.mode = DrawMode::ascii;
    if (const lscore::GivenOption* png = line.last("--png"))
        parsed.png = lscore::host_path(png->value);
    if (const lscore::GivenOption* compare = line.last("--compare"))
        parsed.compare = lscore::host_path(compare->value);
    if (const lscore::GivenOption* scale = line.last("--scale"))
        parsed.scale = scale->value;
    parsed.force = line.last("--force") != nullptr;
    return parsed;
}

namespace {

// The options checked against one another and the scale read; the exit status, after the
// line that tells why, when they do not fit.
std::optional<int> refused_options(const ViewArguments& parsed, std::optional<int>& scale) {
    if (parsed.scale && !parsed.png)
        return lscore::refuse_command_line("--scale " + std::string(*parsed.scale) +
                                           ": the scale is that of a sheet: give --png SHEET.png");
    if (parsed.scale && !(scale = given_scale(*parsed.scale)))
        return 1;
    // An empty name, as from an unset shell variable, names no file to read or write.
    if (parsed.compare && parsed.compare->empty())
        return usage(1);
    if (parsed.png) {
        if (std::optional<std::string> problem = lscore::output_name_problem(*parsed.png)) {
            lscore::note(*problem);
            return 1;
        }
    }
    return std::nullopt;
}

// One letterset: its values, its sheet when asked for, and its glyphs or the chosen ones.
int run_view(const ViewArguments& parsed, std::optional<int> scale) {
    std::string path;
    std::optional<lscore::LettersetView> view = load_view(parsed.file, path);
    if (!view)
        return 1;

    std::vector<const lscore::GlyphBitmap*> chosen;
    if (!choose_glyphs(*view, parsed.characters, path, chosen))
        return 1;

    if (parsed.png) {
        if (std::optional<std::string> refusal = lscore::refusal_to_replace(
                *parsed.png, {&path, 1}, lscore::OutputKind::png_picture, parsed.force)) {
            lscore::note_file(*parsed.png, *refusal);
            return 1;
        }
    }
    for (const std::string& line : summary_lines(*view))
        lscore::print_line(line);
    if (parsed.png && !write_sheet(*parsed.png, *view, scale))
        return 1;
    // A sheet shows every glyph; the terminal then draws only those asked for.
    if (chosen.empty() && !parsed.png)
        for (const lscore::GlyphBitmap& glyph : view->glyphs)
            chosen.push_back(&glyph);
    for (const lscore::GlyphBitmap* glyph : chosen) {
        lscore::print_line("");
        lscore::print_line(glyph_title(*glyph));
        for (const std::string& line : draw_glyph(*view, *glyph, parsed.mode))
            lscore::print_line(line);
    }
    return 0;
}

} // namespace

int run_lsview(const lscore::CommandLine& command_line) {
    // No name, or an empty one as from an unset shell variable: the usage.
    if (command_line.names.empty() || command_line.names[0].empty())
        return usage(1);
    const ViewArguments parsed = parse_arguments(command_line);
    std::optional<int> scale;
    if (std::optional<int> status = refused_options(parsed, scale))
        return *status;
    if (parsed.compare)
        return run_compare(parsed, scale);
    return run_view(parsed, scale);
}

const lscore::Program PROGRAM = {NAME, {}, USAGE, lscore::FRAME_HELP, OPTIONS, run_lsview};

} // namespace lsview
