/*
 * Hands the arguments to run_lsbdf as views into words, which must outlive the call.
 */
#include "bdf_tool.hpp"

#include "lscore/console.hpp"

#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> words = lscore::program_arguments(argc, argv);
    std::vector<std::string_view> args(words.begin(), words.end());
    return lsbdf::run_lsbdf(args);
}
