// SPDX-License-Identifier: GPL-2.0-or-later
#include "font_tool.hpp"

#include "lscore/host/console.hpp"
#include "lscore/host/host_file.hpp"
#include "lscore/host/positioned_read.hpp"
#include "lscore/run/letterset_name.hpp"
#include "lscore/run/output_writer.hpp"
#include "lscore/run/program.hpp"
#include "lscore/run/report.hpp"
#include "lsfont/work/font_commands.hpp"

#include <memory>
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

// Gives back the exit status, so that a run can report a problem and stop in one return statement.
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

// A command line of the wrong shape (no command, a file too few): the usage shows the right
// one.
int usage_error(std::string_view text) {
    lscore::note(text);
    lscore::print_usage_on_errors();
    return 1;
}

// A value that is wrong, or two that cannot go together: the line says what to give.
int value_error(std::string_view text) {
    lscore::note(text);
    return 1;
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
        say(path, "is " + std::string(TOO_LARGE_FONT));
        break;
    default:
        say(path, "cannot be read: " + reason_text(reason));
        break;
    }
    return std::nullopt;
}

// A font open for FreeType to read its parts where they lie, never copied whole: a read
// that fails is kept, to be said in place of what FreeType made of the bytes missing.
struct FontFile {
    lscore::InputFile file;
    std::uint64_t size = 0;
    lscore::HostError failed_read;

    [[nodiscard]] FontBytes bytes() {
        FontBytes bytes;
        bytes.size = size;
        bytes.read_at = [this](std::uint64_t offset, std::span<std::uint8_t> buffer) {
            lscore::HostError reason;
            const std::size_t got = lscore::read_file_at(file, buffer, offset, reason);
            if (reason.code != 0 && failed_read.code == 0)
                failed_read = reason;
            return got;
        };
        return bytes;
    }
};

// The font open and measured, or a line on standard error and nullopt.
std::unique_ptr<FontFile> open_font(const std::string& path) {
    lscore::HostResult<lscore::InputFile> file = lscore::open_input_file(path);
    if (!file) {
        const lscore::HostError reason = file.error;
        if (lscore::has_case_twins(path))
            say(path, "two files have this name in different letter case: name one exactly");
        else
            say(path, "cannot be opened: " + reason_text(reason));
        return nullptr;
    }
    const lscore::HostResult<lscore::FileStamp> stamp =
        file->opened ? lscore::HostResult<lscore::FileStamp>(*file->opened) : file->stamp();
    if (!stamp) {
        say(path, "cannot be read: " + reason_text(stamp.error));
        return nullptr;
    }
    if (stamp->size > MAX_FONT_FILE_BYTES) {
        say(path, "is " + std::string(TOO_LARGE_FONT));
        return nullptr;
    }
    auto font = std::make_unique<FontFile>();
    font->file = std::move(*file);
    font->size = stamp->size;
    return font;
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

struct Arguments {
    std::vector<std::string_view> names;
    FontImportOptions import;
    TrueTypeOptions truetype;
    bool truetype_option_given = false;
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
        if (!importing &&
            (arg == "--smooth" || arg == "--gap" || arg == "--advance" || arg == "--family")) {
            if (std::optional<std::string> why =
                    set_truetype_option(parsed.truetype, arg, option.value)) {
                lscore::note(std::string(arg) + " " + std::string(option.value) + ": " + *why);
                return std::nullopt;
            }
            parsed.truetype_option_given = true;
            continue;
        }
        if (!importing && arg != "--codepage") {
            lscore::refuse_command_line(std::string(arg) + ": an option of import only");
            return std::nullopt;
        }
        if (std::optional<std::string> why = set_font_option(parsed.import, arg, option.value)) {
            lscore::note(std::string(arg) + " " + std::string(option.value) + ": " + *why);
            return std::nullopt;
        }
    }
    if (parsed.names.size() != 2) {
        usage_error(parsed.names.size() < 2 ? "a file is missing" : "one file too many");
        return std::nullopt;
    }
    // An empty argument, as from an unset shell variable, names no file.
    if (parsed.names[0].empty()) {
        value_error("an empty name is no file name: give the file to read");
        return std::nullopt;
    }
    if (std::optional<std::string> problem = lscore::output_name_problem(parsed.names[1])) {
        value_error(*problem);
        return std::nullopt;
    }
    if (std::optional<std::string> conflict = options_conflict(parsed.import)) {
        value_error(*conflict);
        return std::nullopt;
    }
    return parsed;
}

