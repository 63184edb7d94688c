// SPDX-License-Identifier: GPL-2.0-or-later
// lssample: writes a sample letterset drawn by the project itself, for trying the tools,
// for the benchmarks and for the fuzzers' seeds.
#include "lssample/sample_font.hpp"

#include "lscore/format/letterset.hpp"
#include "lscore/format/spacing_record.hpp"
#include "lscore/host/console.hpp"
#include "lscore/run/letterset_name.hpp"
#include "lscore/run/output_writer.hpp"
#include "lscore/run/program.hpp"
#include "lscore/run/report.hpp"
#include "lscore/work/number_parsing.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// How far the top of a glyph may lean, in cell widths.
constexpr int MAX_SLANT_WIDTHS = 4;

constexpr std::string_view USAGE[] = {
    "Usage: lssample FILE [--width DOTS] [--height ROWS] [--thickness DOTS]",
    "                [--slant FRACTION] [--spacing N] [--dot-height N]",
    "                [--form KWS|KWs|KWV] [--records N] [--force]",
    "Writes a letterset of letter-like glyphs: strokes, arcs and filled parts. A FILE",
    "that holds something else than a letterset is refused unless --force is given.",
};

// The second field says what value the option takes, and an empty one marks an option without a
// value. Each name here also needs a branch or a table row in read_options, which otherwise
// answers "no such option", and a place in USAGE.
constexpr lscore::OptionSpec OPTIONS[] = {
    {"--width", "a number of dots"},
    {"--height", "a number of rows"},
    {"--thickness", "a number of dots"},
    {"--slant", "a fraction of the cell width"},
    {"--spacing", "a character spacing"},
    {"--dot-height", "a number of rows"},
    {"--form", "KWS, KWs or KWV"},
    {"--records", "a number of records"},
    {"--force", {}},
};

// A value that does not fit: its reason alone, on standard error.
int refuse(std::string_view reason) {
    lscore::note(reason);
    return 1;
}

// Where the command line's names do not fit: one file, before the options.
std::optional<std::string> names_problem(const lscore::CommandLine& line) {
    // This test comes before the one for a missing name, so a line that begins with an option is
    // told about the order, whether or not a name follows.
    if (!line.options.empty() && line.options[0].names_before == 0)
        return "the file comes first, then the options";
    if (line.names.empty() || line.names[0].empty())
        return "no file named";
    // The message quotes the second name, since that is the first word that does not belong.
    if (line.names.size() > 1)
        return std::string(line.names[1]) +
               " is not an option: name one file (quote patterns), then options";
    return std::nullopt;
}

// The comparison is exact, because KWS and KWs differ only in the case of the last letter. `form`
// is written only on a match. Without --form it stays unset, and make_sample_letterset then takes
// the smallest form that fits.
std::optional<std::string> read_form(std::string_view value,
                                     std::optional<lscore::LettersetForm>& form) {
    if (value == "KWS")
        form = lscore::LettersetForm::kws;
    else if (value == "KWs")
        form = lscore::LettersetForm::kws_short;
    else if (value == "KWV")
        form = lscore::LettersetForm::kwv;
    else
        return "the forms are KWS, KWs and KWV";
    return std::nullopt;
}

std::optional<std::string> read_slant(std::string_view value, double& slant) {
    // The same constant bounds the parse and words the message, so the two stay in step. `slant`
    // keeps its old value when the parse fails.
    std::optional<double> given = lscore::parse_fraction(value, MAX_SLANT_WIDTHS);
    if (!given)
        return "give a number from -" + std::to_string(MAX_SLANT_WIDTHS) + " to " +
               std::to_string(MAX_SLANT_WIDTHS) + ", such as 0.2";
    slant = *given;
    return std::nullopt;
}

