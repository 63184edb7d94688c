// SPDX-License-Identifier: GPL-2.0-or-later
// The frame every program runs in: its name for diagnostics, the DOS banner, --help,
// --version, the options each program declares and the one rule for all others, the end of
// a run whose standard output was lost, and the memory that ran out.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lscore {

// The project's version, one number for every program (set in CMake).
inline constexpr std::string_view VERSION = LS_VERSION;

// The lines of the parts one after the other, as one array the frame can print.
template <std::size_t... N>
[[nodiscard]] constexpr auto joined_lines(const std::string_view (&... parts)[N]) {
    std::array<std::string_view, (N + ...)> all{};
    auto at = all.begin();
    ((at = std::copy(std::begin(parts), std::end(parts), at)), ...);
    return all;
}

// The options every program takes, as the help of each lists them.
inline constexpr std::string_view FRAME_OPTIONS_HELP[] = {
#ifdef _WIN32
    "  -h, --help   this help (also /?)",
#else
    "  -h, --help   this help (on Windows also /?)",
#endif
    "  --version    the version",
    "  --           ends the options: the arguments after it are names",
};
// The same rows in the column of a help whose own options are wider (lssign's).
inline constexpr std::string_view FRAME_OPTIONS_HELP_WIDE[] = {
#ifdef _WIN32
    "  -h, --help        this help (also /?)",
#else
    "  -h, --help        this help (on Windows also /?)",
#endif
    "  --version         the version",
    "  --                ends the options: the arguments after it are names",
};

inline constexpr std::string_view OPTIONS_TITLE[] = {"Options:"};
// The help of a program whose usage names all its own options.
inline constexpr auto FRAME_HELP = joined_lines(OPTIONS_TITLE, FRAME_OPTIONS_HELP);

// An option a program takes besides --help, -h and --version.
struct OptionSpec {
    std::string_view name;  // "--png"
    std::string_view value; // what its value is ("the name of the sheet"); empty: it takes none
};

// An option as given, its value taken from the argument after it.
struct GivenOption {
    std::string_view name;
    std::string_view value;
    std::size_t names_before = 0; // how many names came before it on the command line
};

// The arguments after the program's name: the names (every argument that is no option,
// and all after a "--") and the options, each in the order given.
struct CommandLine {
    std::vector<std::string_view> names;
    std::vector<GivenOption> options;

    // The last one of that name, which overrides those before it; nullptr when none.
    [[nodiscard]] const GivenOption* last(std::string_view option) const;
};

using ProgramBody = int (*)(const CommandLine& line);

struct Program {
    std::string_view name;
    // The banner's first line, printed before anything else as the DOS program did; the
    // programs without a DOS ancestor have none.
    std::string_view title;
    // The DOS program's text, or the usage of a program without one; printed by --help.
    std::span<const std::string_view> usage;
    // What --help prints after the usage: the synopsis of today and the options. Where the
    // manual is comes after it, for every program.
    std::span<const std::string_view> help;
    std::span<const OptionSpec> options;
    ProgramBody body;
};

// What the command line asks for before the program's own work.
enum class Request { run, help, version, refused };

struct ParsedCommandLine {
    Request request = Request::run;
    CommandLine line;
    std::string refusal; // the reason, when refused
};

// Sorts the arguments into names and options. Any word of two or more characters that
// starts with '-' is an option, before a "--": one the program did not declare is refused,
// never taken for a file name ("-" alone is a name, as on every POSIX system). --version
// wins over --help, and both over a refusal, wherever they stand; "/?" is help where
// `slash_question_is_help` (Windows).
[[nodiscard]] ParsedCommandLine parse_command_line(std::span<const std::string_view> args,
                                                   std::span<const OptionSpec> options,
                                                   bool slash_question_is_help);

// Runs the program on the arguments after its name and returns the exit status: 0 when the
// run is complete, 1 when it stopped early or refused. A standard output that could not
// be written makes any run a failure.
[[nodiscard]] int program_main(const Program& program, int argc, char** argv);

// The running program's usage on standard output, or one line each on standard error.
void print_usage();
void print_usage_on_errors();

// A command line that does not fit: the reason on standard error, with the way to the
// usage. Returns the exit status, 1.
int refuse_command_line(std::string_view reason);

} // namespace lscore
