// lssample: writes a sample letterset drawn by the project itself, for trying the tools,
// for the benchmarks and for the fuzzers' seeds.
#include "sample_font.hpp"

#include "lscore/format/letterset.hpp"
#include "lscore/format/spacing_record.hpp"
#include "lscore/host/console.hpp"
#include "lscore/run/output_writer.hpp"
#include "lscore/run/program.hpp"
#include "lscore/run/report.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// How far the top of a glyph may lean, in cell widths.
constexpr int MAX_SLANT_WIDTHS = 4;

// The whole text must be a number: "12x" stops at the x and fails, as do empty text, a leading
// blank or plus, and a number too large for int.
bool parse_int(std::string_view text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

void print_usage() {
    lscore::print_line("Usage: lssample FILE [--width DOTS] [--height ROWS] [--thickness DOTS]");
    lscore::print_line("                [--slant FRACTION] [--spacing N] [--dot-height N]");
    lscore::print_line("                [--form KWS|KWs|KWV] [--records N]");
    lscore::print_line("Writes a letterset of letter-like glyphs: strokes, arcs and filled parts.");
}

// A command line that does not fit: the reason on standard error, the usage after it.
int refuse(std::string_view reason) {
    lscore::note(reason);
    print_usage();
    return 1;
}

int run_lssample(std::span<const std::string_view> args) {
    if (lscore::asks_for_help(args)) {
        print_usage();
        return 0;
    }
    if (args.empty() || args[0].empty())
        return refuse("no file named");
    // Arguments at this index or beyond are not options. A file name starting with "-" therefore
    // passes the next check only when the count is 0.
    const std::size_t options = lscore::option_count(args); // a "--" ends them
    if (options > 0 && args[0].starts_with("-"))
        return refuse("the file comes first, then the options");
    lssample::SampleStyle style;
    // The whole-number options, with both bounds included. Each pointer leads into style, so an
    // accepted number lands there directly, and an option given twice keeps its last value.
    const struct {
        std::string_view name;
        int low, high;
        int* value;
    } numbers[] = {{"--width", 1, static_cast<int>(lscore::MAX_ROW_DOTS), &style.width},
                   {"--height", 1, 255, &style.height},
                   {"--thickness", 1, static_cast<int>(lscore::MAX_ROW_DOTS), &style.thickness},
                   {"--spacing", 0, lscore::MAX_CANONICAL_SPACING, &style.spacing},
                   {"--dot-height", 1, 255, &style.dot_height},
                   {"--records", 2, static_cast<int>(lscore::MAX_RECORDS), &style.record_count}};
    // Options come in pairs after the file: in `f --width 8`, i is 1 for the name and i + 1 is 2
    // for the value. Each `continue` below relies on the step of 2.
    for (std::size_t i = 1; i < args.size(); i += 2) {
        std::string_view option = args[i];
        if (i >= options)
            return refuse(std::string(option) + " comes after \"--\", which ends the options");
        if (!option.starts_with("--"))
            return refuse(std::string(option) +
                          " is not an option: name one file (quote patterns), then options");
        if (i + 1 >= args.size())
            return refuse(std::string(option) + " needs a value");
        std::string_view value = args[i + 1];
        const std::string given = std::string(option) + " " + std::string(value);
        if (option == "--form") {
            if (value == "KWS")
                style.form = lscore::LettersetForm::kws;
            else if (value == "KWs")
                style.form = lscore::LettersetForm::kws_short;
            else if (value == "KWV")
                style.form = lscore::LettersetForm::kwv;
            else
                return refuse(given + ": the forms are KWS, KWs and KWV");
            continue;
        }
        // Takes a fraction, so it cannot go through the table of whole numbers. from_chars also
        // accepts "inf" and "nan", and a NaN would slip past the range comparison because that is
        // false for it; isfinite stops both.
        if (option == "--slant") {
            double slant = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), slant);
            if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(slant) ||
                std::fabs(slant) > MAX_SLANT_WIDTHS)
                return refuse(given + ": give a number from -" + std::to_string(MAX_SLANT_WIDTHS) +
                              " to " + std::to_string(MAX_SLANT_WIDTHS) + ", such as 0.2");
            style.slant = slant;
            continue;
        }
        const auto* field = std::find_if(std::begin(numbers), std::end(numbers),
                                         [&](const auto& f) { return f.name == option; });
        if (field == std::end(numbers))
            return refuse(std::string(option) + ": no such option");
        // Parsed into a local first, so a number out of range never reaches style.
        int number = 0;
        if (!parse_int(value, number) || number < field->low || number > field->high)
            return refuse(given + ": give a number from " + std::to_string(field->low) + " to " +
                          std::to_string(field->high));
        *field->value = number;
    }
    // Runs once all the options have passed. An empty result is the sign of failure, and nothing
    // has been written by then, so a refusal leaves the named file alone.
    std::vector<std::uint8_t> file = lssample::make_sample_letterset(style);
    if (file.empty())
        return refuse("the records start past 65535, beyond the KWs form: give --form KWS");
    const std::array<lscore::OutputBlock, 1> blocks = {lscore::OutputBlock(file)};
    // The command line was fine if this fails, so it ends with status 1 but without the usage
    // text. The "Wrote" line is printed only after success.
    if (!lscore::write_letterset_file(std::string(args[0]), blocks))
        return 1;
    lscore::print_line("Wrote " + std::string(args[0]) + " (" + std::to_string(file.size()) +
                       " bytes)");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return lscore::program_main("lssample", argc, argv, run_lssample);
}
