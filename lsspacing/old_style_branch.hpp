// lsspacing on a file that is not a new-style letterset.
#pragma once

#include "spacing_tool.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace lsspacing {

// Returns the exit status.
[[nodiscard]] int run_old_style_branch(const std::string& name,
                                       std::span<const std::uint8_t> file_bytes,
                                       const SpacingArguments& given);

} // namespace lsspacing
