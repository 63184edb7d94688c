// SPDX-License-Identifier: GPL-2.0-or-later
// The row codes of glyph records: a bitmap as rows of `stride` bytes, 8 dots to a byte, most
// significant bit leftmost, coded row by row without its blank leading rows, trailing zero
// bytes, repeated rows, rows seen before and runs of equal bytes.
//
// Record ("KWS", "KWs"): H, B (leading blank rows), then codes for rows B to H - 1:
//   0 n      n copies of the row above
//   255 i    a copy of row i
//   1 b      a row whose first byte is b
//   n 2..254 a row of n bytes given as items: a byte other than 0x55, or 0x55 c v (c copies of
//            v, c < 128), or 0x55 c with bit 7 set (c - 128 bytes of 0xFF)
// Record ("KWV"): H, 0, then for every row a code 1..254, a zero byte, and the row's items;
// runs of 0xFF carry their value byte.
//
// Decoding is safe on any bytes. What the decoders make of codes that no writer produces:
//   - a repeat of 0 rows ends the codes; the rows not reached stay blank (measuring stops too);
//   - a repeat with no row above (the first code, at row 0) gives blank rows;
//   - a repeat that runs past row H stops at row H;
//   - code 255 naming the current row or one below it gives a blank row;
//   - a run that goes past the row's code length stops at that length;
//   - bytes past the stride are read from the record and dropped;
//   - B greater than H decodes no row;
//   - bytes past the end of the record read as zero, so a record cut short ends on a 0, 0;
//   - rows of the buffer that do not fit in it whole are neither cleared nor written.
// Every code read moves on at least one row or ends the walk, so a record can never loop.
#pragma once

#include "lscore/format/letterset.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lscore {

inline constexpr std::uint8_t ROW_ESCAPE = 0x55; // 'U' starts a run inside a row
// Longest row the codes hold: a run count must stay below 128.
inline constexpr std::size_t MAX_ROW_BYTES = 127;

// A literal row of length L takes at most 2 * L + 2 bytes (a row alternating 0x55 with other
// bytes, 0x55 at both ends), one more in the "KWV" form; codes 0, 1 and 255 take 2.
[[nodiscard]] constexpr std::size_t max_glyph_record_length(std::size_t rows,
                                                            std::size_t row_length) {
    return 2 + rows * (2 * row_length + 2);
}
[[nodiscard]] constexpr std::size_t max_glyph_record_length_kwv(std::size_t rows,
                                                                std::size_t row_length) {
    return 2 + rows * (2 * row_length + 3);
}

// What the decoder knows of a row as it makes it: that it is a copy of the row above, or
// nothing. The "KWV" encoder takes the codes of the row above again for a copy, without a look
// at its bytes; a row marked wrongly gives wrong codes.
enum class RowKnown : std::uint8_t { unknown, same_as_above };

// Decodes glyph record k of a "KWS" or "KWs" image. Writes the whole of rows 0 to H + 1 of
// `rows`, the bytes that no code gives blank, so the two rows below the glyph are blank, and
// returns H. A k beyond the offset
// table reads as an empty record.
[[nodiscard]] std::uint8_t decode_glyph(const LettersetImage& image, std::size_t k,
                                        std::span<std::uint8_t> rows, std::size_t stride);
// The same on the bytes of a record (and whatever follows it).
[[nodiscard]] std::uint8_t decode_glyph_record(std::span<const std::uint8_t> record,
                                               std::span<std::uint8_t> rows, std::size_t stride);
// Decodes record k, measured, in rows of a stride that holds its widest row and
// `blank_bytes` more. The stride carries over from record to record and only grows: a
// record with a wider row is decoded again in a stride of its own. `rows` grows to what
// the decoder clears, the record's rows and the two below them. nullopt, without the second
// decoding, when a row is wider than `most_bytes`. A caller that goes through the records
// in order thus decodes each once or twice, and gets one stride for all that fit. When
// `known` is given it grows to the record's rows and tells which of them a code made a copy
// of the row above; the others are unknown.
[[nodiscard]] std::optional<std::uint8_t>
decode_glyph_widening(const LettersetImage& image, std::size_t k, std::vector<std::uint8_t>& rows,
                      std::size_t& stride, std::size_t blank_bytes, std::size_t most_bytes,
                      std::vector<RowKnown>* known = nullptr);
// Decodes a "KWV" record likewise. Byte 1 and the byte after each code are skipped; codes
// 0 and 255, which writers of this form never use, read as in the other forms.
[[nodiscard]] std::uint8_t decode_glyph_kwv_record(std::span<const std::uint8_t> record,
                                                   std::span<std::uint8_t> rows,
                                                   std::size_t stride);

// Most glyphs of real fonts have rows of at most 8 bytes: such rows are decoded, changed and
// coded as words, byte i of a row in bits 8i to 8i + 7, without a row buffer.
inline constexpr std::size_t WORD_ROW_BYTES = 8;
// Decodes a "KWS" or "KWs" record into words, rows 0 to H - 1 of `rows`, and returns H, as
// decode_glyph_record does with a stride of 8 or more. nullopt when `rows` holds fewer than H
// words or a literal row is longer than 8 bytes: the glyph then needs a row buffer. When
// `rows` holds them, `widest` is raised as measure_glyph_record raises it, in the same walk.
[[nodiscard]] std::optional<std::uint8_t> decode_glyph_words(std::span<const std::uint8_t> record,
                                                             std::span<std::uint64_t> rows,
                                                             std::uint8_t* widest = nullptr);
// Appends the record of h word rows to `out` and returns its length: the bytes that
// encode_glyph makes of the same rows in any stride. Rows missing from a short span are blank.
std::size_t encode_glyph_words(std::span<const std::uint64_t> rows, std::uint8_t h,
                               std::vector<std::uint8_t>& out);
// The same, writing the "KWV" record that encode_glyph_kwv makes of the rows.
std::size_t encode_glyph_kwv_words(std::span<const std::uint64_t> rows, std::uint8_t h,
                                   std::vector<std::uint8_t>& out);

// Appends the "KWS"/"KWs" record of the h rows of row_length bytes in `rows` to `out` and
// returns its length. Bytes missing from a short `rows` count as zero. A row_length above
// MAX_ROW_BYTES cannot be coded: nothing is appended and the result is 0.
std::size_t encode_glyph(std::span<const std::uint8_t> rows, std::uint8_t h, std::size_t row_length,
                         std::vector<std::uint8_t>& out);
// The same, writing a "KWV" record. `known`, when given, says for rows 0 to its size - 1
// which are copies of the row above (see RowKnown); it must be true.
std::size_t encode_glyph_kwv(std::span<const std::uint8_t> rows, std::uint8_t h,
                             std::size_t row_length, std::vector<std::uint8_t>& out,
                             std::span<const RowKnown> known = {});

// Raises `tallest` to record k's row count and `widest` to its widest literal row in bytes
// (code 1 counts as 1), walking the same rows that decoding produces.
void measure_glyph(const LettersetImage& image, std::size_t k, std::uint8_t& tallest,
                   std::uint8_t& widest);
void measure_glyph_record(std::span<const std::uint8_t> record, std::uint8_t& tallest,
                          std::uint8_t& widest);

// The encoders scan rows with SSE2 where the processor has it (every x86-64) and with
// portable word scans elsewhere; both give the same bytes. True makes them use the portable
// scans everywhere, so that the tests check both.
void use_portable_row_scans(bool portable);

} // namespace lscore