// What the work says of the file read (before it is written) or of the file made (once it
// is written: nothing to say of it when it was not).
void say_notes(const FontWork& work, const std::string& subject, bool of_output) {
    for (const FontNote& note : work.notes)
        if (note.of_output == of_output)
            say(subject, note.text);
}

int run_import(const Arguments& args) {
    const std::string source = lscore::resolve_input_name(args.names[0]);
    const std::string out = lscore::with_letterset_extension(lscore::host_path(args.names[1]));
    const std::unique_ptr<FontFile> font = open_font(source);
    if (!font)
        return 1;
    const FontWork work = import_font(font->bytes(), args.import);
    if (font->failed_read.code != 0)
        return fail(source, "cannot be read: " + reason_text(font->failed_read));
    if (work.failure)
        return fail(source, *work.failure);
    say_notes(work, source, false);
    if (std::optional<std::string> refusal = lscore::refusal_to_replace(
            out, {&source, 1}, lscore::OutputKind::letterset, args.force))
        return fail(out, *refusal);
    if (!write_file(out, work.bytes))
        return 1;
    say_notes(work, out, true);
    say(out, work.written);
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

int run_export(const Arguments& args) {
    const std::string source = lscore::resolve_letterset_name(args.names[0]);
    const std::string out = lscore::host_path(args.names[1]);
    const bool truetype = names_truetype(out);
    if (!truetype && args.truetype_option_given)
        return value_error("--smooth, --gap, --advance and --family are options of the "
                           "TrueType export (OUT.ttf)");
    if (args.truetype.gap && args.truetype.advance == AdvanceRule::bdf)
        return value_error("give --gap or --advance bdf, not both");
    std::optional<std::vector<std::uint8_t>> bytes = read_file(source);
    if (!bytes)
        return 1;
    TrueTypeOptions options = args.truetype;
    options.page = args.import.code_page;
    const FontWork work = truetype ? export_truetype_font(std::move(*bytes), source, options)
                                   : export_font(std::move(*bytes), source, args.import.code_page);
    if (work.failure)
        return fail(source, *work.failure);
    say_notes(work, source, false);
    if (std::optional<std::string> refusal = lscore::refusal_to_replace(
            out, {&source, 1},
            truetype ? lscore::OutputKind::outline_font : lscore::OutputKind::bdf_font, args.force))
        return fail(out, *refusal);
    if (!write_file(out, work.bytes))
        return 1;
    say_notes(work, out, true);
    say(out, work.written);
    return 0;
}

} // namespace

// Checks the order of the command line before parse, which relies on the first name being the
// command.
int run_lsfont(const lscore::CommandLine& line) {
    if (line.names.empty() && line.options.empty())
        return usage_error("import or export?");
    // The command comes first; an option in its place is refused as no command.
    if (!line.options.empty() && line.options[0].names_before == 0)
        return usage_error(std::string(line.options[0].name) +
                           ": the commands are import and export");
    // There is a first name here: a line without names either has no options, or its first option
    // has no names before it, and both cases have returned above.
    const std::string_view command = line.names[0];
    const bool importing = command == "import";
    if (!importing && command != "export")
        return usage_error(std::string(command) + ": the commands are import and export");
    std::optional<Arguments> parsed = parse(line, importing);
    if (!parsed)
        return 1;
    return importing ? run_import(*parsed) : run_export(*parsed);
}

const lscore::Program PROGRAM = {"lsfont", {}, USAGE, lscore::FRAME_HELP, OPTIONS, run_lsfont};

} // namespace lsfont
