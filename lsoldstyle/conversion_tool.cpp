#include "conversion_tool.hpp"

#include "lscore/run/batch_help.hpp"
#include "lscore/run/batch_run.hpp"
#include "lscore/run/jobs_option.hpp"
#include "lscore/work/messages.hpp"

#include <memory>

namespace lsoldstyle {

namespace {

constexpr std::string_view USAGE[] = {"Enter names of input and output files on command line"};

constexpr std::string_view SYNOPSIS[] = {
    "",
    "Usage: lsoldstyle INPUT [OUTPUT]",
    "Writes each new-style letterset that INPUT names in the old style of version",
    "2, under the name that OUTPUT makes of its name; with INPUT alone, in place. A",
    "letterset the old style cannot hold is written in the \"KWV\" form instead.",
};
constexpr std::string_view EXAMPLE[] = {
    "  lsoldstyle '*.kv' '*.v2'",
};
constexpr auto HELP = lscore::joined_lines(SYNOPSIS, lscore::BATCH_PATTERNS_HELP, EXAMPLE,
                                           lscore::BATCH_OPTIONS_HELP);

int run(const lscore::CommandLine& line) {
    return lscore::run_with_workers(line, run_lsoldstyle);
}

constexpr lscore::OptionSpec OPTIONS[] = {lscore::JOBS_OPTION};

} // namespace

const lscore::Program PROGRAM = {
    "lsoldstyle", "Change new style KARVELO lettersets to old style", USAGE, HELP, OPTIONS, run};

int run_lsoldstyle(std::span<const std::string_view> args, std::size_t workers) {
    auto make_work = []() -> lscore::FileWork {
        return [rows = std::vector<std::uint8_t>()](lscore::LettersetImage image) mutable {
            if (rows.empty())
                rows.assign(ROW_BUFFER_SIZE, 0);
            lscore::FileResult result;
            auto converted = std::make_shared<Conversion>();
            if (convert_letterset(image, rows, *converted) == ConvertStatus::rows_too_long) {
                result.failure = lscore::Failure{lscore::Problem::rows_too_long, {}, {}, {}};
                return result;
            }
            image = {}; // the input's memory goes before the output is written
            if (converted->old_style) {
                // In one write, as the DOS programs wrote it; the file is already built.
                result.writer = [converted](lscore::ReplacementFile& file) {
                    return file.write(converted->old_file);
                };
            } else {
                result.printed = std::string(lscore::msg::cannot_use_v2) + "\n" +
                                 converted->kwv.progress + " \n";
                result.remark = converted->kwv_reason + ": written in the \"KWV\" form";
                result.blocks.push_back(std::move(converted->kwv.header));
                result.blocks.push_back(std::move(converted->kwv.body));
            }
            return result;
        };
    };
    return lscore::run_batch(make_work, args, workers);
}

} // namespace lsoldstyle
