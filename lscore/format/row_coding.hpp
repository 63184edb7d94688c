// SPDX-License-Identifier: GPL-2.0-or-later
// The pieces of the "KWS"/"KWs" and "KWV" coders that a caller making the rows of a glyph one
// by one also needs, to code them as it makes them (WordRowCoder): the gathering of codes,
// the items of a row held as a word, and the table of the rows met before. Inline, so that
// each coder's loop gets them made for it.
#pragma once

#include "lscore/format/byte_words.hpp"
#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/row_code_walk.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lscore::row_coding {

using byte_words::EVERY_BYTE;
using byte_words::first_byte;
using byte_words::store_word;
using byte_words::zero_bytes;
using row_codes::CODE_EARLIER_ROW;
using row_codes::CODE_ONE_BYTE;
using row_codes::CODE_REPEAT;
using row_codes::RUN_OF_FF;

// Bit 7 of every zero byte of x, and of no other (zero_bytes flags only the first surely).
[[gnu::always_inline]] inline std::uint64_t every_zero_byte(std::uint64_t x) {
    constexpr std::uint64_t LOW_BITS = ~byte_words::HIGH_BITS;
    return ~(((x & LOW_BITS) + LOW_BITS) | x) & byte_words::HIGH_BITS;
}

// Grows the output geometrically: reserving just what one record needs would reallocate the
// whole body for every record a caller appends.
inline void make_room(std::vector<std::uint8_t>& out, std::size_t extra) {
    if (out.capacity() - out.size() < extra)
        out.reserve(std::max(out.size() + extra, 2 * out.capacity()));
}

// Codes are gathered here and appended to the record a few hundred bytes at a time, which
// spares the vector a test of its capacity for every byte.
struct CodeSink {
    // The longest code of one row ("KWV": code, spare byte, 2 * length items), and the 16
    // bytes that write_items may store past its end.
    static constexpr std::size_t ROW_ROOM = 2 * MAX_ROW_BYTES + 3 + 16;
    static constexpr std::size_t SIZE = 2048;

    explicit CodeSink(std::vector<std::uint8_t>& record) : out(record) {}

    // Where the next row's codes go; row_end() tells where they end.
    [[nodiscard]] std::uint8_t* row_start() {
        if (at > last_start)
            flush();
        return at;
    }
    void row_end(std::uint8_t* end) { at = end; }
    void put(std::uint8_t code, std::uint8_t value) {
        std::uint8_t* dst = row_start();
        dst[0] = code;
        dst[1] = value;
        at = dst + 2;
    }
    // Puts the last `length` bytes put again: the codes of the row above, which end where
    // these begin or, when the buffer has just been emptied, at the end of the record.
    void put_again(std::size_t length) {
        std::uint8_t* dst = row_start();
        const std::uint8_t* from = dst - buffer.data() >= static_cast<std::ptrdiff_t>(length)
                                       ? dst - length
                                       : out.data() + out.size() - length;
        std::memcpy(dst, from, length);
        at = dst + length;
    }
    void flush() {
        out.insert(out.end(), buffer.data(), at);
        at = buffer.data();
    }

    std::vector<std::uint8_t>& out;
    std::array<std::uint8_t, SIZE> buffer; // only the bytes before `at` are ever read
    std::uint8_t* at = buffer.data();
    // A row may start up to here: it has ROW_ROOM bytes.
    const std::uint8_t* last_start = buffer.data() + SIZE - ROW_ROOM;
};

// The item of a run of count bytes of v (count < 128) at dst; returns its end. A run of 0xFF
// takes two bytes where short_ff_runs, else three as every other run.
[[gnu::always_inline]] inline std::uint8_t* put_run(std::uint8_t* dst, std::uint8_t v,
                                                    std::size_t count, bool short_ff_runs) {
    *dst++ = ROW_ESCAPE;
    if (v == 0xFF && short_ff_runs) {
        *dst++ = static_cast<std::uint8_t>(count + RUN_OF_FF);
    } else {
        *dst++ = static_cast<std::uint8_t>(count);
        *dst++ = v;
    }
    return dst;
}

