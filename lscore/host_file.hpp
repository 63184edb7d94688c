// What the programs need from the host's file system, behind one small interface so that
// another system's implementation can sit beside the POSIX one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lscore {

// The system's reason why the last host call failed, in the host's own terms (errno on
// POSIX). Every host function that fails records one; 0 when the reason is not the
// system's (a folder where a file was wanted has its own code, see below).
struct HostError {
    int code = 0;
};
[[nodiscard]] HostError last_host_error();
// The system's text for the error, such as "Permission denied".
[[nodiscard]] std::string describe_host_error(HostError error);

enum class [[nodiscard]] ReadStatus : std::uint8_t{ok, failed, out_of_memory};

// A file open for reading; closed when it goes out of scope.
struct InputFile {
    int handle = -1;

    InputFile() = default;
    explicit InputFile(int h) : handle(h) {}
    InputFile(InputFile&& other) noexcept : handle(other.handle) { other.handle = -1; }
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Reads up to buffer.size() bytes; returns the count read (short at end of file).
    [[nodiscard]] std::size_t read(std::span<std::uint8_t> buffer);
    // Reads the file from its first byte, at most limit bytes, into bytes.
    [[nodiscard]] ReadStatus read_all(std::vector<std::uint8_t>& bytes, std::uint64_t limit);
};

[[nodiscard]] std::optional<InputFile> open_input_file(const std::string& path);

enum class [[nodiscard]] CommitStatus : std::uint8_t{
    done,
    write_failed,   // the sync or the close reported an error: the data may not be there
    cannot_replace, // the file is complete but could not be put in the target's place
};

// A new file that replaces its target only when committed; removed if never committed.
struct ReplacementFile {
    int handle = -1;
    std::string temp_path;
    std::string target_path;
    bool replaces_existing = false;
    unsigned target_mode = 0;
    unsigned target_owner = 0;
    unsigned target_group = 0;

    ReplacementFile() = default;
    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&&) = delete;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    // True when every byte was written.
    [[nodiscard]] bool write(std::span<const std::uint8_t> bytes);
    // Gives the file its final mode, syncs it when it replaces a file, closes it and
    // renames it over the target. On failure the temporary file is removed.
    [[nodiscard]] CommitStatus commit();
    // Closes and removes the temporary file; the target stays as it was.
    void discard();
};

// Creates a temporary file in the target's directory.
[[nodiscard]] std::optional<ReplacementFile> create_replacement_file(const std::string& target);

// Overwrites the start of an existing file in place, without truncating it.
enum class [[nodiscard]] PatchStatus : std::uint8_t{done, cannot_open, short_write};
[[nodiscard]] PatchStatus patch_file_start(const std::string& path,
                                           std::span<const std::uint8_t> bytes);

[[nodiscard]] bool is_existing_directory(const std::string& path);
// Whether anything (a file, a folder, a link) has this name.
[[nodiscard]] bool path_exists(const std::string& path);
// Whether the two paths name one file or folder: the same name spelt in other letter case
// on a file system that ignores case, or a link and what it names.
[[nodiscard]] bool is_same_file(const std::string& a, const std::string& b);

// The names of the ordinary files in a directory ("" is the current one): regular files,
// links followed, no names starting with '.'. Sorted by their bytes, since the host keeps
// no order of its own. nullopt when the directory cannot be read.
[[nodiscard]] std::optional<std::vector<std::string>>
list_directory_files(const std::string& directory);

// DOS names ignore letter case. When no file has exactly the name of the path's last
// component, the single file of that directory whose name differs from it only in case
// takes its place. nullopt when there is none, or more than one.
[[nodiscard]] std::optional<std::string> find_file_ignoring_case(const std::string& path);

// A DOS drive ("C:") starts the path. It names nothing on this host, so such a path is
// neither opened nor created.
[[nodiscard]] bool names_dos_drive(std::string_view path);

// Directory part of a path, up to and including its last '/'; "" when there is none.
[[nodiscard]] std::string directory_of(const std::string& path);

} // namespace lscore
