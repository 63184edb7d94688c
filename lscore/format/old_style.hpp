// SPDX-License-Identifier: GPL-2.0-or-later
// The old-style letterset: an 8-byte header, one run-length coded bitmap of character
// cells made of column bytes, and a table of used widths, the whole file scrambled.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lscore {

// Field order as the programs hold it, not as the file header stores it.
struct OldStyleInfo {
    std::uint8_t cell_width = 0; // columns, one byte each per band
    std::uint8_t band_count = 0; // bands of 8 dot rows, top first
    std::uint8_t char_spacing = 0;
    std::uint8_t dot_height_rest = 0; // dot height minus 8 x (band_count - 1)
    std::uint8_t char_count = 0;
};

inline constexpr std::size_t OLD_STYLE_HEADER_SIZE = 8;
inline constexpr std::size_t OLD_STYLE_MAX_FILE = 32767;   // the reader reads no further
inline constexpr std::size_t OLD_STYLE_MAX_BITMAP = 40000; // the bitmap buffer of the reader
// The bitmap length is formed in 16 bits, so a writer keeps it at most this long.
inline constexpr std::uint32_t OLD_STYLE_MAX_WRITTEN_BITMAP = 32767;

// Header positions in the file.
inline constexpr std::size_t OLD_STYLE_CELL_BYTES_POS = 0; // 16 bits
inline constexpr std::size_t OLD_STYLE_CELL_WIDTH_POS = 2;
inline constexpr std::size_t OLD_STYLE_BAND_COUNT_POS = 3;
inline constexpr std::size_t OLD_STYLE_CHAR_COUNT_POS = 4;
inline constexpr std::size_t OLD_STYLE_RESERVED_POS = 5;
inline constexpr std::size_t OLD_STYLE_SPACING_POS = 6;
inline constexpr std::size_t OLD_STYLE_REST_POS = 7;

inline constexpr std::uint8_t OLD_STYLE_ESCAPE = 0x55; // starts a run: 0x55, count, value

// Files written with this key must stay readable: it never changes.
inline constexpr std::array<std::uint8_t, 14> SCRAMBLE_KEY = {
    0x4B, 0x9E, 0x27, 0xD3, 0x61, 0xB8, 0x3C, 0xF5, 0x82, 0x19, 0xA6, 0x5D, 0xE4, 0x70};

// The dot rows of the bands above the bottom one. Formed in 8 bits as the application does,
// so from 33 bands on it wraps.
[[nodiscard]] constexpr std::uint8_t old_style_upper_rows(std::uint8_t band_count) {
    return static_cast<std::uint8_t>(8 * (band_count - 1));
}
// The dot height the header's two fields stand for, and the rest that stores a dot height.
[[nodiscard]] constexpr std::uint8_t old_style_dot_height(const OldStyleInfo& info) {
    return static_cast<std::uint8_t>(old_style_upper_rows(info.band_count) + info.dot_height_rest);
}
[[nodiscard]] constexpr std::uint8_t old_style_dot_height_rest(std::uint8_t dot_height,
                                                               std::uint8_t band_count) {
    return static_cast<std::uint8_t>(dot_height - old_style_upper_rows(band_count));
}

// XORs file byte p with key byte p % 14; bytes must start at file byte 0. Scrambles and
// unscrambles alike.
void scramble(std::span<std::uint8_t> bytes);

// Appends the run-length code of the whole bitmap to out.
void pack_old_style_bitmap(std::span<const std::uint8_t> bitmap, std::vector<std::uint8_t>& out);

// Bytes per character cell and the bitmap length, both formed in 16 bits as the
// application does.
[[nodiscard]] std::uint16_t old_style_cell_bytes(const OldStyleInfo& info);
[[nodiscard]] std::uint16_t old_style_bitmap_length(const OldStyleInfo& info);

// The complete scrambled file. The bitmap holds old_style_bitmap_length(info) bytes and
// the width table char_count bytes; bytes missing from either are written as zero, so the
// file always agrees with its header.
[[nodiscard]] std::vector<std::uint8_t>
build_old_style_image(const OldStyleInfo& info, std::span<const std::uint8_t> width_table,
                      std::span<const std::uint8_t> bitmap);

// Whether the file's first 8 bytes, unscrambled, are a header the reader would take: a cell
// size that agrees with the cell's width and bands, and a bitmap within the reader's
// buffer. Tells a damaged or cut old-style letterset from a file of another kind.
[[nodiscard]] bool has_old_style_header(std::span<const std::uint8_t> file_bytes);

enum class [[nodiscard]] OldStyleStatus : std::uint8_t{
    read,
    refused, // not one complete old-style letterset of at most OLD_STYLE_MAX_FILE bytes
};

// Unscrambles, checks and unpacks the file's bytes from its start; when refused, nothing
// is filled.
[[nodiscard]] OldStyleStatus read_old_style(std::span<const std::uint8_t> file_bytes,
                                            OldStyleInfo& info,
                                            std::vector<std::uint8_t>& width_table,
                                            std::vector<std::uint8_t>& bitmap);

// A cell as dot rows: 8 per band (not formed in 8 bits: every band is drawn), of
// old_style_row_bytes(info) bytes at the least.
[[nodiscard]] constexpr std::size_t old_style_cell_height(const OldStyleInfo& info) {
    return std::size_t{8} * info.band_count;
}
[[nodiscard]] constexpr std::size_t old_style_row_bytes(const OldStyleInfo& info) {
    return (info.cell_width + std::size_t{7}) / 8;
}
// Sets the dots of cell i in the old_style_cell_height(info) rows of `stride` bytes (8 dots
// to a byte, most significant bit leftmost) that `rows` holds; its other dots are left as
// they are. A cell is band_count bands of cell_width column bytes, each column's most
// significant bit at the top. The bitmap's length is formed in 16 bits, so it can end
// inside a cell or before one: the bytes it lacks hold no dot. Rows that `rows` cannot hold
// are not drawn.
void old_style_cell_to_rows(const OldStyleInfo& info, std::span<const std::uint8_t> bitmap,
                            std::size_t i, std::span<std::uint8_t> rows, std::size_t stride);

} // namespace lscore
