// SPDX-License-Identifier: GPL-2.0-or-later
// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lstest {

struct TempDir {
    std::string path;

    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] std::string file(const std::string& name) const { return path + "/" + name; }
};

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);
[[nodiscard]] std::vector<std::uint8_t> read_file(const std::string& path);
[[nodiscard]] bool file_exists(const std::string& path);
// Marks the file read-only for everyone: no write bit on POSIX, the read-only attribute on
// Windows.
void make_read_only(const std::string& path);
// Names in the folder, sorted, hidden ones included.
[[nodiscard]] std::vector<std::string> list_names(const std::string& dir);

} // namespace lstest
