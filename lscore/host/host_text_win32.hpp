// SPDX-License-Identifier: GPL-2.0-or-later
// UTF-8 inside the programs, UTF-16 at the Windows calls: the two conversions and the form
// of a path the wide calls take at any length, for the Windows implementations of the host
// layer only.
#pragma once

#include <string>
#include <string_view>
#include <windows.h>

namespace lscore {

// Bytes that are no UTF-8 become U+FFFD, which names no file.
[[nodiscard]] inline std::wstring widen(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

[[nodiscard]] inline std::string narrow(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// The absolute form of a path, as the system itself makes it for every call: relative to the
// current folder (of the path's drive, for "C:NAME"), '/' turned into '\\', "." and ".."
// resolved, trailing dots and spaces of a name dropped. The path as given when the system
// cannot make one.
[[nodiscard]] inline std::wstring absolute_path(const std::wstring& path) {
    if (path.empty())
        return path;
    std::wstring full(MAX_PATH, L'\0');
    // Twice at most: the first answer may be the length it needs; a longer one after that
    // (the current folder changed meanwhile) is given up on.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length =
            ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return path;
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.assign(length, L'\0');
    }
    return path;
}

// Below this length a path works on every Windows as it is: MAX_PATH counts the final NUL,
// and the path of a folder is held to 12 characters less.
inline constexpr std::size_t SHORT_PATH_LIMIT = MAX_PATH - 12;

// "\\?\" and "\\.\" start paths that name a device or are in the extended form already.
[[nodiscard]] inline bool is_device_path(const std::wstring& path) {
    auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    return path.size() >= 4 && separator(path[0]) && separator(path[1]) &&
           (path[2] == L'?' || path[2] == L'.') && separator(path[3]);
}

// The "\\?\" form of an absolute path, which the system takes up to 32767 characters long
// without a manifest or a setting, but resolves nothing in: no '/', ".", ".." or relative
// part may be left in it.
[[nodiscard]] inline std::wstring extended_form(const std::wstring& full) {
    if (is_device_path(full))
        return full;
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        return L"\\\\?\\" + full;
    if (full.size() >= 2 && full[0] == L'\\' && full[1] == L'\\') // \\server\share\...
        return L"\\\\?\\UNC\\" + full.substr(2);
    return full;
}

// The path a wide call gets for one of the programs' paths: the path as the user gave it
// while it is short, so that nothing changes where nothing has to; a long one in the
// extended form of its absolute path, as the system would have resolved it. A relative
// path counts as long when it is long together with the current folder.
[[nodiscard]] inline std::wstring system_path(std::string_view utf8) {
    std::wstring path = widen(utf8);
    if (is_device_path(path))
        return path; // the user's own, to the letter
    const std::wstring full = absolute_path(path);
    return full.size() < SHORT_PATH_LIMIT ? path : extended_form(full);
}

// The absolute form of a path for a call that takes no other (wine's ReplaceFileW), in the
// extended form when it is long.
[[nodiscard]] inline std::wstring absolute_system_path(std::string_view utf8) {
    std::wstring path = widen(utf8);
    if (is_device_path(path))
        return path;
    std::wstring full = absolute_path(path);
    return full.size() < SHORT_PATH_LIMIT ? full : extended_form(full);
}

} // namespace lscore
