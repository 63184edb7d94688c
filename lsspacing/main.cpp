// SPDX-License-Identifier: GPL-2.0-or-later
#include "spacing_tool.hpp"

// The shared program_main does the work; its result is the exit status.
int main(int argc, char** argv) {
    return lscore::program_main(lsspacing::PROGRAM, argc, argv);
}
