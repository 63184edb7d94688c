// SPDX-License-Identifier: GPL-2.0-or-later
#include "temp_dir.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace lstest {

namespace fs = std::filesystem;

namespace {

// Paths are UTF-8 in the tests as in the programs; Windows would take a plain string in its
// ANSI code page.
fs::path host_path(const std::string& path) {
#ifdef _WIN32
    return fs::path(std::u8string(path.begin(), path.end()));
#else
    return fs::path(path);
#endif
}

std::string utf8_of(const fs::path& path) {
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

} // namespace

TempDir::TempDir() {
    // One generator serves every TempDir in the process. The clock is mixed into the seed so that
    // suites running side by side draw different names even where random_device repeats itself.
    static std::mt19937_64 random(
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("lstest." + std::to_string(random() % 1000000000));
        std::error_code error;
        // create_directory returns false for a folder that already exists, so making it also
        // proves that the name was free. Other errors count as a failed try too and lead to the
        // throw after 100 of them.
        if (fs::create_directory(candidate, error)) {
            path = utf8_of(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
    // The overload with an error code does not throw for file system errors, which would end the
    // program if it left a destructor.
    std::error_code ignored;
    fs::remove_all(host_path(path), ignored);
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(host_path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in(host_path(path), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // istreambuf_iterator takes the bytes as they are, blanks and line ends included; an empty
    // file gives an empty vector.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool file_exists(const std::string& path) {
    // Symbolic links are followed, so a link whose target is gone counts as missing.
    return fs::exists(host_path(path));
}

void make_read_only(const std::string& path) {
    // std::filesystem sets the read-only attribute on Windows for a path without write bits.
    fs::permissions(host_path(path),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

std::vector<std::string> list_names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(host_path(dir)))
        names.push_back(utf8_of(entry.path().filename()));
    // The directory iterator promises no order. Sorting goes by character code, so "B" comes
    // before "a".
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace lstest
