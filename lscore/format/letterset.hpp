// SPDX-License-Identifier: GPL-2.0-or-later
// The new-style letterset container ("KWS", "KWs", "KWV"): its header, its record table and
// the checks that the bytes of a file are one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lscore {

enum class LettersetForm : std::uint8_t { old_style = 0, kwv = 1, kws = 2, kws_short = 3 };

inline constexpr std::size_t LONG_HEADER_SIZE = 404;  // "KWS", "KWV": 32-bit offsets
inline constexpr std::size_t SHORT_HEADER_SIZE = 204; // "KWs": 16-bit offsets
inline constexpr std::size_t MAX_RECORDS = 100;       // the spacing record and 99 glyphs
inline constexpr std::size_t MIN_RECORDS = 2;         // record 0 ends where record 1 starts
inline constexpr std::size_t FIRST_ENTRY_POS = 4;
inline constexpr std::size_t MAGIC_PROBE_SIZE = 8;
inline constexpr int FIRST_CHAR_CODE = 32; // record k draws the character k + 32
inline constexpr std::uint32_t SHORT_FORM_MAX_OFFSET = 65535;
// The tallest dot height the tools offer, and the cap of a resized one; glyphs too stay
// within it.
inline constexpr std::uint8_t MAX_DOT_HEIGHT = 128;
// The widest glyph row the tools make or resize: 40 bytes.
inline constexpr std::size_t MAX_ROW_DOTS = 320;
// The tallest glyph a record holds: its row count is one byte.
inline constexpr int MAX_GLYPH_ROWS = 255;

static_assert(FIRST_ENTRY_POS + MAX_RECORDS * 4 == LONG_HEADER_SIZE);
static_assert(FIRST_ENTRY_POS + MAX_RECORDS * 2 == SHORT_HEADER_SIZE);

inline constexpr std::array<std::uint8_t, 3> MAGIC_KWS = {'K', 'W', 'S'};
inline constexpr std::array<std::uint8_t, 3> MAGIC_KWS_SHORT = {'K', 'W', 's'};
inline constexpr std::array<std::uint8_t, 3> MAGIC_KWV = {'K', 'W', 'V'};

[[nodiscard]] constexpr std::size_t header_size(LettersetForm form) {
    return form == LettersetForm::kws_short ? SHORT_HEADER_SIZE : LONG_HEADER_SIZE;
}
[[nodiscard]] std::span<const std::uint8_t, 3> magic_of(LettersetForm form);

// The form as the programs name it: "KWS", "KWs", "KWV" or "old style".
[[nodiscard]] std::string_view form_name(LettersetForm form);
// The new-style form of the name "KWS", "KWs" or "KWV" (letter case counts); nullopt for
// any other.
[[nodiscard]] std::optional<LettersetForm> form_from_name(std::string_view name);

struct LettersetImage {
    LettersetForm form = LettersetForm::kws;
    std::vector<std::uint8_t> header; // 404 bytes, or 204 for kws_short
    std::vector<std::uint8_t> body;   // everything after the header
};

enum class [[nodiscard]] LoadStatus : std::uint8_t{
    loaded, cannot_open, incorrect_format, out_of_memory, not_new_style,
};

// What is wrong with a file that does not load as a letterset.
enum class FormatFault : std::uint8_t {
    none,
    too_short,         // fewer than 8 bytes
    unknown_magic,     // neither style
    kwv_form,          // "KWV", where only "KWS" and "KWs" are read
    old_style,         // an old-style letterset, where only the new style is read
    damaged_old_style, // an old-style header over bytes its reader cannot take
    short_header,      // shorter than its form's header
    damaged_table,     // a record count or offsets that no letterset has
    too_large,         // longer than any letterset can be
};

// Which lettersets a reader takes. The batch programs work on "KWS" and "KWs" only; the
// others also take "KWV" and hand back anything else for the old-style reader to judge.
enum class AcceptedForms : std::uint8_t {
    kws_and_kws_short,
    every_form_and_style,
};

struct LoadResult {
    LoadStatus status = LoadStatus::cannot_open;
    FormatFault fault = FormatFault::none;     // when incorrect_format
    std::array<std::uint8_t, 4> first_bytes{}; // the file's first bytes, for the message
    LettersetImage image;                      // when loaded
    // When not_new_style: the file's bytes from its start, for the old-style reader. A file
    // longer than the old-style reader reads (OLD_STYLE_MAX_FILE) is cut to that many bytes
    // plus one, so the reader can still tell that it is too long without holding all of it.
    std::vector<std::uint8_t> other_style_bytes;
};

