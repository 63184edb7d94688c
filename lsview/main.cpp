// lsview: shows a letterset of any form, in the terminal or as a PNG sheet.
#include "view_tool.hpp"

#include "lscore/run/program.hpp"

int main(int argc, char** argv) {
    return lscore::program_main("lsview", argc, argv, lsview::run_lsview);
}
