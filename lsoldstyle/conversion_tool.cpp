#include "conversion_tool.hpp"

#include "lscore/host/console.hpp"
#include "lscore/run/batch_run.hpp"
#include "lscore/run/messages.hpp"

#include <memory>

namespace lsoldstyle {

namespace {

constexpr std::string_view USAGE[] = {"Enter names of input and output files on command line"};

} // namespace

int run_lsoldstyle(std::span<const std::string_view> args) {
    std::vector<std::uint8_t> rows;
    lscore::BatchProgram program{"Change new style KARVELO lettersets to old style", USAGE, {}};
    program.work = [&rows](lscore::LettersetImage image) {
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
            lscore::print_line(lscore::msg::cannot_use_v2);
            lscore::print_text(converted->kwv.progress);
            lscore::print_line(" ");
            result.blocks.push_back(std::move(converted->kwv.header));
            result.blocks.push_back(std::move(converted->kwv.body));
        }
        return result;
    };
    return lscore::run_batch(program, args);
}

} // namespace lsoldstyle
