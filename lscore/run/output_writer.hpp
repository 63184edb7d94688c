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

// Writes the whole file content to the open file; false when a write fell short.
using ContentWriter = std::function<bool(ReplacementFile&)>;

// What a program writes that may replace an existing file of the same kind.
enum class OutputKind : std::uint8_t {
    letterset,
    bdf_font,
    png_picture,
    svg_drawing,
    dxf_drawing,
    hpgl_plot,
};

// Why an output name given on the command line names no file to write: empty, or a folder.
// nullopt when it may name one.
[[nodiscard]] std::optional<std::string> output_name_problem(std::string_view name);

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

// Writes the blocks, in order, as the complete new content of path. After a short write
// it says "Disk Full!" and asks whether to try again. The file at path is replaced only by
// a complete copy, so a failure leaves what was there untouched. With `read`, the stamp of
// the file at path when its content was read, a file another program changed meanwhile is
// left as it is, checked at the last moment before it is replaced. False when the run has
// to end: the output cannot be created, was changed meanwhile, or the user gave up. A file
// that could not keep the group of the one it replaced is named on standard error.
[[nodiscard]] bool write_letterset_file(const std::string& path,
                                        std::span<const OutputBlock> blocks,
                                        const std::optional<FileStamp>& read = std::nullopt);
[[nodiscard]] bool write_letterset_file(const std::string& path, const ContentWriter& writer,
                                        const std::optional<FileStamp>& read = std::nullopt);

} // namespace lscore
