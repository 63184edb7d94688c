#include "resize_tool.hpp"

#include "lscore/console.hpp"
#include "lscore/messages.hpp"

#include <new>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> words = lscore::program_arguments(argc, argv);
        std::vector<std::string_view> args(words.begin(), words.end());
        return lsresize::run_lsresize(args);
    } catch (const std::bad_alloc&) {
        // The buffers of a run are few and large; without them there is nothing to do.
        lscore::print_line(lscore::msg::out_of_memory);
        return 1;
    }
}
