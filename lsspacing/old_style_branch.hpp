// lsspacing on a file that is not a new-style letterset: an old-style letterset, whose
// character spacing and dot height live in header bytes 6 and 7.
#pragma once

#include "spacing_tool.hpp"

#include "lscore/host/host_file.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace lsspacing {

// Rewrites header bytes 6 and 7 of the file in place, only while the file is still the one
// read (the stamp) and starts with raw_header. Prints its message and returns false when
// the file cannot be opened, changed, or took fewer bytes.
[[nodiscard]] bool patch_old_style_header(const std::string& name,
                                          const std::optional<lscore::FileStamp>& read,
                                          const OldStyleHeader& raw_header, int spacing,
                                          std::uint8_t dot_height, std::uint8_t band_count);

// Returns the exit status.
[[nodiscard]] int run_old_style_branch(const std::string& name,
                                       std::span<const std::uint8_t> file_bytes,
                                       const std::optional<lscore::FileStamp>& read,
                                       const SpacingArguments& given);

} // namespace lsspacing
