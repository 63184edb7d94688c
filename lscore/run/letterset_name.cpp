// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/run/letterset_name.hpp"

#include "lscore/host/dos_text.hpp"
#include "lscore/host/host_file.hpp"

#include <algorithm>

namespace lscore {

std::string with_letterset_extension(std::string_view name) {
    std::string path(name);
    if (path.find('.') == std::string::npos)
        path += ".kv";
    return path;
}

std::string host_path(std::string_view name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string resolve_input_name(std::string_view argument) {
    std::string path = host_path(argument);
    // With no match the path stays as typed, so a later failure names what the user gave.
    return find_file_ignoring_case(path).value_or(path);
}

std::string resolve_letterset_name(std::string_view argument) {
    // The extension comes first, so that "roman" is looked up as "roman.kv", in whatever case.
    return resolve_input_name(with_letterset_extension(argument));
}

bool has_case_twins(const std::string& path) {
    if (path_exists(path))
        return false;
    const std::string directory = directory_of(path);
    // Needs directory_of to return the leading part of path, separator included; otherwise wanted
    // would start with '/' and match no name.
    const std::string wanted = path.substr(directory.size());
    std::optional<std::vector<std::string>> names = list_directory_files(directory);
    if (!names)
        return false;
    // A single match is no twin: that file can be meant without doubt.
    return std::count_if(names->begin(), names->end(), [&](const std::string& name) {
               return equal_ignoring_case(name, wanted);
           }) > 1;
}

} // namespace lscore
