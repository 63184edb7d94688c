// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/run/batch_naming.hpp"

#include "lscore/format/utf8_sequence.hpp"
#include "lscore/host/dos_text.hpp"
#include "lscore/host/host_file.hpp"
#include "lscore/run/letterset_name.hpp"

#include <algorithm>
#include <new>
#include <optional>

namespace lscore {

namespace {

constexpr std::string_view ANY_EXTENSION = ".*";
constexpr std::string_view ANY_NAME = "*";
// How a name without extension, or a pattern without one, is matched.
constexpr std::string_view NO_EXTENSION = ".";

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool has_wildcard(std::string_view text) {
    return text.find_first_of("*?") != text.npos;
}

// A separator is added to a directory argument only when it lacks one, so that "FONTS/"
// does not become "FONTS//", and never to a bare drive: "C:" is the current folder of
// drive C, "C:/" its root.
void add_separator(std::string& path) {
    const bool bare_drive = path.size() == 2 && names_dos_drive(path);
    if (!bare_drive && (path.empty() || !is_separator(path.back())))
        path += '/';
}

struct NameAndExtension {
    std::string_view name;
    std::string_view extension;
};

// A name from a directory listing holds no separator, so only its last '.' counts.
NameAndExtension split_file_name(std::string_view file_name) {
    std::size_t dot = file_name.rfind('.');
    if (dot == file_name.npos)
        return {file_name, {}};
    return {file_name.substr(0, dot), file_name.substr(dot)};
}

// Whether the pattern's character, `length` bytes, is the text's one: ASCII letters in
// either case, any other character byte for byte.
bool same_character(std::string_view pattern, std::string_view text, std::size_t length) {
    if (length != character_length(text))
        return false;
    if (length == 1)
        return to_upper_ascii(pattern[0]) == to_upper_ascii(text[0]);
    return pattern.substr(0, length) == text.substr(0, length);
}

// Walks text and pattern together a character at a time (a UTF-8 sequence, or a byte that
// is none); on a mismatch the last '*' takes one character more. Trying the earliest fit
// first is enough, since a '*' can always take what a later fit would have left over. Once
// the text has ended, '?'s may match nothing.
bool matches_part(std::string_view pattern, std::string_view text) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = pattern.npos;
    std::size_t star_text = 0;
    while (t < text.size()) {
        const std::size_t step = character_length(pattern.substr(std::min(p, pattern.size())));
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_text = t;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || same_character(pattern.substr(p), text.substr(t), step))) {
            p += step;
            t += character_length(text.substr(t));
        } else if (star != pattern.npos) {
            p = star + 1;
            star_text += character_length(text.substr(star_text));
            t = star_text;
        } else {
            return false;
        }
    }
    return pattern.find_first_not_of("*?", p) == pattern.npos;
}

// The names of the ordinary files that the pattern's name and extension select.
BatchStatus find_matching_files(const DosPath& pattern, std::vector<std::string>& found) {
    // Where no drive letter names anything, searching the current directory instead would
    // work on files the user did not mean.
    if (!pattern.drive.empty() && !host_has_drives())
        return BatchStatus::no_files_found;
    std::optional<std::vector<std::string>> listed =
        list_directory_files(pattern.drive + pattern.directory);
    if (!listed)
        return BatchStatus::no_files_found;
    if (has_wildcard(pattern.name) || has_wildcard(pattern.extension)) {
        for (std::string& name : *listed)
            if (matches_dos_pattern(pattern.name, pattern.extension, name))
                found.push_back(std::move(name));
        return found.empty() ? BatchStatus::no_files_found : BatchStatus::ok;
    }
    // A plain name means one file: the exact one, else its only variant in letter case.
    std::string wanted = pattern.name + pattern.extension;
    if (std::binary_search(listed->begin(), listed->end(), wanted)) {
        found.push_back(std::move(wanted));
        return BatchStatus::ok;
    }
    for (std::string& name : *listed)
        if (equal_ignoring_case(name, wanted))
            found.push_back(std::move(name));
    if (found.size() > 1) {
        found.clear(); // none of them is meant more than another
        return BatchStatus::ambiguous_name;
    }
    return found.empty() ? BatchStatus::no_files_found : BatchStatus::ok;
}

// Whether an output spelt like the input but for letter case is the input: each folder and
// the file of the output's spelling either does not exist or is the input's own.
bool names_input_in_other_case(const std::string& output, const std::string& input) {
    if (output == input)
        return true;
    if (!equal_ignoring_case(output, input))
        return false;
    for (std::size_t end = 0; end != std::string::npos;) {
        end = output.find('/', end + 1);
        std::string spelt = output.substr(0, end);
        std::string own = input.substr(0, end);
        if (spelt == own || spelt.empty())
            continue;
        if (path_exists(spelt) && !is_same_file(spelt, own))
            return false;
    }
    return true;
}

} // namespace

