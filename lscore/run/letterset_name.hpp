// SPDX-License-Identifier: GPL-2.0-or-later
// How a program turns a name on its command line into the path of the file it reads or writes.
#pragma once

#include <string>
#include <string_view>

namespace lscore {

// The name with '\' taken as '/': both separate folders, on every system alike. The path of
// a file to write, and where every name of a file to read starts.
[[nodiscard]] std::string host_path(std::string_view name);

// host_path; when no file has exactly that name, the one file whose name differs from it
// only in letter case is meant.
[[nodiscard]] std::string resolve_input_name(std::string_view argument);

// The name with ".kv" added when it holds no '.' anywhere (a '.' in a folder name counts
// too, as it did on DOS): the name every program gives a letterset named without one.
[[nodiscard]] std::string with_letterset_extension(std::string_view name);

// resolve_input_name of the argument with_letterset_extension.
[[nodiscard]] std::string resolve_letterset_name(std::string_view argument);

// Whether the path names no file but two or more files differ from it only in letter case,
// so that none of them is meant more than another.
[[nodiscard]] bool has_case_twins(const std::string& path);

} // namespace lscore
