// lsview: shows a letterset of any form, in the terminal or as a PNG sheet.
#include "view_tool.hpp"

#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    return lsview::run_lsview(args);
}
