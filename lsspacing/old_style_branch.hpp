// lsspacing on a file that is not a new-style letterset: an old-style letterset, whose
// character spacing and dot height live in header bytes 6 and 7.
#pragma once

#include "spacing_tool.hpp"

#include "lscore/format/old_style.hpp"
#include "lscore/host/host_file.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace lsspacing {

using OldStyleHeader = std::array<std::uint8_t, lscore::OLD_STYLE_HEADER_SIZE>;

// How far down character i reaches into the bottom band of its cell: 8 for a dot in the
// cell's bottom row, 1 for one only in the top row of that band, 0 for an empty band.
// Column bytes outside the bitmap hold no dot.
[[nodiscard]] std::uint8_t glyph_bottom_reach(std::span<const std::uint8_t> bitmap,
                                              std::uint8_t cell_width, std::uint16_t cell_size,
                                              std::size_t i);

// What the dialogue works with, all formed modulo 256 as the application does.
struct OldStyleValues {
    std::uint8_t spacing = 0;
    std::uint8_t dot_height = 0;
    std::uint8_t minimum_dot_height = 0;
    std::uint8_t band_count = 0;
    OldStyleHeader raw_header{}; // the file's first bytes, still scrambled
};

// The current values of an old-style letterset from the file's bytes; nullopt when it is
// not one.
[[nodiscard]] std::optional<OldStyleValues>
old_style_values(std::span<const std::uint8_t> file_bytes);

// The raw header with new spacing and dot height in bytes 6 and 7; bytes 0 to 5 as read.
[[nodiscard]] OldStyleHeader patched_old_style_header(const OldStyleHeader& raw_header, int spacing,
                                                      std::uint8_t dot_height,
                                                      std::uint8_t band_count);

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
