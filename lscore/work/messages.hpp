// SPDX-License-Identifier: GPL-2.0-or-later
// The fixed texts the programs print. Users and their scripts know them letter for
// letter, so they live here once.
#pragma once

#include <string_view>

namespace lscore::msg {

inline constexpr std::string_view cannot_open_input = "Cannot open input file";
inline constexpr std::string_view incorrect_format = "Incorrect letterset format";
inline constexpr std::string_view out_of_memory = "Out of memory";
inline constexpr std::string_view cannot_open_output = "Cannot open output file";
inline constexpr std::string_view disk_full = "Disk Full!";
inline constexpr std::string_view try_again = "Try again (Y/N) ?";
inline constexpr std::string_view write_error = "Write error";
inline constexpr std::string_view no_files_found = "No files found";
inline constexpr std::string_view too_big = "Magnification too big for letterset";
inline constexpr std::string_view cannot_use_v2 = "Cannot use with KARVELO version 2";

// Second banner line of every program.
inline constexpr std::string_view maker_notice =
    "Lettersets tools " LS_VERSION " - free software, no warranty";

} // namespace lscore::msg
