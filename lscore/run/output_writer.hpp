// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a finished letterset, with the question after a short write.
#pragma once

#include "lscore/host/host_file.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lscore {

// Bytes written to the file unchanged; the memory stays the caller's.
using OutputBlock = std::span<const std::uint8_t>;

inline constexpr std::size_t WRITE_PIECE_SIZE = 32000;
// Tries again after "Disk Full!" in a row for one file, after which the run ends as if the
// answer had been N.
inline constexpr int MAX_DISK_FULL_RETRIES = 10;

// Writes the whole file content to the open file; failed, with the reason, when a write
// fell short.
using ContentWriter = std::function<HostStatus(ReplacementFile&)>;

// What a program writes that may replace an existing file of the same kind.
enum class OutputKind : std::uint8_t {
    letterset,
    bdf_font,
    png_picture,
    svg_drawing,
    dxf_drawing,
    hpgl_plot,
    outline_font,
};

// Why an output name given on the command line names no file to write: empty, or a folder.
// nullopt when it may name one.
[[nodiscard]] std::optional<std::string> output_name_problem(std::string_view name);

// What an existing file at `output` holds when that is something else than a file of `kind`
// ("a PNG picture", "a file of another kind"), which writing would destroy; nullopt when
// there is none, it is empty, it is of that kind (a damaged letterset counts as one), or it
// cannot be read, where writing it says why.
[[nodiscard]] std::optional<std::string> other_content(const std::string& output, OutputKind kind);

// Why a program must not write to output: it is one of the inputs, or an existing file that
// holds something else than a file of `kind` (a font, a picture, a letterset, any other
// file), which it would destroy; `force` lets the second go. A damaged letterset counts as
// a letterset; a file of fewer than 8 bytes, too short to be any of these, may be replaced.
// nullopt when the output may be written.
[[nodiscard]] std::optional<std::string> refusal_to_replace(const std::string& output,
                                                            std::span<const std::string> inputs,
                                                            OutputKind kind, bool force);

// Asks "Try again (Y/N) ?"; false after 'N', 'n' or the end of standard input.
[[nodiscard]] bool ask_try_again();
// How many times the question has been answered in this run. A batch reads again what it
// read before an answer: the user may have deleted or changed files to free the space.
[[nodiscard]] std::size_t try_again_answers();

// Writes the blocks, in order, as the complete new content of path. After a short write
// it says "Disk Full!" and asks whether to try again. The file at path is replaced only by
// a complete copy, synced, so a failure or a power loss leaves what was there untouched.
// With `read`, the stamp of the file at path when its content was read, a file another
// program changed meanwhile is left as it is, checked at the last moment before it is
// replaced. False when the run has to end: the output cannot be created, was changed
// meanwhile, or the user gave up. A file that could not keep the group of the one it
// replaced is named on standard error.
[[nodiscard]] bool write_letterset_file(const std::string& path,
                                        std::span<const OutputBlock> blocks,
                                        const std::optional<FileStamp>& read = std::nullopt);

// The same in steps, for a batch that writes several files ahead and syncs them together:
// the output resolved when the batch was checked (host_file.hpp), its temporary file made
// and written first, then, once synced or not, put in place with the question where a
// write or the sync fell short.
struct PreparedOutput {
    std::optional<ReplacementFile> file; // nullopt: it could not be created, for `reason`
    bool written = false;                // every byte
    HostError reason{};                  // why it could not be created or written
};
[[nodiscard]] PreparedOutput prepare_letterset_file(const OutputPlace& place,
                                                    const ContentWriter& writer);
[[nodiscard]] bool place_letterset_file(const OutputPlace& place, PreparedOutput& prepared,
                                        const ContentWriter& writer,
                                        const std::optional<FileStamp>& read,
                                        FolderSync folder_sync);
[[nodiscard]] bool write_letterset_file(const OutputPlace& place, const ContentWriter& writer,
                                        const std::optional<FileStamp>& read,
                                        FolderSync folder_sync);
// What writes the blocks, in the pieces the application wrote.
[[nodiscard]] ContentWriter blocks_writer(std::span<const OutputBlock> blocks);

} // namespace lscore
