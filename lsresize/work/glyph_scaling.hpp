// SPDX-License-Identifier: GPL-2.0-or-later
// Doubling and halving the height of one decoded glyph, and the smoothing of the steps that
// doubling leaves on slanted edges.
//
// Glyphs are row buffers: rows of `stride` bytes, 8 dots to a byte, most significant bit
// leftmost, a set bit a printed dot. Dot (x, y) is column x of row y.
//
// None of these functions reads or writes outside the spans it gets. When a span is too small
// for the requested rows, or the stride is 0, the function returns without touching anything;
// the sizes each one needs are given below. The resize limits (rows of at most 40 bytes plus
// the blank byte, at most 64 rows to enlarge and 128 to reduce) keep every buffer within
// GLYPH_BUFFER_SIZE bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lsresize {

inline constexpr std::size_t GLYPH_BUFFER_SIZE = 6000; // each of the two run buffers
inline constexpr std::size_t MAX_STRIDE = 41;          // 40-byte rows + the blank byte
inline constexpr std::size_t MAX_SCALED_ROWS = 128;

static_assert((MAX_SCALED_ROWS + 2) * MAX_STRIDE <= GLYPH_BUFFER_SIZE,
              "an enlarged glyph and its two blank rows fit the output row buffer");

// 1 when the dot is set, 0 when it is blank. A dot outside the row (x < 0 or x >= 8 x
// stride), above the buffer or past its end reads as blank.
[[nodiscard]] int get_dot(int x, int y, std::span<const std::uint8_t> buffer, std::size_t stride);

// Sets one dot and leaves the others of its byte alone; a dot outside the row or the buffer
// is ignored.
void set_dot(int x, int y, std::span<std::uint8_t> buffer, std::size_t stride);

// Output rows 2r and 2r + 1 become copies of source row r, rows 2h and 2h + 1 are cleared,
// then the 2h rows are smoothed, reading the source rows in place. Needs h source rows and
// 2h + 2 output rows.
void enlarge_glyph(std::span<const std::uint8_t> decoded, std::uint8_t h, std::size_t stride,
                   std::span<std::uint8_t> output);

// The same on rows of at most 8 bytes as words, byte i of a row in bits 8i to 8i + 7
// (lscore::decode_glyph_words), which hold every dot that smoothing adds: fills stay in the
// columns of the rows above and below. Needs h source words and 2h output words.
void enlarge_glyph_words(std::span<const std::uint64_t> decoded, std::uint8_t h,
                         std::span<std::uint64_t> output);
// The same, appending the record that lscore::encode_glyph_words makes of the 2h rows to
// `out` as they are made, and returning its length. Needs h source words and h <= 127, so
// that a record holds the 2h rows (else nothing is appended and the result is 0).
std::size_t enlarge_glyph_words_coded(std::span<const std::uint64_t> decoded, std::uint8_t h,
                                      std::vector<std::uint8_t>& out);

// Output row j / 2 becomes the OR of source rows j and j + 1 for j = 0, 2, 4, ... below h;
// the remaining rows of the h and the byte after them are cleared. An odd h reads source row
// h, which the decoder leaves blank. Needs h source rows (h + 1 when h is odd) and
// h x stride + 1 output bytes.
void reduce_glyph(std::span<const std::uint8_t> decoded, std::uint8_t h, std::size_t stride,
                  std::span<std::uint8_t> output);
// The same on word rows: output words 0 to h - 1. Needs h of each.
void reduce_glyph_words(std::span<const std::uint64_t> decoded, std::uint8_t h,
                        std::span<std::uint64_t> output);

} // namespace lsresize
