// SPDX-License-Identifier: GPL-2.0-or-later
// Batch file naming: an input pattern becomes the list of files to work on, and an output
// pattern gives each of them its output name by DOS '?' and '*' rules.
//
// Arguments take '\' and '/' alike as separators; the paths built here use '/'. A drive
// prefix ("C:") is kept; it names a drive on Windows and nothing on POSIX.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lscore {

// The four parts of a DOS path. The directory ends in a separator unless it is empty (the
// current directory); the extension starts with its '.' unless it is empty.
struct DosPath {
    std::string drive;
    std::string directory;
    std::string name;
    std::string extension;
};

// Names and extensions keep the length the host gives them: the name is the final
// component up to its last '.', the extension the rest. Separators in the directory come
// back as '/'.
[[nodiscard]] DosPath split_path(std::string_view path);
// Adds a separator after a directory that lacks one; nothing is added for an empty one.
[[nodiscard]] std::string merge_path(const DosPath& parts);

// True when the argument names an existing directory: it holds no '.' anywhere, its final
// component no wildcard, and it has no drive prefix where the host has no drives.
[[nodiscard]] bool is_directory_name(std::string_view argument);

struct FileBatch {
    std::string input_drive;
    std::string input_directory;
    std::vector<std::string> names; // as the host lists them, sorted by their bytes
};

enum class [[nodiscard]] BatchStatus : std::uint8_t{
    ok, out_of_memory, no_files_found,
    ambiguous_name, // a plain name that two files have in different letter case
};

// Expands the input argument (a file name, a directory or a wildcard pattern, ".kv" when
// it has no '.') into the matching ordinary files. On failure the batch is empty.
BatchStatus expand_input_pattern(std::string_view argument, FileBatch& batch);

struct OutputPattern {
    std::string drive;
    std::string directory;
    std::string name_pattern;
    std::string extension_pattern;
};

[[nodiscard]] OutputPattern prepare_output_pattern(std::string_view argument);

// One part of an output name: walks the pattern and the input part position by position,
// a character at a time (a UTF-8 sequence, or a byte that is none, kept as it is). '?'
// takes the input's character there (or ends the part when the input has ended), '*'
// takes the rest of the input and ends the part, anything else is copied.
[[nodiscard]] std::string make_output_name(std::string_view pattern, std::string_view input_part);

// The path of the k-th file of the batch; empty when there is no such file.
[[nodiscard]] std::string batch_input_path(const FileBatch& batch, std::size_t k);
// The output path for a name of the batch's table.
[[nodiscard]] std::string batch_output_path(const OutputPattern& pattern,
                                            std::string_view entry_name);
// The output path for the k-th file of the batch. One that differs from that file's path
// only in letter case is that file, as it was on DOS, unless a file or folder of the
// output's own spelling exists and is another one.
[[nodiscard]] std::string batch_output_path(const OutputPattern& pattern, const FileBatch& batch,
                                            std::size_t k);

// Whether a file name matches a pattern's name and extension parts, ignoring letter case.
// '*' stands for any run of characters within its part, '?' for one character (as
// make_output_name counts them), and '?'s at
// the end of a part may match nothing. A name without extension, or a pattern without
// one, counts as having the extension ".".
[[nodiscard]] bool matches_dos_pattern(std::string_view pattern_name, std::string_view pattern_ext,
                                       std::string_view file_name);

} // namespace lscore
