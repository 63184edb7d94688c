#include "resize_tool.hpp"

#include "lscore/host/console.hpp"
#include "lscore/run/batch_run.hpp"

#include <string>

namespace lsresize {

using lscore::LettersetImage;

Mode mode_from_arguments(std::span<const std::string_view> args) {
    for (std::size_t i = 2; i < args.size(); ++i)
        if (!args[i].empty() && (args[i][0] == 'R' || args[i][0] == 'r'))
            return Mode::reduce;
    return Mode::enlarge;
}

namespace {

constexpr std::string_view USAGE[] = {
    "Enter names of input and output files on command line",
    "Follow names by E to enlarge (default)",
    "Follow names by R to reduce",
};

} // namespace

int run_lsresize(std::span<const std::string_view> args) {
    const Mode mode = mode_from_arguments(args);
    RunBuffers buffers;
    lscore::BatchProgram program{"Resize new style KARVELO fonts", USAGE, {}};
    program.work = [mode, &buffers](LettersetImage image) {
        if (buffers.decode.empty())
            buffers = make_run_buffers();
        lscore::FileResult result;
        ResizedLetterset resized;
        if (resize_letterset(image, mode, buffers, resized) == ResizeStatus::too_big) {
            result.failure =
                lscore::Failure{lscore::Problem::too_big, {}, {}, too_big_reason(image, mode)};
            return result;
        }
        image = {}; // the input's memory goes before the output is written
        lscore::print_text(resized.progress);
        lscore::print_line(" ");
        result.blocks.push_back(std::move(resized.header));
        result.blocks.push_back(std::move(resized.body));
        return result;
    };
    return lscore::run_batch(program, args);
}

} // namespace lsresize
