// SPDX-License-Identifier: GPL-2.0-or-later
// What the programs need from the host's file system, behind one small interface with one
// implementation for each host, split by job: files and folders (host_file_*.cpp), the
// replacement (replacement_*.cpp) and the clean-up (cleanup_*.cpp). Paths are UTF-8 here;
// each implementation turns them into what its system takes.
#pragma once

#include "lscore/host/dos_text.hpp"
#include "lscore/host/host_result.hpp"
#include "lscore/host/replacement_protocol.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lscore {

// An open file of the host, in a word that means something only to its implementation
// (a descriptor on POSIX, a HANDLE on Windows); -1 is no file on both.
struct FileHandle {
    std::intptr_t value = -1;

    [[nodiscard]] bool is_open() const { return value != -1; }
};

enum class [[nodiscard]] ReadStatus : std::uint8_t{ok, failed, out_of_memory};

// One state of one file: which file it is, its length and when its content last changed.
// A program that reads a file, waits, then writes it compares two stamps to learn whether
// another program replaced or rewrote the file meanwhile. Two stamps of a file are equal
// only if it is the same file with the same length, modification time and (POSIX) status
// change time, which no program can set back; a rewrite that keeps the length within one
// tick of the file system's clock goes unseen.
struct FileStamp {
    std::uint64_t volume = 0;          // POSIX: st_dev; Windows: the volume serial number
    std::uint64_t file_id = 0;         // POSIX: st_ino; Windows: the file index (low 64 bits)
    std::uint64_t file_id_high = 0;    // POSIX: 0; Windows: the high 64 bits of a 128-bit id
    std::uint64_t size = 0;            // bytes
    std::int64_t modified_seconds = 0; // since 1970-01-01 00:00 UTC
    std::uint32_t modified_nanoseconds = 0;
    std::int64_t changed_seconds = 0; // POSIX: st_ctim; Windows: 0, the last-write time serves
    std::uint32_t changed_nanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// A file open for reading; closed when it goes out of scope.
struct InputFile {
    FileHandle handle;
    // The file's stamp as opening it found it, where the host learns it then anyway (POSIX);
    // stamp() and read_all() use it in place of asking the host again. nullopt elsewhere.
    std::optional<FileStamp> opened;

    InputFile() = default;
    explicit InputFile(FileHandle h) : handle(h) {}
    InputFile(InputFile&& other) noexcept : handle(other.handle), opened(other.opened) {
        other.handle = {};
    }
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Reads up to buffer.size() bytes; returns the count read: short at the end of the file,
    // or where a read failed, whose reason it then carries.
    [[nodiscard]] HostOutcome<std::size_t> read(std::span<std::uint8_t> buffer);
    // Reads the file from its first byte, at most limit bytes, into bytes.
    [[nodiscard]] HostOutcome<ReadStatus> read_all(std::vector<std::uint8_t>& bytes,
                                                   std::uint64_t limit);
    // The stamp of the open file itself (not of whatever its name names now). Taken before
    // reading, any change made while or after the bytes are read makes it differ from a
    // later stamp. None, with the reason, when the host cannot tell.
    [[nodiscard]] HostResult<FileStamp> stamp() const;
};

[[nodiscard]] HostResult<InputFile> open_input_file(const std::string& path);

// The stamp of the file a path names now, links followed. None, with the reason, when there
// is none or it cannot be examined.
[[nodiscard]] HostResult<FileStamp> stamp_of_file(const std::string& path);

enum class [[nodiscard]] CommitStatus : std::uint8_t{
    done,
    write_failed,   // the sync or the close reported an error: the data may not be there
    cannot_replace, // the file is complete but could not be put in the target's place
    changed,        // the target is no longer the file of the stamp given: it stays as it is
};

// What the successor of a replaced file keeps of it, in the host's terms: mode, owner and
// group on POSIX; on Windows its attributes, in mode.
struct KeptFileFacts {
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};

// A folder held open for the outputs written into it, so that each is written where it was
// checked, whatever is renamed or linked there meanwhile; closed with its last user.
struct OutputFolder {
    FileHandle handle;
    std::string path;  // as it was named, ending in its separator; "" for the current folder
    FileStamp stamp{}; // which folder it is