DosPath split_path(std::string_view path) {
    DosPath parts;
    if (names_dos_drive(path)) {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    std::size_t separator = path.find_last_of("\\/");
    std::string_view file_name = path;
    if (separator != path.npos) {
        parts.directory = host_path(path.substr(0, separator + 1));
        file_name = path.substr(separator + 1);
    }
    NameAndExtension split = split_file_name(file_name);
    parts.name = split.name;
    parts.extension = split.extension;
    return parts;
}

std::string merge_path(const DosPath& parts) {
    std::string path = parts.drive;
    if (!parts.directory.empty()) {
        path += host_path(parts.directory);
        add_separator(path);
    }
    path += parts.name;
    path += parts.extension;
    return path;
}

bool is_directory_name(std::string_view argument) {
    if (argument.find('.') != argument.npos)
        return false;
    DosPath parts = split_path(argument);
    if (has_wildcard(parts.name))
        return false;
    if (!parts.drive.empty() && !host_has_drives())
        return false;
    return is_existing_directory(host_path(argument));
}

BatchStatus expand_input_pattern(std::string_view argument, FileBatch& batch) {
    batch = FileBatch{};
    try {
        std::string pattern(argument);
        if (is_directory_name(pattern))
            add_separator(pattern);
        DosPath parts = split_path(pattern);
        if (parts.name.empty()) {
            parts.name = std::string(ANY_NAME);
            pattern = merge_path(parts);
        }
        pattern = with_letterset_extension(pattern);
        parts = split_path(pattern);
        std::vector<std::string> names;
        if (BatchStatus status = find_matching_files(parts, names); status != BatchStatus::ok)
            return status;
        names.shrink_to_fit();
        batch.input_drive = std::move(parts.drive);
        batch.input_directory = std::move(parts.directory);
        batch.names = std::move(names);
    } catch (const std::bad_alloc&) {
        batch = FileBatch{};
        return BatchStatus::out_of_memory;
    }
    return BatchStatus::ok;
}

OutputPattern prepare_output_pattern(std::string_view argument) {
    std::string pattern(argument);
    if (is_directory_name(pattern))
        add_separator(pattern);
    if (pattern.find('.') == pattern.npos)
        pattern += ANY_EXTENSION;
    DosPath parts = split_path(pattern);
    if (parts.name.empty())
        parts.name = std::string(ANY_NAME);
    return {std::move(parts.drive), std::move(parts.directory), std::move(parts.name),
            std::move(parts.extension)};
}

std::string make_output_name(std::string_view pattern, std::string_view input_part) {
    std::string output;
    std::size_t in = 0; // where the input's character at this position starts
    for (std::size_t p = 0; p < pattern.size();) {
        const std::size_t step = character_length(pattern.substr(p));
        const std::size_t taken = character_length(input_part.substr(in));
        if (pattern[p] == '?') {
            if (taken == 0)
                break;
            output += input_part.substr(in, taken);
        } else if (pattern[p] == '*') {
            output += input_part.substr(in);
            break;
        } else {
            output += pattern.substr(p, step);
        }
        p += step;
        in += taken;
    }
    return output;
}

std::string batch_input_path(const FileBatch& batch, std::size_t k) {
    if (k >= batch.names.size())
        return {};
    return merge_path({batch.input_drive, batch.input_directory, batch.names[k], {}});
}

std::string batch_output_path(const OutputPattern& pattern, std::string_view entry_name) {
    NameAndExtension input = split_file_name(entry_name);
    std::string extension = make_output_name(pattern.extension_pattern, input.extension);
    // DOS took "FONT." and "FONT" for one file; here they are two. A '.' that stands only
    // before a wildcard with nothing to take is dropped, so that "*.*" rewrites a file
    // without extension under its own name.
    if (input.extension.empty() && extension == NO_EXTENSION &&
        has_wildcard(pattern.extension_pattern))
        extension.clear();
    return merge_path({pattern.drive, pattern.directory,
                       make_output_name(pattern.name_pattern, input.name), std::move(extension)});
}

std::string batch_output_path(const OutputPattern& pattern, const FileBatch& batch, std::size_t k) {
    if (k >= batch.names.size())
        return {};
    std::string output = batch_output_path(pattern, batch.names[k]);
    std::string input = batch_input_path(batch, k);
    // On DOS "FONT.KV" was the file "font.kv": an output that names the input but for letter
    // case is the input, so that '*.KV' rewrites every letterset in place. Here another file
    // or folder may have that spelling, and then the output is that one.
    return names_input_in_other_case(output, input) ? input : output;
}

bool matches_dos_pattern(std::string_view pattern_name, std::string_view pattern_ext,
                         std::string_view file_name) {
    NameAndExtension file = split_file_name(file_name);
    if (pattern_ext.empty())
        pattern_ext = NO_EXTENSION;
    if (file.extension.empty())
        file.extension = NO_EXTENSION;
    return matches_part(pattern_name, file.name) && matches_part(pattern_ext, file.extension);
}

} // namespace lscore
