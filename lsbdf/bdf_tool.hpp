// The lsbdf program: exchanging lettersets with BDF fonts.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace lsbdf {

// Text larger than this is no BDF font of a letterset's 100 characters.
inline constexpr std::uint64_t MAX_BDF_FILE_BYTES = 64u << 20;

// The whole run; returns the exit status.
[[nodiscard]] int run_lsbdf(std::span<const std::string_view> args);

} // namespace lsbdf