// The longest a letterset can be: its header and 100 records of 255 rows, each row its code
// and 254 bytes, every byte in the 3-byte run item (the longest that decoding reads for a
// byte). A longer file is refused before it is read, so that a large file that only looks
// like a letterset cannot take the memory that the rest of a batch needs.
inline constexpr std::uint64_t MAX_LETTERSET_FILE =
    LONG_HEADER_SIZE + MAX_RECORDS * (2 + MAX_GLYPH_ROWS * (2 + 3 * 254));

// The form that a file's first bytes name, when the reader takes it.
[[nodiscard]] std::optional<LettersetForm> form_of(std::span<const std::uint8_t> first_bytes,
                                                   AcceptedForms accepted);

// Checks the bytes of a whole file as a letterset, and takes them apart; prints nothing.
// A file whose form is not accepted needs only its first OLD_STYLE_MAX_FILE + 1 bytes here.
[[nodiscard]] LoadResult parse_letterset(std::vector<std::uint8_t> file_bytes,
                                         AcceptedForms accepted);

// Why a file of no accepted form is refused, from as many of its first bytes as were read:
// the "KWV" form, an old-style letterset (whole, or damaged) or a file of another kind.
[[nodiscard]] FormatFault refused_form_fault(std::span<const std::uint8_t> file_bytes);

// The fault of a file that is not new style and that the old-style reader refused: a
// damaged old-style letterset when its header is one, else a file of another kind.
[[nodiscard]] FormatFault old_style_fault(std::span<const std::uint8_t> file_bytes);

[[nodiscard]] std::uint8_t record_count(const LettersetImage& image);
// Absolute file offset of record k (k < MAX_RECORDS).
[[nodiscard]] std::uint32_t record_offset(const LettersetImage& image, std::size_t k);
void set_record_offset(LettersetImage& image, std::size_t k, std::uint32_t offset);
// Position of record k in the body. The loader made sure it lies within the body.
[[nodiscard]] std::uint32_t record_data(const LettersetImage& image, std::size_t k);
// The bytes of the body from record k on, to the end of the body.
[[nodiscard]] std::span<const std::uint8_t> record_bytes(const LettersetImage& image,
                                                         std::size_t k);

// The row count H that a glyph or spacing record starts with; 0 for a record of no bytes.
[[nodiscard]] constexpr std::uint8_t record_rows(std::span<const std::uint8_t> record) {
    return record.empty() ? 0 : record[0];
}
// The same of record k; 0 for a k the offset table cannot hold.
[[nodiscard]] std::uint8_t record_rows(const LettersetImage& image, std::size_t k);
// The bytes of record k alone: from its start to the next start of any record after it, or
// to the end of the body. A damaged record is read no further than its own bytes.
[[nodiscard]] std::span<const std::uint8_t> own_record_bytes(const LettersetImage& image,
                                                             std::size_t k);

// Whether every record can start where the form's offsets reach: 16 bits in the "KWs" form,
// 32 bits in the others. Only the starts count: the last record may run past.
[[nodiscard]] bool offsets_fit(LettersetForm form, std::span<const std::uint32_t> body_positions);
// Whether records at these body positions would all start at or below the reach of the
// "KWs" offsets in a file with the header of `measured_in`. offsets_fit(kws_short, ...) is
// this test measured in the "KWs" form; the resizer measures in the "KWS" form, as the DOS
// program did, and so picks "KWs" a little less often.
[[nodiscard]] bool starts_within_short_reach(LettersetForm measured_in,
                                             std::span<const std::uint32_t> body_positions);
// "KWs" when every record fits it, else "KWS": the form a writer picks when it may.
[[nodiscard]] LettersetForm smallest_form_for(std::span<const std::uint32_t> body_positions);

// A header of the form for records that start at the given body positions (at most
// MAX_RECORDS); the spare entries are zero. Empty when the offsets do not fit the form, so
// that no offset is ever written wrapped.
[[nodiscard]] std::vector<std::uint8_t>
build_letterset_header(LettersetForm form, std::span<const std::uint32_t> body_positions);

} // namespace lscore
