#include "conversion_tool.hpp"

#include "lscore/run/batch_run.hpp"
#include "lscore/run/jobs_option.hpp"
#include "lscore/run/messages.hpp"

#include <memory>

namespace lsoldstyle {

namespace {

constexpr std::string_view USAGE[] = {"Enter names of input and output files on command line"};

constexpr std::string_view HELP[] = {
    "",
    "Usage: lsoldstyle INPUT [OUTPUT]",
    "Writes each new-style letterset that INPUT names in the old style of version",
    "2, under the name that OUTPUT makes of its name; with INPUT alone, in place. A",
    "letterset the old style cannot hold is written in the \"KWV\" form instead.",
    "INPUT and OUTPUT are names or patterns: '*' stands for the rest of a name or",
    "of an extension, '?' for one character, and INPUT gets .kv when it has no '.'.",
    "In OUTPUT they stand for the input's characters at their place; a folder keeps",
    "the names. Quote patterns, or the shell expands them before the program sees",
    "them, as in",
    "  lsoldstyle '*.kv' '*.v2'",
    "Options:",
    "  --jobs N     how many lettersets to work on at once (default: one for each",
    "               processor); the output is the same for any N",
    "  -h, --help   this help (on Windows also /?)",
    "  --version    the version",
    "  --           ends the options: the arguments after it are names",
};

int run(const lscore::CommandLine& line) {
    const lscore::JobsChoice jobs = lscore::choose_workers(line);
    if (!jobs.fault.empty())
        return lscore::refuse_command_line(jobs.fault);
    return run_lsoldstyle(line.names, jobs.workers);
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
