// SPDX-License-Identifier: GPL-2.0-or-later
// lsfont: lettersets from the fonts of today, and BDF fonts from lettersets.
#include "font_tool.hpp"

int main(int argc, char** argv) {
    return lscore::program_main(lsfont::PROGRAM, argc, argv);
}
