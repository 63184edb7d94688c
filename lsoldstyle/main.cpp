// SPDX-License-Identifier: GPL-2.0-or-later
#include "conversion_tool.hpp"

// Runs PROGRAM on the arguments; its result is the exit status.
int main(int argc, char** argv) {
    return lscore::program_main(lsoldstyle::PROGRAM, argc, argv);
}
