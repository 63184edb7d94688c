// SPDX-License-Identifier: GPL-2.0-or-later
// lsview: shows a letterset of any form, in the terminal or as a PNG sheet.
#include "view_tool.hpp"

int main(int argc, char** argv) {
    return lscore::program_main(lsview::PROGRAM, argc, argv);
}