    OutputFolder() = default;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    ~OutputFolder();
};

// An output resolved once, when the outputs are checked: the folder it goes into and its
// final name there, links at the name followed to their end. Nothing resolves the path
// again: the replacement is made, checked and renamed relative to the folder's handle.
struct OutputPlace {
    std::shared_ptr<const OutputFolder> folder; // null when the output cannot be resolved
    std::string name;                           // the final name in the folder
    std::string path;                           // the output as it was named, for messages
    // What stood at the name then (a file this user may write), or nullopt when nothing did.
    std::optional<FileStamp> existing;
    HostError error{}; // why it cannot be resolved, when folder is null
};

// Resolves each target as create_replacement_file below describes; targets in one folder
// share its handle. A target that cannot be resolved keeps its reason for the moment it is
// written, so that the run reports it in its place.
[[nodiscard]] std::vector<OutputPlace> resolve_outputs(std::span<const std::string> targets);

enum class FolderSync : std::uint8_t {
    now,   // the folder is synced after the rename
    later, // the caller syncs it, once for many files (sync_folder)
};

// A new file that replaces its target only when committed; removed if never committed.
// It lives as a hidden temporary file in the target's folder, with a name of the shape of
// replacement_protocol.hpp, and is held locked for as long as it is open, so that a later
// run can tell a left-over one from one that a running program still writes. While one
// lives, a signal whose default action ends the program (POSIX: every one of them, the
// real-time ones too, except SIGKILL and SIGSTOP and those already ignored or handled; on
// Windows Ctrl+C, Ctrl+Break and a closed console) removes it before the program ends as
// that signal ends it, with a core where the signal writes one.
struct ReplacementFile {
    FileHandle handle;
    std::shared_ptr<const OutputFolder> folder;
    std::string temp_name;   // in the folder
    std::string target_name; // in the folder
    std::string temp_path;   // the folder's path and temp_name, for messages and tests
    std::string target_path; // the folder's path and target_name
    // The file that stood at the target's name when it was resolved; nullopt when none did,
    // and then none may stand there when the file is renamed.
    std::optional<FileStamp> replaced;
    bool replaces_existing = false;
    KeptFileFacts kept;
    // Set by commit when the new file could keep neither the owner nor the group of the
    // one it replaced (POSIX), so that the group's members may have lost their access.
    bool group_lost = false;
    bool synced = false;
    HostError sync_error{}; // why sync() failed, for the thread that commits