// Reads the options into the style; the first that does not fit gives the reason.
std::optional<std::string> read_options(std::span<const lscore::GivenOption> options,
                                        lssample::SampleStyle& style, bool& force) {
    // Each row ties an option to its inclusive range and to the style field it fills. The pointers
    // lead into the caller's `style`, so the table serves this call only. Heights stop at 255
    // because make_sample_letterset stores them in one byte, and --records starts at 2 because
    // record 0 is the spacing record and at least one glyph must follow.
    const struct {
        std::string_view name;
        int low, high;
        int* value;
    } numbers[] = {{"--width", 1, static_cast<int>(lscore::MAX_ROW_DOTS), &style.width},
                   {"--height", 1, 255, &style.height},
                   {"--thickness", 1, static_cast<int>(lscore::MAX_ROW_DOTS), &style.thickness},
                   {"--spacing", 0, lscore::MAX_GIVEN_SPACING, &style.spacing},
                   {"--dot-height", 1, 255, &style.dot_height},
                   {"--records", 2, static_cast<int>(lscore::MAX_RECORDS), &style.record_count}};
    // Options are applied in the order given, so a later value overwrites an earlier one for the
    // same field.
    for (const lscore::GivenOption& given_option : options) {
        const std::string_view option = given_option.name;
        const std::string_view value = given_option.value;
        const std::string given = std::string(option) + " " + std::string(value);
        std::optional<std::string> problem;
        if (option == "--force") {
            force = true;
        } else if (option == "--form") {
            problem = read_form(value, style.form);
        } else if (option == "--slant") {
            problem = read_slant(value, style.slant);
        } else {
            const auto* field = std::find_if(std::begin(numbers), std::end(numbers),
                                             [&](const auto& f) { return f.name == option; });
            if (field == std::end(numbers)) // every option declared is handled above or here
                return std::string(option) + ": no such option";
            // For "--height 300" the range is 1 to 255, the parse gives nothing, and the user
            // reads "--height 300: give a number from 1 to 255".
            std::optional<int> number = lscore::parse_whole_number(value, field->low, field->high);
            if (!number)
                problem = "give a number from " + std::to_string(field->low) + " to " +
                          std::to_string(field->high);
            else
                *field->value = *number;
        }
        // Options before the failing one are already stored in `style` by now, so the caller must
        // drop the style when a reason comes back.
        if (problem)
            return given + ": " + *problem;
    }
    return std::nullopt;
}

// The whole file is built in memory and each check is made before the write, so a refusal leaves
// an existing file as it was. The result is the exit code: 0 when written, 1 otherwise.
int write_sample(const std::string& name, const lssample::SampleStyle& style, bool force) {
    std::vector<std::uint8_t> file = lssample::make_sample_letterset(style);
    // An empty result means that no header could be built for the record positions in the form
    // asked for.
    if (file.empty())
        return refuse("the records start past 65535, beyond the KWs form: give --form KWS");
    if (std::optional<std::string> problem = lscore::output_name_problem(name))
        return refuse(*problem);
    // `force` is passed on to the check, not tested here, so the rule for what may be replaced
    // stays in one place.
    if (std::optional<std::string> refusal =
            lscore::refusal_to_replace(name, {}, lscore::OutputKind::letterset, force)) {
        lscore::note_file(name, *refusal);
        return 1;
    }
    const std::array<lscore::OutputBlock, 1> blocks = {lscore::OutputBlock(file)};
    if (!lscore::write_letterset_file(name, blocks))
        return 1;
    lscore::print_line("Wrote " + lscore::quoted_name(name) + " (" + std::to_string(file.size()) +
                       " bytes)");
    return 0;
}

int run_lssample(const lscore::CommandLine& line) {
    // No file at all: the usage, which shows how to name one.
    if (line.options.empty() && (line.names.empty() || line.names[0].empty())) {
        lscore::note("no file named");
        lscore::print_usage();
        return 1;
    }
    // This must come before the use of names[0] below: past this point there is exactly one name
    // and it is not empty.
    if (std::optional<std::string> problem = names_problem(line))
        return lscore::refuse_command_line(*problem);
    const std::string name = lscore::host_path(line.names[0]);
    lssample::SampleStyle style;
    bool force = false; // an existing file of another kind may be replaced
    // A bad value gets its reason alone through refuse, while a misplaced or extra name goes
    // through refuse_command_line.
    if (std::optional<std::string> problem = read_options(line.options, style, force))
        return refuse(*problem);
    return write_sample(name, style, force);
}

} // namespace

// Control reaches run_lssample through this record: main only hands it to program_main together
// with the arguments.
const lscore::Program PROGRAM = {"lssample", {}, USAGE, lscore::FRAME_HELP, OPTIONS, run_lssample};

int main(int argc, char** argv) {
    return lscore::program_main(PROGRAM, argc, argv);
}
