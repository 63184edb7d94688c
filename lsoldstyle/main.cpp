#include "conversion_tool.hpp"

#include "lscore/run/program.hpp"

int main(int argc, char** argv) {
    return lscore::program_main("lsoldstyle", argc, argv, lsoldstyle::run_lsoldstyle);
}
