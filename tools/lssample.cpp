// lssample: writes a sample letterset drawn by the project itself, for trying the tools,
// for the benchmarks and for the fuzzers' seeds.
#include "sample_font.hpp"

#include "lscore/console.hpp"
#include "lscore/output_writer.hpp"
#include "lscore/program.hpp"
#include "lscore/report.hpp"

#include <array>
#include <charconv>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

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
    if (args[0].starts_with("-"))
        return refuse("the file comes first, then the options");
    lssample::SampleStyle style;
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return refuse(std::string(args[i]) + " needs a value");
        std::string_view option = args[i], value = args[i + 1];
        int number = 0;
        bool ok = true;
        if (option == "--form") {
            if (value == "KWS")
                style.form = lscore::LettersetForm::kws;
            else if (value == "KWs")
                style.form = lscore::LettersetForm::kws_short;
            else if (value == "KWV")
                style.form = lscore::LettersetForm::kwv;
            else
                ok = false;
        } else if (option == "--slant") {
            try {
                style.slant = std::stod(std::string(value));
            } catch (...) {
                ok = false;
            }
        } else if (parse_int(value, number)) {
            if (option == "--width" && number >= 1 &&
                number <= static_cast<int>(lscore::MAX_ROW_DOTS))
                style.width = number;
            else if (option == "--height" && number >= 1 && number <= 255)
                style.height = number;
            else if (option == "--thickness" && number >= 1)
                style.thickness = number;
            else if (option == "--spacing" && number >= 0 && number <= 1015)
                style.spacing = number;
            else if (option == "--dot-height" && number >= 1 && number <= 255)
                style.dot_height = number;
            else if (option == "--records" && number >= 2 && number <= 100)
                style.record_count = number;
            else
                ok = false;
        } else {
            ok = false;
        }
        if (!ok)
            return refuse(std::string(option) + " " + std::string(value) +
                          ": not an option with a value it takes");
    }
    std::vector<std::uint8_t> file = lssample::make_sample_letterset(style);
    if (file.empty())
        return refuse("the records start past 65535, beyond the KWs form: give --form KWS");
    const std::array<lscore::OutputBlock, 1> blocks = {lscore::OutputBlock(file)};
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
