// lsfont: lettersets from the fonts of today, and BDF fonts from lettersets.
#include "font_tool.hpp"

#include "lscore/run/program.hpp"

int main(int argc, char** argv) {
    return lscore::program_main("lsfont", argc, argv, lsfont::run_lsfont);
}
