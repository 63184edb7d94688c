/*
 * Gives a program its common frame: the name is set first, the arguments are gathered, then either
 * the version is printed or the body runs, and standard output is finished last. The body's status
 * is the exit status unless memory runs out or output is lost.
 */
#include "program.hpp"

#include "console.hpp"
#include "messages.hpp"
#include "report.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace lscore {

bool asks_for_help(std::span<const std::string_view> args) {
    return std::any_of(args.begin(), args.end(),
                       [](std::string_view arg) { return arg == "--help" || arg == "-h"; });
}

int program_main(std::string_view name, int argc, char** argv, ProgramBody body) {
    set_program_name(name);
    int status = 1;
    try {
        const std::vector<std::string> words = program_arguments(argc, argv);
        // These views point into words, which must therefore outlive the call of body.
        std::vector<std::string_view> args(words.begin(), words.end());
        if (std::find(args.begin(), args.end(), "--version") != args.end()) {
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
    // Runs after a caught bad_alloc too; lost output turns even a status of 0 into 1.
    if (int lost = finish_output(); lost != 0) {
        note(std::string("standard output: ") + std::strerror(lost));
        status = 1;
    }
    return status;
}

} // namespace lscore
