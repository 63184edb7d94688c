// The frame every program runs in: its name for diagnostics, --version, the end of a run
// whose standard output was lost, and the memory that ran out.
#pragma once

#include <span>
#include <string_view>

namespace lscore {

// The project's version, one number for every program (set in CMake).
inline constexpr std::string_view VERSION = LS_VERSION;

using ProgramBody = int (*)(std::span<const std::string_view> args);

// Runs body on the arguments after the program's name and returns the exit status: 0 when
// the run is complete, 1 when it stopped early or refused. "--version" as any
// argument prints the name and version instead. A standard output that could not be
// written makes any run a failure.
[[nodiscard]] int program_main(std::string_view name, int argc, char** argv, ProgramBody body);

// How many leading arguments may be options: all of them, or those before the "--" that
// ended them (program_main takes the "--" itself away).
[[nodiscard]] std::size_t option_count(std::span<const std::string_view> args);

// Whether an argument asks for the usage: "--help" or "-h". No letterset pattern or value
// starts with a '-', so the words are taken wherever they stand before a "--".
[[nodiscard]] bool asks_for_help(std::span<const std::string_view> args);

} // namespace lscore
