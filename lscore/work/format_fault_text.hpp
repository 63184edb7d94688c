// SPDX-License-Identifier: GPL-2.0-or-later
// The words for what is wrong with a file that does not load as a letterset. They need
// nothing but the format's verdict, so a page in the browser says them as the programs do.
#pragma once

#include "lscore/format/letterset.hpp"

#include <string>
#include <string_view>

namespace lscore {

// The one-line reason for a load that failed with incorrect_format, naming the program.
[[nodiscard]] std::string describe_format_fault(const LoadResult& result, std::string_view program);

} // namespace lscore