    ReplacementFile() = default;
    ReplacementFile(ReplacementFile&& other) noexcept;
    // Discards this one's temporary file first.
    ReplacementFile& operator=(ReplacementFile&& other) noexcept;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    // Done when every byte was written.
    HostStatus write(std::span<const std::uint8_t> bytes);
    // The pieces one after the other, in as few calls to the host as it allows.
    HostStatus write(std::span<const std::span<const std::uint8_t>> pieces);
    // Gives the file the target's owner, group and mode (or, new, the mode a new file gets),
    // as far as the file system allows: one that refuses them (FAT) still gets the file,
    // with the mode it can hold; where the owner cannot be kept the group still is, if this
    // user is one of it. Then syncs the file, so that after a power loss the name holds the
    // old file or the whole new one. May run on another thread than the one that made the
    // file, while that one leaves the file alone; the reason is kept in sync_error too, for
    // the commit.
    HostStatus sync();
    // Syncs the file unless sync() did. Then compares the name with what stood there when it
    // was resolved (and, when `unchanged` is given, with that stamp of the file as read): a
    // name that another file, link or folder took meanwhile, or that is gone, is left as it
    // is, and the result is `changed`. Last it puts the file in the target's place in one
    // step while still holding it locked, where nothing stood, only if nothing stands there
    // now, and closes it. On failure the temporary file is removed and the target is as it
    // was.
    HostOutcome<CommitStatus> commit(const std::optional<FileStamp>& unchanged = std::nullopt,
                                     FolderSync folder_sync = FolderSync::now);
    // Closes and removes the temporary file; the target stays as it was.
    void discard();
};

// Syncs the folder itself, so that the names renamed into it last through a power loss.
void sync_folder(const OutputFolder& folder);

// For tests only, which set it in their own process: called with the target's path just
// before a commit compares the target with what it expects there, the last moment at which
// another program can change the target before the check.
using BeforeStampCheckHook = void (*)(const std::string& target);
void set_before_stamp_check_hook(BeforeStampCheckHook hook);

// Creates the temporary file for an output resolved earlier, in the folder held for it.
// None, with the reason, when it could not be resolved or the file cannot be created.
// The first call for a folder first removes the temporary files left there by runs that
// were killed outright: those of this user that are at least STALE_TEMP_FILE_SECONDS old
// and that no one holds locked (on Windows: that no one has open). Never any other file.
[[nodiscard]] HostResult<ReplacementFile> create_replacement_file(const OutputPlace& place);
// Resolves target and creates its temporary file in the folder of the file it leads to: a
// symbolic link at target is followed, so that the file it names is replaced (or, where it
// names none, created) and the link stays. None, with the reason, when the file cannot be
// created, when a link cannot be followed to its end (as in a folder too
// deep for the host's path length), or when target exists and is not a file (EISDIR,
// ENODEV) or is one this user may not write (EACCES; see may_write_file).
[[nodiscard]] HostResult<ReplacementFile> create_replacement_file(const std::string& target);

// Whether this user may write the existing file at path: the host grants it write access
// (permission bits, ACLs, a read-only mount), and the file is not marked read-only for
// everyone (POSIX: no write bit at all; Windows: the read-only attribute). The second test
// keeps a user whom the system lets write anything, such as root, from replacing a file
// made read-only, as DOS refused one. Failed, with EACCES or the system's reason, when not
// or when the file cannot be examined.
HostStatus may_write_file(const std::string& path);

// Overwrites bytes of an existing file in place at the given offset, without truncating
// it, but only while the file is the one read earlier: through one open of the file it
// checks that the file's stamp equals `read` and that its first expected_start.size()
// bytes are expected_start, then writes. cannot_open when the file cannot be opened for
// writing or may not be written (see may_write_file); changed, with nothing written, when
// the stamp or those bytes differ; short_write when the write or the close failed.
enum class [[nodiscard]] PatchStatus : std::uint8_t{done, cannot_open, short_write, changed};
HostOutcome<PatchStatus> patch_file_bytes(const std::string& path, const FileStamp& read,
                                          std::span<const std::uint8_t> expected_start,
                                          std::uint64_t offset,
                                          std::span<const std::uint8_t> bytes);

// The name a path leads to through symbolic links: the path itself when it names no link,
// else the name the last link of the chain names, whether anything has that name or not.
// None, with the reason, when a link cannot be read or the chain does not end. (Windows:
// the path itself.)
[[nodiscard]] HostResult<std::string> path_through_links(const std::string& path);

// A whole file read or written at once, for files of another kind than a letterset (a font,
// a picture). `reason` is the system's, taken where the step failed.
enum class [[nodiscard]] WholeFileStatus : std::uint8_t{
    done,          cannot_open, cannot_read, out_of_memory,
    too_large, // longer than the limit
    cannot_create,
    cannot_write, // a write, the sync or putting the file in place failed
};
// The file's bytes, when it holds no more than limit of them.
[[nodiscard]] WholeFileStatus read_whole_file(const std::string& path, std::uint64_t limit,
                                              std::vector<std::uint8_t>& bytes, HostError& reason);
// The bytes as the complete new content of path, written beside it and put in its place
// when complete (see ReplacementFile), so that a failure leaves what was there untouched.
[[nodiscard]] WholeFileStatus
write_whole_file(const std::string& path, std::span<const std::uint8_t> bytes, HostError& reason);

[[nodiscard]] bool is_existing_directory(const std::string& path);
// Whether anything (a file, a folder, a link) has this name.
[[nodiscard]] bool path_exists(const std::string& path);
// Whether the path names a device rather than a file: /dev/null and the like on POSIX (a
// link to one too), NUL, CON and the other names the system keeps for devices on Windows,
// with any extension, whether or not a file of that name is on the disk.
[[nodiscard]] bool is_device(const std::string& path);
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

// Whether this host has drives (see names_dos_drive). Where it has none (POSIX), a path with one is
// neither opened, created nor searched.
[[nodiscard]] bool host_has_drives();

// Directory part of a path, up to and including its last '/'; "" when there is none.
[[nodiscard]] std::string directory_of(const std::string& path);

} // namespace lscore