// The items of the first `length` bytes of a row of at most 8 bytes held as a word (byte i in
// bits 8i to 8i + 7, the bytes after the row zero), as write_items gives them: every place
// where a run starts is found at once, and each run's length from the word.
[[gnu::always_inline]] inline std::uint8_t*
write_word_items(std::uint64_t word, std::size_t length, bool short_ff_runs, std::uint8_t* dst) {
    const std::uint64_t next = word >> 8;
    const std::uint64_t after = word >> 16;
    const std::uint64_t in_row = byte_words::low_bytes(length); // length 1 to 8
    // Zero bytes at an escape byte or at the first of three equal bytes. The bytes after the
    // row are zero and its last byte is not, so no three equal bytes begin in its last two
    // places.
    const std::uint64_t escapes = word ^ (EVERY_BYTE * ROW_ESCAPE);
    const std::uint64_t threes = (word ^ next) | (next ^ after);
    // Most rows are plain bytes only. The cheaper test of zero_bytes tells whether any run
    // starts in the row: it flags no byte below the row's first zero byte, so none in the row
    // when it has none.
    if ((byte_words::low_zero_bytes(escapes, length) |
         byte_words::low_zero_bytes(threes, length)) == 0) {
        store_word(dst, word);
        return dst + length;
    }
    const std::uint64_t starts = (every_zero_byte(escapes) | every_zero_byte(threes)) & in_row;
    for (std::size_t p = 0; p < length;) {
        const unsigned shift = 8 * static_cast<unsigned>(p);
        const std::uint64_t ahead = starts >> shift;
        const std::size_t plain = ahead == 0 ? length - p : first_byte(ahead);
        store_word(dst, word >> shift);
        dst += plain;
        p += plain;
        if (p == length)
            break;
        // A run of zeros ends before the row's last byte, any other at the zero after it or at
        // the end of the word.
        const unsigned at = 8 * static_cast<unsigned>(p);
        const auto v = static_cast<std::uint8_t>(word >> at);
        const std::uint64_t differ = (word ^ (EVERY_BYTE * v)) >> at;
        const std::size_t count = differ == 0 ? 8 - p : first_byte(differ);
        dst = put_run(dst, v, count, short_ff_runs);
        p += count;
    }
    return dst;
}

// What the encoder needs to know of a row that is not a repeat before it picks the row's code,
// gathered in one pass over the row's words.
struct RowFacts {
    std::size_t length = 0; // up to and including the last non-zero byte
    std::uint64_t hash = 0; // of all the row's bytes
};

// The words are folded by rotating and one multiplication mixes them at the end, which keeps
// the chain of dependent operations short; a poor hash would only cost a few comparisons.
constexpr std::uint64_t mix_fold(std::uint64_t fold) {
    return fold * 0x9E3779B97F4A7C15;
}

// The facts of a row of 1 to 7 bytes, from its word (short_row_word).
[[gnu::always_inline]] inline RowFacts short_row_facts(std::uint64_t word, std::size_t row_length) {
    const std::size_t length = (static_cast<std::size_t>(std::bit_width(word)) + 7) / 8;
    return {length, mix_fold(row_length ^ word)};
}

// The first row of each row content of two bytes or more met so far, found by the hash of the
// content. A row whose content was met before is coded from that row and not entered, so the
// entry of a content is always its earliest row.
struct EarlierRows {
    // Slots for twice the glyph's rows, so that probe runs stay short; a small glyph clears
    // only the few it uses.
    explicit EarlierRows(std::size_t h)
        : slot_bits(std::clamp(static_cast<int>(std::bit_width(2 * h)), MIN_SLOT_BITS, SLOT_BITS)),
          slot_mask((std::size_t{1} << slot_bits) - 1), hash_shift(64 - slot_bits) {
        std::fill_n(slots.begin(), slot_mask + 1, EMPTY);
    }

    // The earliest row equal to row r, whose facts are given (a length of 2 or more); when
    // there is none, row r becomes its content's entry and EMPTY is returned. same_bytes(entry)
    // compares the bytes of an entry of the same length with row r's, up to that length: the
    // rest of both is zero; without by_length, same_bytes compares whole rows, the lengths
    // unread. EMPTY, no row, rather than an optional: this runs for most rows.
    template <bool by_length = true, typename SameBytes>
    [[nodiscard]] std::uint8_t find_or_enter(std::size_t r, const RowFacts& facts,
                                             const SameBytes& same_bytes) {
        // The hash's top slot_bits bits, at most SLOT_BITS of them.
        for (auto slot = static_cast<std::size_t>(facts.hash >> hash_shift);;
             slot = (slot + 1) & slot_mask) {
            const std::uint8_t entry = slots[slot];
            if (entry == EMPTY) {
                slots[slot] = static_cast<std::uint8_t>(r);
                if constexpr (by_length)
                    lengths[r] = static_cast<std::uint8_t>(facts.length);
                return EMPTY;
            }
            if ((!by_length || lengths[entry] == facts.length) && same_bytes(entry))
                return entry;
        }
    }

    static constexpr int MIN_SLOT_BITS = 4;
    static constexpr int SLOT_BITS = 9; // twice the most rows a glyph has
    static constexpr std::size_t SLOTS = std::size_t{1} << SLOT_BITS;
    static constexpr std::uint8_t EMPTY = 0xFF; // rows are 0 to 254

