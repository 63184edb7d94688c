#include "old_style_branch.hpp"

#include "lscore/console.hpp"
#include "lscore/messages.hpp"

namespace lsspacing {

int run_old_style_branch(const std::string&, std::span<const std::uint8_t>,
                         const SpacingArguments&) {
    // Old-style lettersets are not read yet: anything without a new-style magic is refused.
    lscore::print_line(lscore::msg::incorrect_format);
    return 1;
}

} // namespace lsspacing
