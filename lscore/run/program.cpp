#include "lscore/run/program.hpp"

#include "lscore/host/console.hpp"
#include "lscore/run/messages.hpp"
#include "lscore/run/report.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace lscore {

namespace {

// How many leading arguments may be options: those before a "--", which ends them.
std::size_t option_words = static_cast<std::size_t>(-1);

} // namespace

std::size_t option_count(std::span<const std::string_view> args) {
    return std::min(option_words, args.size());
}

bool asks_for_help(std::span<const std::string_view> args) {
    const auto options = args.first(option_count(args));
    return std::any_of(options.begin(), options.end(),
                       [](std::string_view arg) { return arg == "--help" || arg == "-h"; });
}

int program_main(std::string_view name, int argc, char** argv, ProgramBody body) {
    set_program_name(name);
    int status = 1;
    try {
        const std::vector<std::string> words = program_arguments(argc, argv);
        std::vector<std::string_view> args(words.begin(), words.end());
        // "--" ends the options, as everywhere on POSIX, and is no name itself.
        if (auto end = std::find(args.begin(), args.end(), "--"); end != args.end()) {
            option_words = static_cast<std::size_t>(end - args.begin());
            args.erase(end);
        }
        const auto options = std::span(args).first(option_count(args));
        if (std::find(options.begin(), options.end(), "--version") != options.end()) {
            print_line(std::string(name) + " " + std::string(VERSION));
            status = 0;
        } else {
            status = body(args);
        }
    } catch (const std::bad_alloc&) {
        // The buffers of a run are few and large; without them there is nothing to do.
        report({Problem::out_of_memory, {}, {}, {}});
        status = 1;
    }
    if (int lost = finish_output(); lost != 0) {
        note(std::string("standard output: ") + std::strerror(lost));
        status = 1;
    }
    return status;
}

} // namespace lscore
