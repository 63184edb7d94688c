// SPDX-License-Identifier: GPL-2.0-or-later
#include "resize_tool.hpp"

// Passes the command line to the shared runner, whose result becomes the exit status.
int main(int argc, char** argv) {
    return lscore::program_main(lsresize::PROGRAM, argc, argv);
}
