// SPDX-License-Identifier: GPL-2.0-or-later
#include "sign_tool.hpp"

#include "lssign/work/sign_making.hpp"
#include "lssign/work/sign_picture.hpp"
#include "lssign/work/sign_text.hpp"

#include "lscore/host/console.hpp"
#include "lscore/host/host_file.hpp"
#include "lscore/run/failure.hpp"
#include "lscore/run/letterset_loading.hpp"
#include "lscore/run/letterset_name.hpp"
#include "lscore/run/output_writer.hpp"
#include "lscore/run/report.hpp"
#include "lscore/work/number_parsing.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace lssign {

namespace {

constexpr std::string_view USAGE[] = {
    "Usage: lssign LETTERSET OUT TEXT... [--dot-size MM | --height MM] [--smooth] [--mirror]",
    "       lssign LETTERSET OUT --text-file FILE [--line-gap N] [--align left|center|right]",
    "Sets the text in the letterset and writes it as OUT: .svg, .dxf, .plt (HPGL) or .png.",
    "An OUT that holds something else is refused unless --force is given.",
};

// Text for people to read. What is accepted goes by OPTIONS below, so a new option needs a line
// here, an entry there and its handling in parse_values.
constexpr std::string_view OWN_OPTIONS[] = {
    "  --text-file FILE  the lines of FILE (UTF-8), one under the other",
    "  --codepage PAGE   437 (the default), 850 or latin1: the letterset's characters",
    "  --dot-size MM     the size of a dot (default 1); --height MM: of the dot height",
    "  --smooth          curves through the dots instead of their exact edges",
    "  --gap N           dots between letters; the default grows with the dot height",
    "  --line-gap N      dots between lines (default a quarter of the dot height)",
    "  --align WHERE     left (the default), center or right",
    "  --mirror          mirrored, for cutting on the back of glass or film",
    "  --scale N         pixels a dot in a PNG, 1 to 64 (default 1)",
    "  --force           replace an OUT that holds a file of another kind",
};

constexpr auto HELP =
    lscore::joined_lines(lscore::OPTIONS_TITLE, OWN_OPTIONS, lscore::FRAME_OPTIONS_HELP_WIDE);

// An entry with an empty second field is a flag that takes no value: --smooth, --mirror and
// --force, which parse_values looks up with line.last. The others come to its loop with a value to
// check.
constexpr lscore::OptionSpec OPTIONS[] = {
    {"--text-file", "the file of the text"},
    {"--codepage", "437, 850 or latin1"},
    {"--dot-size", "the size of a dot in mm"},
    {"--height", "the size of the dot height in mm"},
    {"--smooth", {}},
    {"--gap", "a number of dots"},
    {"--line-gap", "a number of dots"},
    {"--align", "left, center or right"},
    {"--mirror", {}},
    {"--scale", "the pixels of a dot, 1 to 64"},
    {"--force", {}},
};

// What a failure of the text of the command line concerns.
const std::string THE_TEXT = "the text";

// Sizes no cutter's table reaches; they keep the numbers of the files in range.
constexpr double MAX_DOT_MM = 1000;
// Keep both limits in mm whole numbers: millimetres prints them through int in its message.
constexpr double MAX_HEIGHT_MM = 100000;
constexpr int MAX_GAP = 1000;
// 1048576 bytes, the 1 MiB that read_text_file names in its message, so the two change together.
constexpr std::uint64_t MAX_TEXT_FILE_BYTES = 1 << 20;

// What parse makes of the command line. Either parse fills `lines` from the words after OUT, or
// `text_file` is set and `lines` stays empty until read_text_file has run; make_sign must not be
// called before that.
struct Arguments {
    std::string letterset;
    std::string out;
    std::vector<std::string> lines;
    std::optional<std::string> text_file;
    SignOptions sign;
    bool force = false;
};

// Every line lssign says goes to standard error, so that standard output stays free.
void say(std::string_view subject, std::string_view text) {
    lscore::note_file(subject, text);
}

// Returns the exit status 1, so that run_lssign can say why and leave in one statement. Callers
// that return nullopt drop the value.
int fail(std::string_view subject, std::string_view text) {
    say(subject, text);
    return 1;
}

// The same where the caller goes on with false.
bool refused(std::string_view subject, std::string_view text) {
    say(subject, text);
    return false;
}

// Gives a line such as "--align middle: give left, center or right", and false for parse_values to
// hand on.
bool wrong_value(const lscore::GivenOption& option, std::string_view why) {
    lscore::note(std::string(option.name) + " " + std::string(option.value) + ": " +
                 std::string(why));
    return false;
}

// Nullopt means that the message has been given, so the caller adds none. --gap -1 ends here with
// "give a number from 0 to 1000".
std::optional<int> whole(const lscore::GivenOption& option, int low, int high) {
    std::optional<int> value = lscore::parse_whole_number(option.value, low, high);
    if (!value)
        lscore::note(std::string(option.name) + " " + std::string(option.value) +
                     ": give a number from " + std::to_string(low) + " to " + std::to_string(high));
    return value;
}

std::optional<double> millimetres(const lscore::GivenOption& option, double limit) {
    std::optional<double> value = lscore::parse_fraction(option.value, limit);
    // parse_fraction is given the upper limit alone, so zero and anything below it are turned away
    // here: a dot needs a size to be drawn with.
    if (!value || *value <= 0) {
        // int(limit) prints 1000, where std::to_string of the double would print 1000.000000.
        lscore::note(std::string(option.name) + " " + std::string(option.value) +
                     ": give a size in mm above 0, at most " + std::to_string(int(limit)));
        return std::nullopt;
    }
    return value;
}

// The options that take a value; false after the line that tells which was wrong.
bool parse_values(const lscore::CommandLine& line, Arguments& args) {
    // Each value given is checked, also when an option comes twice: a later entry overwrites an
    // earlier one, but a wrong earlier one still ends the run. Flags match no branch here and are
    // read after the loop.
    for (const lscore::GivenOption& option : line.options) {
        const std::string_view name = option.name;
        const std::string value(option.value);
        if (name == "--codepage") {
            std::optional<lsfont::CodePage> page = lsfont::code_page_from_name(value);
            if (!page)
                return wrong_value(option, "the code pages are 437, 850 and latin1");
            args.sign.page = *page;
        } else if (name == "--align") {
            if (value != "left" && value != "center" && value != "right")
                return wrong_value(option, "give left, center or right");
            args.sign.align = value == "left"    ? Align::left
                              : value == "right" ? Align::right
                                                 : Align::center;
        } else if (name == "--dot-size" || name == "--height") {
            // Both sizes share the check but not the limit, and each has its own field. That both
            // were given is not noticed here; parse refuses it later.
            std::optional<double> mm =
                millimetres(option, name == "--height" ? MAX_HEIGHT_MM : MAX_DOT_MM);
            if (!mm)
                return false;
            if (name == "--height")
                args.sign.height_mm = *mm;
            else
                args.sign.dot_mm = *mm;
        } else if (name == "--gap" || name == "--line-gap" || name == "--scale") {
            // A scale of 0 would leave a PNG without pixels, so --scale starts at 1, while a gap
            // of 0 dots is a valid choice.
            std::optional<int> n =
                whole(option, name == "--scale" ? 1 : 0, name == "--scale" ? MAX_SCALE : MAX_GAP);
            if (!n)
                return false;
            if (name == "--gap")
                args.sign.gap = *n;
            else if (name == "--line-gap")
                args.sign.line_gap = *n;
            else
                args.sign.scale = *n;
        } else if (name == "--text-file") {
            args.text_file = lscore::host_path(option.value);
        }
    }
    args.sign.style = line.last("--smooth") ? OutlineStyle::smooth : OutlineStyle::exact;
    args.sign.mirror = line.last("--mirror") != nullptr;
    args.force = line.last("--force") != nullptr;
    return true;
}

// The arguments, checked against each other; nullopt after the line that tells why not.
std::optional<Arguments> parse(const lscore::CommandLine& line) {
    // The values come first, then the names, then the rules between options. The first thing wrong
    // ends the parse, so one run reports one problem.
    Arguments args;
    if (!parse_values(line, args))
        return std::nullopt;
    // The names are the letterset, OUT and then the words of the text. An empty first name counts
    // as none; names[0] is read just after the size has been tested.
    if (line.names.size() < 2 || line.names[0].empty()) {
        lscore::note(line.names.empty() || line.names[0].empty() ? "no letterset named"
                                                                 : "no output named");
        lscore::print_usage_on_errors();
        return std::nullopt;
    }
    args.letterset = lscore::resolve_letterset_name(line.names[0]);
    args.out = lscore::host_path(line.names[1]);
    // The name is tested as it was typed, not in the form host_path gave it.
    if (std::optional<std::string> problem = lscore::output_name_problem(line.names[1])) {
        lscore::refuse_command_line(*problem);
        return std::nullopt;
    }
    // The kind follows from OUT's name alone, so it has to be known before the checks below that
    // depend on it.
    const std::optional<SignKind> kind = sign_kind_of(args.out);
    if (!kind) {
        fail(args.out, "the kinds of sign are .svg, .dxf, .plt (HPGL) and .png: nothing written");
        return std::nullopt;
    }
    args.sign.kind = *kind;
    // Returns std::nullopt itself, which converts to the optional that parse returns, so each
    // check below fits in one statement.
    auto refuse = [](std::string_view why) {
        lscore::refuse_command_line(why);
        return std::nullopt;
    };
    if (line.last("--dot-size") && line.last("--height"))
        return refuse("give --dot-size or --height, not both");
    // line.last asks whether the option was given, not what it holds: --scale 1 with an .svg is
    // refused too, although 1 is the default.
    if (line.last("--scale") && *kind != SignKind::png)
        return refuse("--scale is the pixels of a dot in a PNG: give OUT.png");
    if (line.last("--smooth") && *kind == SignKind::png)
        return refuse("--smooth: a PNG shows the dots themselves: give .svg, .dxf or .plt");
    if (args.text_file && line.names.size() > 2)
        return refuse("give the text or --text-file, not both");
    if (!args.text_file && line.names.size() == 2)
        return refuse("no text: give it after OUT, or --text-file FILE");
    std::string text;
    // The shell has split the text into words; they are joined with one space each into a single
    // line, so A B and "A B" give the same sign. More than one line takes --text-file.
    for (std::size_t i = 2; i < line.names.size(); ++i) {
        if (i > 2)
            text += ' ';
        text += line.names[i];
    }
    if (!args.text_file)
        args.lines = {text};
    return args;
}

// args.text_file must be set: it is dereferenced untested, and run_lssign asks first. On false the
// reason has been said and args.lines is as it was.
bool read_text_file(Arguments& args) {
    std::vector<std::uint8_t> bytes;
    lscore::HostError reason;
    switch (lscore::read_whole_file(*args.text_file, MAX_TEXT_FILE_BYTES, bytes, reason)) {
    case lscore::WholeFileStatus::done:
        // The view points into `bytes`, which ends with this function; args.lines holds strings of
        // its own. Whether they are UTF-8 is found out later, by make_sign, and told by not_made.
        args.lines = split_lines({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        return true;
    case lscore::WholeFileStatus::too_large:
        return refused(*args.text_file, "is larger than 1 MiB, too long for a sign");
    case lscore::WholeFileStatus::out_of_memory:
        return refused(*args.text_file, "out of memory");
    default:
        return refused(*args.text_file, "cannot be read: " + lscore::describe_host_error(reason));
    }
}

// Nullopt comes after the line that tells why, so run_lssign just leaves.
std::optional<lscore::LettersetView> load_view(const std::string& path) {
    lscore::LettersetFile loaded =
        lscore::load_letterset(path, lscore::AcceptedForms::every_form_and_style);
    // not_new_style goes on as well as loaded: view_letterset then decides whether the file can be
    // used. Any other status is a failure to load, told in lscore's words.
    if (loaded.parsed.status != lscore::LoadStatus::loaded &&
        loaded.parsed.status != lscore::LoadStatus::not_new_style) {
        // Everything lssign says goes to standard error, the DOS line too.
        const lscore::Failure failure = lscore::load_failure(loaded, path);
        fail(path, lscore::failure_reason(failure));
        return std::nullopt;
    }
    // The move gives up loaded.parsed, so the failure above has to be dealt with before this line.
    std::optional<lscore::LettersetView> view = lscore::view_letterset(std::move(loaded.parsed));
    if (!view)
        fail(path, "is not a letterset");
    return view;
}

// What the new file will be, for refusal_to_replace to hold against what OUT has now. PNG leaves
// the switch to the return below, so every path returns a value.
lscore::OutputKind output_kind(SignKind kind) {
    switch (kind) {
    case SignKind::svg:
        return lscore::OutputKind::svg_drawing;
    case SignKind::dxf:
        return lscore::OutputKind::dxf_drawing;
    case SignKind::hpgl:
        return lscore::OutputKind::hpgl_plot;
    case SignKind::png:
        break;
    }
    return lscore::OutputKind::png_picture;
}

// Why the sign was not made, after the name of what it concerns.
int not_made(const Arguments& args, const SignResult& result) {
    // The line names what the user has to change: the letterset when it lacks a character, the
    // text or its file when that is at fault, otherwise OUT. All the branches are std::string
    // lvalues, THE_TEXT included, so the reference binds to a lasting object and not to a
    // temporary.
    const std::string& subject =
        result.status == SignStatus::lacking ? args.letterset
        : result.status == SignStatus::bad_utf8 || result.status == SignStatus::too_long
            ? (args.text_file ? *args.text_file : THE_TEXT)
            : args.out;
    return fail(subject, sign_failure(result).detail);
}

std::string size_text(const Arguments& args, const SignResult& result) {
    if (args.sign.kind == SignKind::png) {
        const int s = args.sign.scale;
        return std::to_string(result.width * s) + " x " + std::to_string(result.height * s) +
               " pixels";
    }
    // Rounds to tenths first and splits afterwards, so a carry reaches the whole part: 9.96 mm
    // becomes 100 tenths and prints as 10.0. 38 dots of 2 mm are 760 tenths, printed as 76.0.
    auto mm = [&](int dots) {
        return std::to_string(std::llround(dots * result.dot_mm * 10) / 10) + "." +
               std::to_string(std::llround(dots * result.dot_mm * 10) % 10);
    };
    return std::to_string(result.width) + " x " + std::to_string(result.height) + " dots, " +
           mm(result.width) + " x " + mm(result.height) + " mm";
}

} // namespace

int run_lssign(const lscore::CommandLine& line) {
    // A bare call gets the usage. With options but no names it goes on to parse, which says "no
    // letterset named".
    if (line.names.empty() && line.options.empty()) {
        lscore::print_usage();
        return 1;
    }
    std::optional<Arguments> args = parse(line);
    if (!args)
        return 1;
    const std::optional<lscore::LettersetView> view = load_view(args->letterset);
    if (!view)
        return 1;
    if (args->text_file && !read_text_file(*args))
        return 1;
    // The whole sign is made in memory before OUT is looked at, so a lacking character or bad text
    // leaves an existing OUT as it was.
    const SignResult result = make_sign(args->lines, *view, args->sign);
    if (result.status != SignStatus::made)
        return not_made(*args, result);
    // The files this run has read, so that refusal_to_replace can compare OUT with them.
    std::vector<std::string> inputs = {args->letterset};
    if (args->text_file)
        inputs.push_back(*args->text_file);
    if (std::optional<std::string> refusal = lscore::refusal_to_replace(
            args->out, inputs, output_kind(args->sign.kind), args->force))
        return fail(args->out, *refusal);
    lscore::HostError reason;
    // Last of all the steps, once nothing but the disk can fail. That OUT could not be created is
    // told apart from a write that failed later.
    switch (lscore::write_whole_file(args->out, result.bytes, reason)) {
    case lscore::WholeFileStatus::done:
        // The rule is of the sign made: nothing to say of it when none was.
        say(args->out, spacing_rule_text(result, *view));
        say(args->out, "written: " + size_text(*args, result));
        return 0;
    case lscore::WholeFileStatus::cannot_create:
        return fail(args->out, "cannot be created: " + lscore::describe_host_error(reason));
    default:
        return fail(args->out, "cannot be written: " + lscore::describe_host_error(reason));
    }
}

// A const at namespace scope is private to its file by default; the extern declaration in
// sign_tool.hpp is what lets main.cpp link to this one.
const lscore::Program PROGRAM = {NAME, {}, USAGE, HELP, OPTIONS, run_lssign};

} // namespace lssign
