#include "font_tool.hpp"

#include "bdf_export.hpp"
#include "bdf_import.hpp"
#include "font_import.hpp"
#include "letterset_properties.hpp"
#include "lscore/format/letterset.hpp"
#include "truetype_export.hpp"
#include "lscore/format/new_style_from_old.hpp"
#include "lscore/format/spacing_record.hpp"
#include "lscore/host/console.hpp"
#include "lscore/host/host_file.hpp"
#include "lscore/run/letterset_name.hpp"
#include "lscore/run/number_parsing.hpp"
#include "lscore/run/output_writer.hpp"
#include "lscore/run/program.hpp"
#include "lscore/run/report.hpp"

#include <string>
#include <vector>

namespace lsfont {

namespace {

constexpr std::string_view USAGE[] = {
    "Usage: lsfont import FONTFILE OUT [--size N | --dot-height N] [--codepage 437|850|latin1]",
    "                     [--spacing N] [--no-hinting] [--form KWS|KWs|KWV] [--clip] [--force]",
    "       lsfont export LETTERSET OUT.bdf [--codepage 437|850|latin1] [--force]",
    "       lsfont export LETTERSET OUT.ttf [--smooth] [--gap N | --advance bdf]",
    "                     [--family NAME] [--codepage 437|850|latin1] [--force]",
    "import makes a letterset of any font FreeType reads: outlines at N pixels per em (or the",
    "largest size whose cell fits N rows), bitmap fonts at their strike of that size. export",
    "writes a BDF font for today's font editors and console font tools, or a TrueType font",
    "(OUT.ttf) that renders dot for dot at the dot height in pixels per em. An OUT that holds",
    "something else (a font, a picture) is refused unless --force is given.",
};

// Everything lsfont says goes to standard error, one line each, so that standard output
// stays free.
void say(std::string_view subject, std::string_view text) {
    lscore::note_file(subject, text);
}

int fail(std::string_view subject, std::string_view text) {
    say(subject, text);
    return 1;
}

constexpr lscore::OptionSpec OPTIONS[] = {
    {"--size", "a number of pixels per em"},
    {"--dot-height", "a number of rows"},
    {"--codepage", "437, 850 or latin1"},
    {"--spacing", "a character spacing"},
    {"--no-hinting", {}},
    {"--clip", {}},
    {"--form", "KWS, KWs or KWV"},
    {"--force", {}},
    {"--smooth", {}},
    {"--gap", "a number of dots"},
    {"--advance", "gap or bdf"},
    {"--family", "a font family name"},
};

// The widest gap between letters a TrueType export takes: wider than any letterset's row.
constexpr int MAX_LETTER_GAP = 320;
constexpr std::size_t MAX_FAMILY_BYTES = 63;

int usage_error(std::string_view text) {
    lscore::note(text);
    lscore::print_usage_on_errors();
    return 1;
}

std::string counted(std::size_t n, std::string_view thing) {
    return std::to_string(n) + " " + std::string(thing) + (n == 1 ? "" : "s");
}

std::string reason_text(lscore::HostError reason) {
    return lscore::describe_host_error(reason);
}

// The whole file, or a line on standard error and nullopt.
std::optional<std::vector<std::uint8_t>> read_file(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    lscore::HostError reason;
    switch (lscore::read_whole_file(path, MAX_FONT_FILE_BYTES, bytes, reason)) {
    case lscore::WholeFileStatus::done:
        return bytes;
    case lscore::WholeFileStatus::cannot_open:
        if (lscore::has_case_twins(path))
            say(path, "two files have this name in different letter case: name one exactly");
        else
            say(path, "cannot be opened: " + reason_text(reason));
        break;
    case lscore::WholeFileStatus::out_of_memory:
        say(path, "out of memory");
        break;
    case lscore::WholeFileStatus::too_large:
        say(path, "is larger than 64 MiB, too large for a font of a letterset's characters");
        break;
    default:
        say(path, "cannot be read: " + reason_text(reason));
        break;
    }
    return std::nullopt;
}

// Writes the file beside its target and puts it in place when complete.
bool write_file(const std::string& path, std::span<const std::uint8_t> bytes) {
    lscore::HostError reason;
    switch (lscore::write_whole_file(path, bytes, reason)) {
    case lscore::WholeFileStatus::done:
        return true;
    case lscore::WholeFileStatus::cannot_create:
        say(path, "cannot be created: " + reason_text(reason));
        break;
    default:
        say(path, "cannot be written: " + reason_text(reason));
        break;
    }
    return false;
}

// An option of the TrueType export; a line on standard error and false when it is wrong.
bool parse_truetype_option(const lscore::GivenOption& option, TrueTypeOptions& options) {
    const std::string_view arg = option.name;
    const std::string_view value = option.value;
    auto wrong = [&](std::string_view why) {
        lscore::note(std::string(arg) + " " + std::string(value) + ": " + std::string(why));
        return false;
    };
    if (arg == "--smooth") {
        options.smooth = true;
    } else if (arg == "--gap") {
        options.gap = lscore::parse_whole_number(value, 0, MAX_LETTER_GAP);
        if (!options.gap)
            return wrong("the gap is a number of dots from 0 to " + std::to_string(MAX_LETTER_GAP));
    } else if (arg == "--advance") {
        if (value != "gap" && value != "bdf")
            return wrong("the advances are gap (the letter-step rule) or bdf (as the BDF export)");
        options.advance = value == "bdf" ? AdvanceRule::bdf : AdvanceRule::letter_step;
    } else {
        if (value.empty() || value.size() > MAX_FAMILY_BYTES)
            return wrong("the family is a name of 1 to " + std::to_string(MAX_FAMILY_BYTES) +
                         " bytes");
        options.family = std::string(value);
    }
    return true;
}

struct Arguments {
    std::vector<std::string_view> names;
    FontImportOptions import;
    TrueTypeOptions truetype;
    bool truetype_option_given = false;
    bool code_page_given = false;
    bool force = false; // an existing output of another kind may be replaced
};

// The names and options after the command; a line on standard error and nullopt when one
// is wrong.
std::optional<Arguments> parse(const lscore::CommandLine& line, bool importing) {
    Arguments parsed;
    parsed.names.assign(line.names.begin() + 1, line.names.end());
    for (const lscore::GivenOption& option : line.options) {
        const std::string_view arg = option.name;
        if (arg == "--force") {
            parsed.force = true;
            continue;
        }
        if (!importing && (arg == "--smooth" || arg == "--gap" || arg == "--advance" ||
                           arg == "--family")) {
            if (!parse_truetype_option(option, parsed.truetype))
                return std::nullopt;
            parsed.truetype_option_given = true;
            continue;
        }
        if (!importing && arg != "--codepage") {
            lscore::refuse_command_line(std::string(arg) + ": an option of import only");
            return std::nullopt;
        }
        if (arg == "--no-hinting") {
            parsed.import.hinting = false;
            continue;
        }
        if (arg == "--clip") {
            parsed.import.clip = true;
            continue;
        }
        const std::string_view value = option.value;
        auto wrong = [&](std::string_view why) {
            lscore::note(std::string(arg) + " " + std::string(value) + ": " + std::string(why));
            return std::nullopt;
        };
        if (arg == "--codepage") {
            std::optional<CodePage> page = code_page_from_name(value);
            if (!page)
                return wrong("the code pages are 437, 850 and latin1");
            parsed.import.code_page = *page;
            parsed.code_page_given = true;
        } else if (arg == "--form") {
            parsed.import.form = lscore::form_from_name(value);
            if (!parsed.import.form)
                return wrong("the forms are KWS, KWs and KWV");
        } else if (arg == "--size") {
            parsed.import.size = lscore::parse_whole_number(value, 1, MAX_PIXEL_SIZE);
            if (!parsed.import.size)
                return wrong("the size is a number of pixels per em from 1 to " +
                             std::to_string(MAX_PIXEL_SIZE));
        } else if (arg == "--dot-height") {
            parsed.import.dot_height = lscore::parse_whole_number(value, 1, MAX_GLYPH_ROWS);
            if (!parsed.import.dot_height)
                return wrong("the dot height is a number of rows from 1 to " +
                             std::to_string(MAX_GLYPH_ROWS));
        } else {
            parsed.import.spacing = lscore::parse_whole_number(value, 0, lscore::MAX_GIVEN_SPACING);
            if (!parsed.import.spacing)
                return wrong("the character spacing is a number from 0 to " +
                             std::to_string(lscore::MAX_GIVEN_SPACING));
        }
    }
    if (parsed.names.size() != 2) {
        usage_error(parsed.names.size() < 2 ? "a file is missing" : "one file too many");
        return std::nullopt;
    }
    // An empty argument, as from an unset shell variable, names no file.
    if (parsed.names[0].empty()) {
        usage_error("an empty name is no file name: give the file to read");
        return std::nullopt;
    }
    if (std::optional<std::string> problem = lscore::output_name_problem(parsed.names[1])) {
        usage_error(*problem);
        return std::nullopt;
    }
    if (parsed.import.size && parsed.import.dot_height) {
        usage_error("give --size or --dot-height, not both");
        return std::nullopt;
    }
    return parsed;
}

std::string code_ranges(const std::vector<int>& codes, const FontImport& font, CodePage page) {
    std::string text;
    for (std::size_t i = 0; i < codes.size();) {
        std::size_t j = i;
        while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1)
            ++j;
        if (!text.empty())
            text += ", ";
        text += describe_code(codes[i], page, font.own_codes);
        if (j > i)
            text += " to " + describe_code(codes[j], page, font.own_codes);
        i = j + 1;
    }
    return text;
}

int run_import(const Arguments& args) {
    const std::string source = lscore::resolve_input_name(args.names[0]);
    const std::string out = lscore::with_letterset_extension(lscore::host_path(args.names[1]));
    const std::optional<std::vector<std::uint8_t>> bytes = read_file(source);
    if (!bytes)
        return 1;
    FontImportResult result = import_font_file(*bytes, args.import);
    if (!result.font)
        return fail(source, result.error);
    const FontImport& font = *result.font;
    const ImportedLetterset& letterset = font.letterset;
    if (font.own_bdf) {
        say(source, counted(static_cast<std::size_t>(font.glyph_count), "record") +
                        " of a letterset, as lsfont wrote them");
    } else {
        std::string how = font.outline ? std::string(args.import.hinting ? "hinted" : "not hinted")
                                       : "its bitmaps";
        say(source, counted(static_cast<std::size_t>(font.glyph_count), "glyph") + " at " +
                        std::to_string(font.size) + " pixels per em, " + how);
        if (font.own_codes)
            say(source, "has no Unicode character map: its own codes were taken");
        if (!font.missing.empty())
            say(source, "lacks " + code_ranges(font.missing, font, args.import.code_page));
        for (const ShiftedGlyph& shift : font.shifted)
            say(source,
                "moved " + describe_code(shift.code, args.import.code_page, font.own_codes) +
                    " right by " + counted(static_cast<std::size_t>(shift.columns), "column") +
                    ": its dots reach left of its pen origin");
        for (const ClippedGlyph& clip : font.clipped)
            say(source, "clipped " +
                            describe_code(clip.code, args.import.code_page, font.own_codes) + ": " +
                            clip.why);
    }
    if (!font.spacing_from.empty())
        say(source,
            "character spacing " + std::to_string(letterset.spacing) + ": " + font.spacing_from);
    if (!letterset.note.empty())
        say(out, letterset.note);
    if (std::optional<std::string> refusal = lscore::refusal_to_replace(
            out, {&source, 1}, lscore::OutputKind::letterset, args.force))
        return fail(out, *refusal);
    if (!write_file(out, letterset.file))
        return 1;
    say(out, "written: " + std::string(lscore::form_name(letterset.form)) + ", dot height " +
                 std::to_string(letterset.dot_height) + ", character spacing " +
                 std::to_string(letterset.spacing));
    return 0;
}

// The extension picks the kind, as a font installer would: .ttf a TrueType font, anything
// else BDF, as before TrueType was known.
bool names_truetype(std::string_view out) {
    if (out.size() < 4)
        return false;
    std::string extension(out.substr(out.size() - 4));
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".ttf";
}

int write_truetype(const Arguments& args, const lscore::LettersetImage& image,
                   const std::string& source, const std::string& out) {
    if (std::optional<std::string> refusal = lscore::refusal_to_replace(
            out, {&source, 1}, lscore::OutputKind::outline_font, args.force))
        return fail(out, *refusal);
    TrueTypeOptions options = args.truetype;
    options.page = args.import.code_page;
    if (options.family.empty())
        options.family = family_from_path(source);
    const TrueTypeExport font = export_truetype(image, options);
    if (!font.too_complex.empty())
        return fail(source, "glyph " + font.too_complex +
                                " has more points than a TrueType glyph holds: nothing written");
    if (!write_file(out, font.font))
        return 1;
    say(out, "written: " + counted(font.glyphs, "glyph") + ", " +
                 (options.smooth ? "smooth" : "exact") + ", code page " +
                 std::string(code_page_name(options.page)) + "; " + font.rule);
    return 0;
}

int run_export(const Arguments& args) {
    const std::string source = lscore::resolve_letterset_name(args.names[0]);
    const std::string out = lscore::host_path(args.names[1]);
    const bool truetype = names_truetype(out);
    if (!truetype && args.truetype_option_given)
        return usage_error("--smooth, --gap, --advance and --family are options of the "
                           "TrueType export (OUT.ttf)");
    if (args.truetype.gap && args.truetype.advance == AdvanceRule::bdf)
        return usage_error("give --gap or --advance bdf, not both");
    std::optional<std::vector<std::uint8_t>> bytes = read_file(source);
    if (!bytes)
        return 1;
    lscore::LoadResult loaded =
        lscore::parse_letterset(std::move(*bytes), lscore::AcceptedForms::every_form_and_style);
    std::optional<lscore::LettersetImage> image;
    if (loaded.status == lscore::LoadStatus::loaded)
        image = std::move(loaded.image);
    else if (loaded.status == lscore::LoadStatus::not_new_style)
        image = lscore::new_style_from_old(loaded.other_style_bytes);
    else if (loaded.status == lscore::LoadStatus::out_of_memory)
        return fail(source, "out of memory");
    if (!image)
        return fail(source, "is not a letterset");
    if (truetype)
        return write_truetype(args, *image, source, out);
    if (std::optional<std::string> refusal =
            lscore::refusal_to_replace(out, {&source, 1}, lscore::OutputKind::bdf_font, args.force))
        return fail(out, *refusal);
    const std::string text = export_bdf(*image, family_from_path(source), args.import.code_page);
    // A damaged letterset can hold what no letterset holds, such as a glyph wider than any
    // letterset's: a font that import would then refuse is not written.
    if (const ImportResult back = import_bdf(text, {}); !back.letterset)
        return fail(source, "is damaged: its BDF font would not read back (" + back.error.text +
                                "): nothing written");
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    if (!write_file(out, std::span(data, text.size())))
        return 1;
    std::size_t glyphs = 0;
    for (std::size_t k = 1; k < lscore::record_count(*image); ++k)
        glyphs += lscore::record_rows(*image, k) != 0; // a record of no rows is no glyph
    say(out, "written: " + counted(glyphs, "glyph") + ", code page " +
                 std::string(code_page_name(args.import.code_page)));
    return 0;
}

} // namespace

int run_lsfont(const lscore::CommandLine& line) {
    if (line.names.empty() && line.options.empty())
        return usage_error("import or export?");
    // The command comes first; an option in its place is refused as no command.
    if (!line.options.empty() && line.options[0].names_before == 0)
        return usage_error(std::string(line.options[0].name) +
                           ": the commands are import and export");
    const std::string_view command = line.names[0];
    const bool importing = command == "import";
    if (!importing && command != "export")
        return usage_error(std::string(command) + ": the commands are import and export");
    std::optional<Arguments> parsed = parse(line, importing);
    if (!parsed)
        return 1;
    return importing ? run_import(*parsed) : run_export(*parsed);
}

const lscore::Program PROGRAM = {"lsfont", {}, USAGE, {}, OPTIONS, run_lsfont};

} // namespace lsfont
