// What the programs need from the host's file system, behind one small interface with one
// implementation for each host: host_file_posix.cpp and host_file_win32.cpp. Paths are
// UTF-8 here; each implementation turns them into what its system takes.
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
// POSIX, GetLastError on Windows). Every host function that fails records one; 0 when the reason is
// not the system's (a folder where a file was wanted has its own code, see below).
struct HostError {
    int code = 0;
};
[[nodiscard]] HostError last_host_error();
// The system's text for the error, such as "Permission denied".
[[nodiscard]] std::string describe_host_error(HostError error);

// An open file of the host, in a word that means something only to its implementation
// (a descriptor on POSIX, a HANDLE on Windows); -1 is no file on both.
struct FileHandle {
    std::intptr_t value = -1;

    [[nodiscard]] bool is_open() const { return value != -1; }
};

enum class [[nodiscard]] ReadStatus : std::uint8_t{ok, failed, out_of_memory};

// A file open for reading; closed when it goes out of scope.
struct InputFile {
    FileHandle handle;

    InputFile() = default;
    explicit InputFile(FileHandle h) : handle(h) {}
    InputFile(InputFile&& other) noexcept : handle(other.handle) { other.handle = {}; }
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

// What the successor of a replaced file keeps of it, in the host's terms: mode, owner and
// group on POSIX; on Windows the system itself carries the attributes over.
struct KeptFileFacts {
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};

// A new file that replaces its target only when committed; removed if never committed.
struct ReplacementFile {
    FileHandle handle;
    std::string temp_path;
    std::string target_path;
    bool replaces_existing = false;
    KeptFileFacts kept;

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

// Creates a temporary file in the target's directory. A target the user may not write (on
// Windows: one with the read-only attribute) is refused.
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
// links followed, no names starting with '.', on Windows none with the hidden or system
// attribute, as DOS listed them. Sorted by their bytes, since the host keeps
// no order of its own. nullopt when the directory cannot be read.
[[nodiscard]] std::optional<std::vector<std::string>>
list_directory_files(const std::string& directory);

// DOS names ignore letter case. When no file has exactly the name of the path's last
// component, the single file of that directory whose name differs from it only in case
// takes its place. nullopt when there is none, or more than one. (Windows ignores case
// itself, so there the file is found or not.)
[[nodiscard]] std::optional<std::string> find_file_ignoring_case(const std::string& path);

// A DOS drive ("C:") starts the path.
[[nodiscard]] bool names_dos_drive(std::string_view path);
// Whether this host has drives. Where it has none (POSIX), a path with one is neither
// opened, created nor searched.
[[nodiscard]] bool host_has_drives();

// Directory part of a path, up to and including its last '/'; "" when there is none.
[[nodiscard]] std::string directory_of(const std::string& path);

} // namespace lscore
