// SPDX-License-Identifier: GPL-2.0-or-later
#include "spacing_tool.hpp"

#include "lscore/host/console.hpp"
#include "lscore/host/host_file.hpp"
#include "lscore/run/letterset_loading.hpp"
#include "lscore/run/letterset_name.hpp"
#include "lscore/run/output_writer.hpp"
#include "lscore/run/program.hpp"
#include "lscore/run/report.hpp"
#include "lscore/work/number_parsing.hpp"
#include "old_style_patch.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <utility>

namespace lsspacing {

// Runs the lsspacing dialogue for one letterset and writes the result. run_lsspacing checks the
// arguments, loads the file, lets decide_new_values fill in what the command line left open, turns
// the values into an edit and hands that to write_edit. A step that fails prints its reason and
// ends the run with status 1. The stamp taken at load time goes through to the write, which uses
// it to detect a file changed in between.
std::optional<SpacingArguments> parse_spacing_arguments(std::span<const std::string_view> args) {
    std::string problem;
    std::optional<SpacingArguments> given = spacing_arguments(args, problem);
    if (!given)
        lscore::note(problem);
    return given;
}

std::string read_answer(std::string_view prompt) {
    lscore::print_text(prompt);
    // The end of input thus keeps the value and ends the asking, since ask_value takes a blank
    // answer as no change.
    return lscore::read_line().value_or(std::string());
}

namespace {

std::string format(const char* pattern, int a, int b = 0) {
    std::array<char, 96> text{};
    int n = std::snprintf(text.data(), text.size(), pattern, a, b);
    // snprintf returns the length it needed, not what it stored, so a pattern with its numbers
    // must stay within 95 characters. A negative result, an error, becomes an empty string.
    return std::string(text.data(), static_cast<std::size_t>(std::max(n, 0)));
}

} // namespace

namespace {

// What a prompt got: a value, nothing (keep the value), or refusals until it gave up.
struct Asked {
    std::optional<int> value;
    bool gave_up = false;
};

// Asks until the answer is empty or a number from low to high, or MAX_REFUSED_ANSWERS
// answers in a row were neither: input such as `yes` never ends otherwise.
Asked ask_value(const std::string& prompt, int low, int high) {
    // The count starts anew with each prompt: nine refused spacings still leave the height prompt
    // its full ten tries.
    for (int refused = 0; refused < MAX_REFUSED_ANSWERS; ++refused) {
        std::string answer = read_answer(prompt);
        if (is_blank_answer(answer))
            return {};
        std::optional<std::string> problem = value_problem(answer, low, high);
        // The number is parsed once value_problem has passed it, so it is known to lie from low to
        // high.
        if (!problem)
            return {lscore::parse_typed_number(answer)};
        // With a tallest glyph of 200 rows the range would be 200 to 128, which no number meets;
        // the usual hint would mislead, and Enter is the way on.
        if (low > high) // the tallest glyph is taller than any height offered
            lscore::note("no dot height can be typed here: the tallest glyph needs " +
                         std::to_string(low) + " rows, more than the " + std::to_string(high) +
                         " offered; press Enter to keep the value");
        else
            lscore::note(*problem + ": give a number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", or press Enter to keep the value");
    }
    lscore::note(std::to_string(MAX_REFUSED_ANSWERS) +
                 " answers in a row were refused: nothing written");
    return {std::nullopt, true};
}

// A value answered takes the letterset's place; false when the prompt gave up.
template <typename Value> bool take_answer(const Asked& asked, NewValues& values, Value& value) {
    if (asked.gave_up) {
        values.gave_up = true;
        return false;
    }
    if (asked.value) {
        // ask_value has held the number to at most 255 for a spacing and 128 for a height, so the
        // cast to a byte loses nothing.
        value = static_cast<Value>(*asked.value);
        values.changed = true;
    }
    return true;
}

} // namespace

NewValues decide_new_values(int spacing, std::uint8_t dot_height, std::uint8_t minimum,
                            const SpacingArguments& args) {
    NewValues values{spacing, dot_height, false};
    // Command-line values go in first, so that the prompts below deal with the rest. An empty
    // argument counts as given: the value stays and no question comes.
    take_given_values(values, args);
    if (!args.spacing_given) {
        lscore::print_text(format("Character spacing is %d \n", spacing));
        if (!take_answer(ask_value("  Enter new character spacing => ", 0, MAX_SPACING), values,
                         values.spacing))
            return values;
    }
    if (!args.dot_height_given) {
        lscore::print_text(format("Dot height is %d \n", dot_height));
        const std::string prompt =
            format("  Enter new dot height (%d-%d)=> ", minimum, MAX_DOT_HEIGHT);
        // The prompt stops at MAX_DOT_HEIGHT, while a height on the command line may go up to 255.
        if (!take_answer(ask_value(prompt, minimum, MAX_DOT_HEIGHT), values, values.dot_height))
            return values;
    }
    return values;
}

namespace {

constexpr std::string_view USAGE[] = {
    "Enter name of letterset file on command line",
    "Name may be followed by char spacing then dot height",
};

constexpr std::string_view HELP[] = {
    "",
    "Usage: lsspacing NAME [SPACING [DOT-HEIGHT]]",
    "Shows the character spacing and the dot height of one letterset, of any form",
    "or style, and writes new ones into it. SPACING is 0 to 255, DOT-HEIGHT 0 to",
    "255 and raised to the height of the tallest glyph; what is not given is asked",
#ifdef _WIN32
    "for, and \"\" keeps a value without asking.",
    "NAME is one letterset, not a pattern; it gets .kv when it has no \".\". A name",
    "with blanks goes in double quotes, as in",
    "  lsspacing \"MY FONT\" 20 \"\"",
#else
    "for, and '' keeps a value without asking.",
    "NAME is one letterset, not a pattern; it gets .kv when it has no '.'. Quote a",
    "name with blanks, '*' or '?', so that the shell passes it on as it is, as in",
    "  lsspacing 'MY FONT' 20 ''",
#endif
    "Options:",
    lscore::FRAME_OPTIONS_HELP[0],
    lscore::FRAME_OPTIONS_HELP[1],
    "  --           ends the options: the arguments after it are names and values",
};

int run(const lscore::CommandLine& line) {
    return run_lsspacing(line.names);
}

} // namespace

const lscore::Program PROGRAM = {
    NAME, "Change character spacing and dot height of KARVELO lettersets", USAGE, HELP, {}, run};

namespace {

// The values read from the file at name; nullopt after the lines that tell why not.
std::optional<SpacingSubject> read_subject(const std::string& name, lscore::LettersetFile& loaded) {
    // not_new_style is no failure yet: read_spacing_subject still has to find out whether this is
    // an old-style letterset.
    if (loaded.parsed.status != lscore::LoadStatus::loaded &&
        loaded.parsed.status != lscore::LoadStatus::not_new_style) {
        lscore::report(lscore::load_failure(loaded, name));
        return std::nullopt;
    }
    SpacingRead read;
    try {
        // Only parsed is moved out: run_lsspacing still needs loaded.stamp for the write.
        read = read_spacing_subject(std::move(loaded.parsed));
    } catch (const std::bad_alloc&) {
        lscore::report({lscore::Problem::out_of_memory, name, {}, {}});
        return std::nullopt;
    }
    if (read.failure)
        lscore::report(lscore::file_failure(*read.failure, name));
    return std::move(read.subject);
}

// Puts the new values into the file, only while it is still the one read; a file whose
// state the host cannot tell is never changed.
bool write_edit(const std::string& name, const SpacingSubject& subject, const SpacingEdit& edit,
                const std::optional<lscore::FileStamp>& read) {
    if (!read) {
        lscore::report({lscore::Problem::changed_meanwhile, name, {}, {}});
        return false;
    }
    if (subject.old_style)
        return patch_old_style_header(name, *read, subject.old.raw_header, edit.patched_header);
    // An old-style file gets two bytes in place; a new-style one is written out whole, as a
    // spacing record of another length moves what follows it. The blocks stand in file order.
    const std::array<lscore::OutputBlock, 3> blocks = {
        lscore::OutputBlock(edit.rebuilt.header), lscore::OutputBlock(edit.rebuilt.spacing_record),
        edit.rebuilt.rest};
    return lscore::write_letterset_file(name, blocks, read);
}

} // namespace

int run_lsspacing(std::span<const std::string_view> args) {
    // An empty name, as from an unset shell variable, is no name: DOS could not pass one.
    if (args.empty() || args[0].empty()) {
        lscore::print_usage();
        return 1;
    }
    std::optional<SpacingArguments> given = parse_spacing_arguments(args);
    if (!given)
        return 1;
    // The values were checked first, so a bad argument ends the run before a file is opened.
    const std::string name = lscore::resolve_letterset_name(args[0]);
    lscore::LettersetFile loaded =
        lscore::load_letterset(name, lscore::AcceptedForms::every_form_and_style);
    std::optional<SpacingSubject> subject = read_subject(name, loaded);
    if (!subject)
        return 1;
    const NewValues values = decide_new_values(subject->spacing, subject->dot_height,
                                               subject->minimum_dot_height, *given);
    if (values.gave_up)
        return 1;
    const SpacingEdit edit = edit_spacing(*subject, values);
    // Printed before the status is looked at, since a note may tell why the edit was refused.
    for (const std::string& note : edit.notes)
        lscore::note_file(name, note);
    if (edit.status != EditStatus::changed)
        return edit.status == EditStatus::unchanged ? 0 : 1;
    if (!write_edit(name, *subject, edit, loaded.stamp))
        return 1;
    // Taken from edit.values, not values: a height of 2 may have been raised to 6, that of the
    // tallest glyph, and the message must name what was written.
    lscore::note_file(name, written_note(edit.values));
    return 0;
}

} // namespace lsspacing
