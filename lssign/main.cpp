// SPDX-License-Identifier: GPL-2.0-or-later
// lssign: sets a line of text in a letterset and writes it for a cutter, a plotter or a
// design program.
#include "sign_tool.hpp"

int main(int argc, char** argv) {
    return lscore::program_main(lssign::PROGRAM, argc, argv);
}