    int slot_bits;
    std::size_t slot_mask;
    int hash_shift;
    std::array<std::uint8_t, SLOTS> slots;
    std::array<std::uint8_t, 256> lengths; // of the entered rows only
};

// The record that a WordRowCoder makes: the codes gathered, and the rows met before. Apart
// from the coder, so that the few words of the coder itself can stay in registers.
struct WordRowCodes {
    WordRowCodes(std::uint8_t h, std::vector<std::uint8_t>& record)
        : out(record), start(record.size()), sink(record), earlier(h) {
        make_room(out, max_glyph_record_length(h, WORD_ROW_BYTES));
        out.push_back(h);
        out.push_back(0); // the blank rows before the glyph, set when another row comes
    }
    WordRowCodes(const WordRowCodes&) = delete;
    WordRowCodes& operator=(const WordRowCodes&) = delete;

    std::vector<std::uint8_t>& out;
    std::size_t start;
    CodeSink sink;
    EarlierRows earlier;
    std::array<std::uint64_t, 256> words; // of the rows entered in `earlier` only
};

// Codes the h word rows of a glyph (see decode_glyph_words), given one at a time from the
// top, into `codes`: the bytes that encode_glyph_words makes of the same rows. A caller that
// makes the rows needs no buffer of them, and one that knows two rows equal (put_twice)
// spares the compare. Rows 0 to h - 1 must be put in order, each once, before finish(); the
// caller, who counts them anyway, tells each row's number, which keeps the coder to two words
// that can stay in registers.
struct WordRowCoder {
    explicit WordRowCoder(WordRowCodes& record_codes) : codes(record_codes) {}

    // The blank rows at the top, and the rows equal to the one above, are only counted.
    [[gnu::always_inline]] void put(std::uint64_t word, std::size_t row) {
        if (word == current)
            ++repeat;
        else
            start_row(word, row, 0);
    }
    // Rows `row` and `row` + 1, both `word`.
    [[gnu::always_inline]] void put_twice(std::uint64_t word, std::size_t row) {
        if (word == current)
            repeat += 2;
        else
            start_row(word, row, 1);
    }
    // Rows `row` to `row` + count - 1, all `word`.
    void put_rows(std::uint64_t word, std::size_t row, std::size_t count) {
        if (count == 0)
            return;
        if (word == current)
            repeat += count;
        else
            start_row(word, row, count - 1);
    }
    // Appends the last codes and returns the record's length.
    std::size_t finish() {
        end_repeat(codes.out[codes.start]); // the record's first byte: h
        codes.sink.flush();
        return codes.out.size() - codes.start;
    }

    // The count of the rows before `row`: the blank rows above the glyph, when every row
    // before it was counted, or a repeat.
    [[gnu::always_inline]] void end_repeat(std::size_t row) {
        if (repeat == row)
            codes.out[codes.start + 1] = static_cast<std::uint8_t>(repeat);
        else if (repeat != 0) // h < 256: one byte
            codes.sink.put(CODE_REPEAT, static_cast<std::uint8_t>(repeat));
    }
    // Row `row`, which differs from the one above, as one byte, as a row met before or as a
    // literal row; `repeats` rows below it equal it.
    [[gnu::always_inline]] void start_row(std::uint64_t word, std::size_t row,
                                          std::size_t repeats) {
        end_repeat(row);
        current = word;
        repeat = repeats;
        // A row of one byte or none, told by the word's value before its length is measured.
        if (word <= 0xFF) {
            codes.sink.put(CODE_ONE_BYTE, static_cast<std::uint8_t>(word));
            return;
        }
        // The hash need only be the same for equal rows of this glyph: no row length in it.
        const RowFacts facts{(static_cast<std::size_t>(std::bit_width(word)) + 7) / 8,
                             mix_fold(word)};
        // A caller that puts more than 255 rows gets a wrong record, but no access outside
        // these tables.
        const auto r = static_cast<std::uint8_t>(row);
        codes.words[r] = word;
        const auto same = [&](std::size_t entry) { return codes.words[entry] == word; };
        // Equal words are equal rows, whatever their lengths.
        if (const std::uint8_t i = codes.earlier.find_or_enter<false>(r, facts, same);
            i != EarlierRows::EMPTY) {
            codes.sink.put(CODE_EARLIER_ROW, i);
            return;
        }
        std::uint8_t* dst = codes.sink.row_start();
        *dst++ = static_cast<std::uint8_t>(facts.length);
        codes.sink.row_end(write_word_items(word, facts.length, true, dst));
    }

    WordRowCodes& codes;
    std::uint64_t current = 0; // the row above; blank above the glyph
    std::size_t repeat = 0;    // rows after the current one that equal it, or the blank ones
};

} // namespace lscore::row_coding
