#include "spacing_tool.hpp"

#include "lscore/run/program.hpp"

int main(int argc, char** argv) {
    return lscore::program_main("lsspacing", argc, argv, lsspacing::run_lsspacing);
}
