#include "resize_tool.hpp"

#include "lscore/run/program.hpp"

int main(int argc, char** argv) {
    return lscore::program_main("lsresize", argc, argv, lsresize::run_lsresize);
}
