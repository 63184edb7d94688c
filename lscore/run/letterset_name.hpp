// How a program that works on one letterset turns its argument into the file's path.
#pragma once

#include <string>
#include <string_view>

namespace lscore {

// The name with ".kv" added when it holds no '.' anywhere (a '.' in a folder name counts
// too, as it did on DOS): the name every program gives a letterset named without one.
[[nodiscard]] std::string with_letterset_extension(std::string_view name);

// The argument with '\' taken as '/', and with_letterset_extension. When no file has exactly
// that name, the one file whose name differs from it only in letter case is meant.
[[nodiscard]] std::string resolve_letterset_name(std::string_view argument);

// Whether the path names no file but two or more files differ from it only in letter case,
// so that none of them is meant more than another.
[[nodiscard]] bool has_case_twins(const std::string& path);

} // namespace lscore
