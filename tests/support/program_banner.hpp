// SPDX-License-Identifier: GPL-2.0-or-later
// What the DOS-style programs print first: their title, the notice with this build's version,
// and a line of one blank. The version is the build's own, so no test repeats it.
#pragma once

#include <string>
#include <string_view>

namespace lstest {

[[nodiscard]] inline std::string program_banner(std::string_view title) {
    return std::string(title) + "\nLettersets tools " LS_VERSION
                                " - free software, no warranty\n \n";
}

} // namespace lstest
