// SPDX-License-Identifier: GPL-2.0-or-later
// The parts of replacing a file that are the same on every host: the shape of the
// temporary names, when a left-over one is stale, and the order of the steps. Each host's
// replacement (replacement_posix.cpp, replacement_win32.cpp) follows it with its own calls.
//
// The steps of a replacement, in this order:
//   1. the target's links are resolved (a link that cannot be followed is refused), its
//      folder is held, and an existing target is checked to be a file this user may write:
//      once, when the outputs are checked, so that no path is resolved twice;
//   2. the folder's stale temporary files are removed, once a run;
//   3. a temporary file of the shape below is created in the target's folder and held so
//      that no other run takes it for a stale one;
//   4. the content is written;
//   5. the target's mode, owner and group are given to it as far as the host allows, and it
//      is synced, whether it replaces a file or is new;
//   6. the name is compared with what stood there at step 1, and when the caller gave the
//      stamp of the target as it read it, that stamp too, last, so that only the rename
//      itself is left for another program to change the target unseen;
//   7. the temporary file takes the target's name in one step (where none stood, only if
//      none stands there now); the folder is synced after.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lscore {

struct FileStamp;

// A temporary name is TEMP_FILE_PREFIX, TEMP_NAME_LETTERS letters of TEMP_NAME_ALPHABET
// and TEMP_FILE_SUFFIX: a shape no person gives a file, so a cleaning run never takes a
// user's own file for one of ours. Lower case letters and digits only, so that the name
// is one name on hosts that ignore case.
inline constexpr std::string_view TEMP_FILE_PREFIX = ".lstmp~";
inline constexpr std::string_view TEMP_FILE_SUFFIX = "~";
inline constexpr std::string_view TEMP_NAME_ALPHABET = "0123456789abcdefghijklmnopqrstuv";
inline constexpr std::size_t TEMP_NAME_LETTERS = 16;

// A temporary name from 80 random bits: the low 64 in `low`, 16 more in `high`.
[[nodiscard]] std::string make_temp_file_name(std::uint64_t low, std::uint64_t high);
// Whether a name in a folder has the shape make_temp_file_name gives.
[[nodiscard]] bool is_temp_file_name(std::string_view name);

// A temporary file nobody holds is left over only when it is at least this old: a program
// may hold its file only a moment after creating it.
inline constexpr int STALE_TEMP_FILE_SECONDS = 10;
// Whether a temporary file last written at `written` is stale at `now` (seconds on one
// clock). One written in the future, by a clock set back, is not.
[[nodiscard]] bool is_stale_temp_file(std::int64_t written, std::int64_t now);

// Step 6 begins here: runs the test hook of host_file.hpp, when one is set.
void at_the_last_moment(const std::string& target);

} // namespace lscore
