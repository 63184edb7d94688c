/*
 * Turns a DOS-style argument into a host path: "FONTS\ROMAN" becomes "FONTS/ROMAN.kv", or the one
 * file matching it in other case.
 */
#include "letterset_name.hpp"

#include "host_file.hpp"

#include <algorithm>

namespace lscore {

std::string resolve_letterset_name(std::string_view argument) {
    std::string name(argument);
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.find('.') == std::string::npos)
        name += ".kv";
    return find_file_ignoring_case(name).value_or(name);
}

} // namespace lscore
