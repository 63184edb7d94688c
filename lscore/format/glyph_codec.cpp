// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/format/glyph_codec.hpp"

#include "lscore/format/byte_access.hpp"
#include "lscore/format/byte_words.hpp"
#include "lscore/format/row_code_walk.hpp"
#include "lscore/format/row_coding.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#define LS_ROW_SCANS_SSE2 1
#else
#define LS_ROW_SCANS_SSE2 0
#endif

namespace lscore {

namespace {

// The encoder's row scans: SSE2, 16 bytes at a time, where the processor has it (every
// x86-64), else the portable word scans. Both give the same codes.
bool portable_scans = !LS_ROW_SCANS_SSE2;

using row_codes::CODE_EARLIER_ROW;
using row_codes::CODE_ONE_BYTE;
using row_codes::CODE_REPEAT;
using row_codes::RUN_OF_FF;

using byte_words::EVERY_BYTE;
using byte_words::first_byte;
using byte_words::load_word;
using byte_words::store_word;
using byte_words::zero_bytes;

using row_coding::CodeSink;
using row_coding::EarlierRows;
using row_coding::every_zero_byte;
using row_coding::make_room;
using row_coding::mix_fold;
using row_coding::put_run;
using row_coding::RowFacts;
using row_coding::short_row_facts;
using row_coding::write_word_items;

// The bytes of record k, or none for a k the offset table cannot hold.
std::span<const std::uint8_t> glyph_record(const LettersetImage& image, std::size_t k) {
    if (k >= MAX_RECORDS)
        return {};
    return record_bytes(image, k);
}

// The rows of a decode buffer that fit in it whole; the others are dropped.
struct RowBuffer {
    std::span<std::uint8_t> bytes;
    std::size_t stride = 0;
    std::size_t fitting = 0;

    [[nodiscard]] std::uint8_t* row(std::size_t r) const {
        return r < fitting ? bytes.data() + r * stride : nullptr;
    }

    // Clears row r (a fitting one) from byte `from` to its end. A short rest is cleared with
    // two words, which may run on into the rows below it: those are written after it. Only
    // the rows that fit are ever written.
    void clear_rest(std::size_t r, std::size_t from) const {
        const std::size_t at = r * stride + from;
        const std::size_t rest = stride - from;
        if (rest <= 16 && fitting * stride - at >= 16) {
            byte_words::store_word(bytes.data() + at, 0);
            byte_words::store_word(bytes.data() + at + 8, 0);
        } else {
            std::memset(bytes.data() + at, 0, rest);
        }
    }
};

// Sets the first `keep` of the `room` bytes at dst to value, a word at a time. It may set
// bytes after them, within the room, when the item is not the row's last one (keep < room):
// the items fill a row from left to right without gaps, so the next ones overwrite those.
void fill_bytes(std::uint8_t* dst, std::size_t keep, std::size_t room, std::uint8_t value) {
    const std::uint64_t word = EVERY_BYTE * value;
    if (keep <= 8 && room >= 8) {
        store_word(dst, word);
    } else if (keep >= 8) {
        for (std::size_t i = 0; i + 8 < keep; i += 8)
            store_word(dst + i, word);
        store_word(dst + keep - 8, word); // may overlap the word before
    } else {
        for (std::size_t i = 0; i < keep; ++i)
            dst[i] = value;
    }
}

// Decoding: each code writes the whole of its rows, the bytes it does not give cleared, so
// that no row is cleared first and written again. A decoder that measures also raises
// `widest` as MeasureRows does, in the same walk.
template <bool measures, bool marks = false> struct DecodeRows {
    RowBuffer buffer;
    std::uint8_t* widest = nullptr;
    std::span<RowKnown> known; // of the rows that a code copies from the row above

    void mark_same(std::size_t r) const {
        if (marks && r < known.size())
            known[r] = RowKnown::same_as_above;
    }

    void repeat(std::size_t r, std::size_t count) const {
        // At row 0 there is no row above: the repeated rows stay blank.
        const std::uint8_t* above = r > 0 ? buffer.row(r - 1) : nullptr;
        for (std::size_t j = 0; j < count; ++j) {
            if (std::uint8_t* to = buffer.row(r + j)) {
                if (above) {
                    std::memcpy(to, above, buffer.stride);
                    mark_same(r + j);
                } else {
                    buffer.clear_rest(r + j, 0);
                }
            }
        }
    }
    void earlier(std::size_t r, std::uint8_t i) const {
        const std::uint8_t* from = i < r ? buffer.row(i) : nullptr;
        if (std::uint8_t* dst = buffer.row(r); dst && from) {
            std::memcpy(dst, from, buffer.stride);
            if (std::size_t{i} + 1 == r)
                mark_same(r);
        } else if (dst) {
            buffer.clear_rest(r, 0);
        }
    }
    void one_byte(std::size_t r, std::uint8_t b) const {
        if constexpr (measures)
            *widest = std::max(*widest, CODE_ONE_BYTE);
        if (std::uint8_t* dst = buffer.row(r)) {
            dst[0] = b;
            buffer.clear_rest(r, 1);
        }
    }
    void literal(std::size_t r, std::uint8_t n, ByteReader& in) const {
        if constexpr (measures)
            *widest = std::max(*widest, n);
        // The first `room` bytes go to the row and the rest are dropped. The items give every
        // byte of the row up to n.
        std::uint8_t* dst = buffer.row(r);
        const std::size_t room = dst ? std::min<std::size_t>(buffer.stride, n) : 0;
        row_codes::walk_items(in, n, [&](std::size_t at, std::uint8_t value, std::size_t count) {
            if (at < room) {
                if (count == 1)
                    dst[at] = value;
                else
                    fill_bytes(dst + at, std::min(count, room - at), room - at, value);
            }
        });
        if (dst && room < buffer.stride)
            buffer.clear_rest(r, room);
    }
};

// Measuring: the widest literal row.
struct MeasureRows {
    std::uint8_t& widest;

    void repeat(std::size_t, std::size_t) const {}
    void earlier(std::size_t, std::uint8_t) const {}
    void one_byte(std::size_t, std::uint8_t) const { widest = std::max(widest, CODE_ONE_BYTE); }
    void literal(std::size_t, std::uint8_t n, ByteReader& in) const {
        widest = std::max(widest, n);
        row_codes::walk_items(in, n, [](std::size_t, std::uint8_t, std::size_t) {});
    }
};

// Decoding into word rows (see decode_glyph_words), measuring as MeasureRows does: a literal
// row longer than a word spoils the glyph, and the walk goes on only to measure it. A decoder
// that does not measure raises `widest` only for the rows that may be longer than a word.
template <bool measures> struct DecodeWords {
    std::uint64_t* rows;
    std::uint8_t widest = 0;

    void repeat(std::size_t r, std::size_t count) const {
        const std::uint64_t above = r > 0 ? rows[r - 1] : 0; // at row 0, blank
        // Every repeat has a row, and many only one: that one is stored before any fill.
        rows[r] = above;
        if (count > 1)
            std::fill_n(rows + r + 1, count - 1, above);
    }
    void earlier(std::size_t r, std::uint8_t i) const { rows[r] = i < r ? rows[i] : 0; }
    void one_byte(std::size_t r, std::uint8_t b) {
        if constexpr (measures)
            widest = std::max(widest, CODE_ONE_BYTE);
        rows[r] = b;
    }
    void literal(std::size_t r, std::uint8_t n, ByteReader& in) {
        if constexpr (measures)
            widest = std::max(widest, n);
        // Most rows are plain bytes, no escape among them: then they are the row as they stand.
        // The cursor passes the record's end by at most the rows' codes, so pos + 8 does not
        // overflow; a literal row has at least 2 bytes.
        if (n <= WORD_ROW_BYTES && in.pos + 8 <= in.bytes.size()) {
            const std::uint64_t items = load_word(in.bytes.data() + in.pos);
            // zero_bytes flags a byte of the row only when the row has a zero byte at or
            // before it, whatever the bytes after the row are.
            if (byte_words::low_zero_bytes(items ^ (EVERY_BYTE * ROW_ESCAPE), n) == 0) {
                rows[r] = items & byte_words::low_bytes(n);
                in.skip(n);
                return;
            }
        }
        widest = std::max(widest, n);
        const std::uint64_t in_row = ~std::uint64_t{0} >> (64 - 8 * std::min<unsigned>(n, 8));
        std::uint64_t word = 0;
        row_codes::walk_items(in, n, [&](std::size_t at, std::uint8_t value, std::size_t count) {
            if (at >= WORD_ROW_BYTES)
                return;
            if (count == 1) {
                word |= std::uint64_t{value} << (8 * at);
                return;
            }
            const std::uint64_t run =
                count >= WORD_ROW_BYTES ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
            word |= (run & (EVERY_BYTE * value)) << (8 * at);
        });
        rows[r] = word & in_row;
    }
};

template <bool kwv, bool measures = false, bool marks = false>
std::uint8_t decode_rows(std::span<const std::uint8_t> record, std::span<std::uint8_t> rows,
                         std::size_t stride, std::uint8_t* widest = nullptr,
                         std::span<RowKnown> known = {}) {
    ByteReader in{record};
    const std::uint8_t h = in.next();
    const std::uint8_t blank = in.next();
    std::fill(known.begin(), known.end(), RowKnown::unknown);
    DecodeRows<measures, marks> decode{RowBuffer{rows, stride, 0}, widest, known};
    if (stride != 0)
        decode.buffer.fitting = std::min<std::size_t>(rows.size() / stride, h + 2u);
    // The leading blank rows, and the rows that no code reaches, the two below the glyph among
    // them, are cleared here; the codes write all of theirs.
    const std::size_t first = std::min<std::size_t>(kwv ? 0 : blank, decode.buffer.fitting);
    std::fill_n(rows.begin(), first * stride, std::uint8_t{0});
    const std::size_t stop =
        std::min(row_codes::walk_rows<kwv>(in, kwv ? 0 : blank, h, decode), decode.buffer.fitting);
    std::fill_n(rows.begin() + static_cast<std::ptrdiff_t>(std::max(stop, first) * stride),
                (decode.buffer.fitting - std::max(stop, first)) * stride, std::uint8_t{0});
    return h;
}

// The row's length up to and including its last non-zero byte: whole words from the end,
// then bytes.
template <bool sse2> std::size_t used_length(const std::uint8_t* row, std::size_t length) {
#if LS_ROW_SCANS_SSE2
    if constexpr (sse2) {
        const __m128i zero = _mm_setzero_si128();
        for (; length >= 16; length -= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + length - 16));
            const unsigned set =
                ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) & 0xFFFFu;
            if (set != 0)
                return length - 16 + 32 - static_cast<std::size_t>(std::countl_zero(set));
        }
    }
#endif
    for (; length >= 8; length -= 8) {
        const std::uint64_t word = load_word(row + length - 8);
        if (word != 0)
            return length - static_cast<std::size_t>(std::countl_zero(word)) / 8;
    }
    while (length > 0 && row[length - 1] == 0)
        --length;
    return length;
}

// Rows are short: comparing words in place beats a call.
bool same_bytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t length) {
    if (length < 8) {
        for (std::size_t i = 0; i < length; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    for (std::size_t i = 0; i + 8 < length; i += 8)
        if (load_word(a + i) != load_word(b + i))
            return false;
    return load_word(a + length - 8) == load_word(b + length - 8); // may overlap the one before
}

// The items of a row shorter than a word, a byte at a time: the word scans below would cost
// more than such a row.
std::uint8_t* write_short_items(const std::uint8_t* row, std::size_t length, bool short_ff_runs,
                                std::uint8_t* dst) {
    for (std::size_t p = 0; p < length;) {
        const std::uint8_t v = row[p];
        if (v != ROW_ESCAPE && !(p + 2 < length && row[p + 1] == v && row[p + 2] == v)) {
            *dst++ = v;
            ++p;
            continue;
        }
        std::size_t count = 1;
        while (p + count < length && row[p + count] == v)
            ++count;
        dst = put_run(dst, v, count, short_ff_runs);
        p += count;
    }
    return dst;
}

#if LS_ROW_SCANS_SSE2
// The items of a row, 16 positions at a time, as write_items_words does it 8 at a time.
[[gnu::always_inline]] inline std::uint8_t* write_items_sse2(const std::uint8_t* bytes,
                                                             std::size_t length, bool short_ff_runs,
                                                             std::uint8_t* dst) {
    auto load = [](const std::uint8_t* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    auto mask = [](__m128i bytes_equal) {
        return static_cast<unsigned>(_mm_movemask_epi8(bytes_equal));
    };
    const __m128i escape = _mm_set1_epi8(static_cast<char>(ROW_ESCAPE));
    for (std::size_t p = 0; p < length;) {
        const __m128i here = load(bytes + p);
        const __m128i next = load(bytes + p + 1);
        const __m128i after = load(bytes + p + 2);
        const __m128i same_next = _mm_cmpeq_epi8(here, next);
        const unsigned starts = mask(_mm_or_si128(
            _mm_cmpeq_epi8(here, escape), _mm_and_si128(same_next, _mm_cmpeq_epi8(next, after))));
        const std::size_t plain = std::min<std::size_t>(
            starts == 0 ? 16 : static_cast<std::size_t>(std::countr_zero(starts)), length - p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), here);
        dst += plain;
        p += plain;
        if (starts == 0 || p == length)
            continue;
        const std::uint8_t v = bytes[p];
        std::size_t count = 0;
        if (const unsigned differ = (~mask(same_next) & 0xFFFFu) >> plain; differ != 0) {
            count = 1 + static_cast<std::size_t>(std::countr_zero(differ));
        } else {
            count = 16 - plain;
            const __m128i value = _mm_set1_epi8(static_cast<char>(v));
            unsigned rest = 0;
            while ((rest = ~mask(_mm_cmpeq_epi8(load(bytes + p + count), value)) & 0xFFFFu) == 0)
                count += 16;
            count += static_cast<std::size_t>(std::countr_zero(rest));
        }
        dst = put_run(dst, v, count, short_ff_runs);
        p += count;
    }
    return dst;
}
#endif

// The items of a row, a word at a time, from bytes that can be read whole words past the
// row's end (see write_items).
[[gnu::always_inline]] inline std::uint8_t* write_items_words(const std::uint8_t* bytes,
                                                              std::size_t length,
                                                              bool short_ff_runs,
                                                              std::uint8_t* dst) {
    for (std::size_t p = 0; p < length;) {
        // Plain bytes up to where a run starts: at a 0x55 or at three equal bytes.
        const auto [here, next, starts] = byte_words::scan_for_run(bytes + p, ROW_ESCAPE);
        const std::size_t plain = std::min(starts == 0 ? 8 : first_byte(starts), length - p);
        store_word(dst, here);
        dst += plain;
        p += plain;
        if (starts == 0 || p == length)
            continue;

        // The run's value, and mostly its length, come from the words at hand: byte i of
        // here ^ next is zero where byte i equals the one after it. A longer run goes on word
        // by word; it needs no bound, as a run of zeros ends before the last byte and any
        // other run at the zero after it.
        const unsigned shift = 8 * static_cast<unsigned>(plain);
        const auto v = static_cast<std::uint8_t>(here >> shift);
        std::size_t count = 0;
        if (const std::uint64_t same = (here ^ next) >> shift; same != 0) {
            count = 1 + first_byte(same);
        } else {
            count = 8 - plain;
            std::uint64_t differ = 0;
            while ((differ = load_word(bytes + p + count) ^ (EVERY_BYTE * v)) == 0)
                count += 8;
            count += first_byte(differ);
        }
        dst = put_run(dst, v, count, short_ff_runs);
        p += count;
    }
    return dst;
}

// Writes the items of the first `length` bytes of a row of `row_length` at dst and returns
// their end; `readable` bytes from the row's start may be read. The byte at length - 1 is the
// row's last non-zero byte; as length <= MAX_ROW_BYTES, run counts stay below 128. Up to 16
// bytes past the end may be written too.
template <bool sse2>
[[gnu::always_inline]] inline std::uint8_t*
write_items(const std::uint8_t* row, std::size_t length, std::size_t row_length,
            std::size_t readable, bool short_ff_runs, std::uint8_t* dst) {
    // The scans read whole words (SSE2: 16 bytes), up to 9 (17) bytes past the end. They need the
    // byte after the end to be zero: the last byte is not zero, so then no run reaches past it and
    // no three equal bytes begin in the last two positions, just as when positions past the end
    // match nothing. What lies further on only moves the start of the next run past the end, where
    // the plain bytes stop anyway. Rows with a zero byte of their own after the end are read
    // in place, where the reads stay inside the buffer; the others from a copy.
    constexpr std::size_t READ_PAST_END = sse2 ? 18 : 10;
    if (length < 8)
        return write_short_items(row, length, short_ff_runs, dst);
    std::array<std::uint8_t, MAX_ROW_BYTES + 32> copy;
    const std::uint8_t* bytes = row;
    if (length == row_length || readable - length < READ_PAST_END) {
        std::memcpy(copy.data(), row, length);
        std::memset(copy.data() + length, 0, 32);
        bytes = copy.data();
    }
#if LS_ROW_SCANS_SSE2
    if constexpr (sse2)
        return write_items_sse2(bytes, length, short_ff_runs, dst);
#endif
    return write_items_words(bytes, length, short_ff_runs, dst);
}

// The bytes of a row of 1 to 7 bytes as one word, byte i in bits 8i to 8i + 7 as load_word
// gives them: loaded whole when `readable` bytes from the row's start allow it, the bytes after
// the row masked off, else a byte at a time.
[[gnu::always_inline]] inline std::uint64_t
short_row_word(const std::uint8_t* row, std::size_t row_length, std::size_t readable) {
    if (readable >= 8)
        return load_word(row) & (~std::uint64_t{0} >> (64 - 8 * row_length));
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < row_length; ++i)
        word |= std::uint64_t{row[i]} << (8 * i);
    return word;
}

// Whether a row of no bytes or of 8 or more equals the one above it, word by word; most rows
// that differ do so early.
template <bool sse2>
[[gnu::always_inline]] inline bool same_as_above(const std::uint8_t* row, const std::uint8_t* above,
                                                 std::size_t row_length) {
    if (row_length == 0)
        return true;
#if LS_ROW_SCANS_SSE2
    if (sse2 && row_length >= 16) {
        auto same = [&](std::size_t at) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + at));
            return _mm_movemask_epi8(_mm_cmpeq_epi8(a, b)) == 0xFFFF;
        };
        for (std::size_t at = 0; at + 16 < row_length; at += 16)
            if (!same(at))
                return false;
        return same(row_length - 16);
    }
#endif
    // The last word ends with the row and may overlap the one before it.
    for (std::size_t at = 0; at + 8 < row_length; at += 8)
        if (load_word(row + at) != load_word(above + at))
            return false;
    return load_word(row + row_length - 8) == load_word(above + row_length - 8);
}

// The facts of a row of no bytes or of 8 or more. The SSE2 scan folds its own hash: the hash
// only has to be the same for equal rows within one glyph.
template <bool sse2>
[[gnu::always_inline]] inline RowFacts row_facts(const std::uint8_t* row, std::size_t row_length) {
    std::uint64_t fold = row_length;
    if (row_length == 0)
        return {0, mix_fold(fold)};
#if LS_ROW_SCANS_SSE2
    if (sse2 && row_length >= 16) {
        const __m128i zero = _mm_setzero_si128();
        __m128i acc = _mm_cvtsi64_si128(static_cast<long long>(row_length));
        std::size_t last_at = 0;
        unsigned last_mask = 0;
        auto fold_bytes = [&](std::size_t at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at));
            acc = _mm_xor_si128(_mm_add_epi64(_mm_shuffle_epi32(acc, _MM_SHUFFLE(1, 0, 3, 2)),
                                              _mm_slli_epi64(acc, 7)),
                                v);
            const unsigned set =
                ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) & 0xFFFFu;
            last_at = set != 0 ? at : last_at;
            last_mask = set != 0 ? set : last_mask;
        };
        for (std::size_t at = 0; at + 16 < row_length; at += 16)
            fold_bytes(at);
        fold_bytes(row_length - 16);
        const std::size_t length =
            last_mask == 0 ? 0
                           : last_at + 32 - static_cast<std::size_t>(std::countl_zero(last_mask));
        const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(acc));
        const auto high =
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc)));
        return {length, mix_fold(low ^ std::rotl(high, 29))};
    }
#endif
    // Whole words; the last one ends with the row and may overlap the one before it. A word
    // ends further right than the words before it, so the last non-zero one gives the length.
    // It is measured once, after the loop: counting leading zeros is slow on processors
    // without lzcnt.
    std::size_t last_at = 0;
    std::uint64_t last_word = 0;
    auto fold_word = [&](std::size_t at) {
        const std::uint64_t word = load_word(row + at);
        fold = std::rotl(fold, 21) ^ word;
        last_at = word != 0 ? at : last_at;
        last_word = word != 0 ? word : last_word;
    };
    for (std::size_t at = 0; at + 8 < row_length; at += 8)
        fold_word(at);
    fold_word(row_length - 8);
    std::size_t length = 0;
    if (last_word != 0)
        length = last_at + 8 - static_cast<std::size_t>(std::countl_zero(last_word)) / 8;
    return {length, mix_fold(fold)};
}

using Encoder = std::size_t (*)(std::span<const std::uint8_t>, std::uint8_t, std::size_t,
                                std::vector<std::uint8_t>&);

// Runs the encoder on a zero-padded copy when `rows` is shorter than the glyph.
bool encode_padded(Encoder encode, std::span<const std::uint8_t> rows, std::uint8_t h,
                   std::size_t row_length, std::vector<std::uint8_t>& out, std::size_t& length) {
    const std::size_t need = std::size_t{h} * row_length;
    if (rows.size() >= need)
        return false;
    std::vector<std::uint8_t> padded(need, 0);
    std::copy(rows.begin(), rows.end(), padded.begin());
    length = encode(padded, h, row_length, out);
    return true;
}

} // namespace

std::uint8_t decode_glyph(const LettersetImage& image, std::size_t k, std::span<std::uint8_t> rows,
                          std::size_t stride) {
    return decode_glyph_record(glyph_record(image, k), rows, stride);
}

std::uint8_t decode_glyph_record(std::span<const std::uint8_t> record, std::span<std::uint8_t> rows,
                                 std::size_t stride) {
    return decode_rows<false>(record, rows, stride);
}

std::optional<std::uint8_t> decode_glyph_widening(const LettersetImage& image, std::size_t k,
                                                  std::vector<std::uint8_t>& rows,
                                                  std::size_t& stride, std::size_t blank_bytes,
                                                  std::size_t most_bytes,
                                                  std::vector<RowKnown>* known) {
    const std::size_t cleared_rows = record_rows(glyph_record(image, k)) + 2u;
    std::span<RowKnown> marks;
    if (known) {
        if (known->size() < cleared_rows - 2)
            known->resize(cleared_rows - 2);
        marks = std::span<RowKnown>(*known).first(cleared_rows - 2);
    }
    auto make_room = [&](std::size_t row_length) {
        if (rows.size() < cleared_rows * row_length)
            rows.resize(cleared_rows * row_length);
    };
    make_room(stride);
    std::uint8_t widest = 0;
    const std::span<const std::uint8_t> record = glyph_record(image, k);
    std::uint8_t h = known ? decode_rows<false, true, true>(record, rows, stride, &widest, marks)
                           : decode_rows<false, true>(record, rows, stride, &widest);
    if (widest > most_bytes)
        return std::nullopt;
    if (widest + blank_bytes > stride) {
        stride = widest + blank_bytes;
        make_room(stride);
        h = known ? decode_rows<false, false, true>(record, rows, stride, nullptr, marks)
                  : decode_rows<false>(record, rows, stride);
    }
    return h;
}

std::uint8_t decode_glyph_kwv_record(std::span<const std::uint8_t> record,
                                     std::span<std::uint8_t> rows, std::size_t stride) {
    return decode_rows<true>(record, rows, stride);
}

namespace {

template <bool measures>
std::optional<std::uint8_t> decode_words(std::span<const std::uint8_t> record,
                                         std::span<std::uint64_t> rows, std::uint8_t* widest) {
    ByteReader in{record};
    const std::uint8_t h = in.next();
    const std::uint8_t blank = std::min(in.next(), h);
    if (rows.size() < h)
        return std::nullopt;
    DecodeWords<measures> decode{rows.data()};
    std::fill_n(rows.begin(), blank, std::uint64_t{0});
    const std::size_t stop = row_codes::walk_rows<false>(in, blank, h, decode);
    std::fill(rows.begin() + static_cast<std::ptrdiff_t>(stop), rows.begin() + h, std::uint64_t{0});
    if constexpr (measures)
        *widest = std::max(*widest, decode.widest);
    if (decode.widest > WORD_ROW_BYTES)
        return std::nullopt;
    return h;
}

} // namespace

std::optional<std::uint8_t> decode_glyph_words(std::span<const std::uint8_t> record,
                                               std::span<std::uint64_t> rows,
                                               std::uint8_t* widest) {
    return widest ? decode_words<true>(record, rows, widest)
                  : decode_words<false>(record, rows, nullptr);
}

namespace {

// The rows that encode_rows codes: blank_rows(h) counts the blank rows at the top;
// load(r) makes row r the current one; repeats(r, h) counts the rows from r on, below h, that
// equal row r - 1, the current one; the rest is of the current row.

// Rows of no bytes or of 8 or more, in a buffer of row_length bytes a row.
template <bool sse2> struct StridedRows {
    std::span<const std::uint8_t> all;
    std::size_t row_length;
    const std::uint8_t* row = nullptr;
    std::size_t readable = 0; // bytes from the row's start

    [[nodiscard]] std::size_t longest_row() const { return row_length; }
    [[nodiscard]] std::size_t blank_rows(std::size_t h) {
        std::size_t r = 0;
        while (r < h && (load(r), facts().length == 0))
            ++r;
        return r;
    }
    [[nodiscard]] std::size_t repeats(std::size_t r, std::size_t h) const {
        const std::uint8_t* above = all.data() + (r - 1) * row_length;
        std::size_t n = 0;
        while (r + n < h && same_as_above<sse2>(above + (n + 1) * row_length, above, row_length))
            ++n;
        return n;
    }
    void load(std::size_t r) {
        row = all.data() + r * row_length;
        readable = all.size() - r * row_length;
    }
    [[nodiscard]] RowFacts facts() const { return row_facts<sse2>(row, row_length); }
    [[nodiscard]] std::uint8_t first_byte() const { return row[0]; }
    [[nodiscard]] bool same_as(std::size_t entry, std::size_t length) const {
        return same_bytes(all.data() + entry * row_length, row, length);
    }
    std::uint8_t* write(std::size_t length, std::uint8_t* dst) const {
        return write_items<sse2>(row, length, row_length, readable, true, dst);
    }
};

// Rows of 1 to 7 bytes in such a buffer, each compared and measured as one word.
struct ShortRows {
    StridedRows<false> bytes;
    std::uint64_t word = 0;

    [[nodiscard]] std::size_t longest_row() const { return bytes.row_length; }
    [[nodiscard]] std::uint64_t word_of(std::size_t r) const {
        return short_row_word(bytes.all.data() + r * bytes.row_length, bytes.row_length,
                              bytes.all.size() - r * bytes.row_length);
    }
    [[nodiscard]] std::size_t blank_rows(std::size_t h) const {
        std::size_t r = 0;
        while (r < h && word_of(r) == 0)
            ++r;
        return r;
    }
    [[nodiscard]] std::size_t repeats(std::size_t r, std::size_t h) const {
        std::size_t n = 0;
        while (r + n < h && word_of(r + n) == word)
            ++n;
        return n;
    }
    void load(std::size_t r) {
        bytes.load(r);
        word = word_of(r);
    }
    [[nodiscard]] RowFacts facts() const { return short_row_facts(word, bytes.row_length); }
    [[nodiscard]] std::uint8_t first_byte() const { return static_cast<std::uint8_t>(word); }
    [[nodiscard]] bool same_as(std::size_t entry, std::size_t length) const {
        return bytes.same_as(entry, length);
    }
    std::uint8_t* write(std::size_t length, std::uint8_t* dst) const {
        return bytes.write(length, dst);
    }
};

// The codes of the h rows, after the checks of encode_glyph: the blank rows before the glyph
// counted, then each row as one byte, as a row met before or as a literal row, and the rows
// below it that repeat it.
template <typename Rows>
std::size_t encode_rows(Rows rows, std::uint8_t h, std::vector<std::uint8_t>& out) {
    const std::size_t start = out.size();
    make_room(out, max_glyph_record_length(h, rows.longest_row()));
    out.push_back(h);
    const std::size_t blank = rows.blank_rows(h); // before the glyph, only counted
    out.push_back(static_cast<std::uint8_t>(blank));
    CodeSink sink(out);
    EarlierRows earlier(h);
    for (std::size_t r = blank; r < h;) {
        rows.load(r);
        const RowFacts facts = rows.facts();
        const auto same = [&](std::size_t entry) { return rows.same_as(entry, facts.length); };
        if (facts.length <= 1) {
            sink.put(CODE_ONE_BYTE, rows.first_byte());
        } else if (const std::uint8_t i = earlier.find_or_enter(r, facts, same);
                   i != EarlierRows::EMPTY) {
            sink.put(CODE_EARLIER_ROW, i);
        } else {
            std::uint8_t* dst = sink.row_start();
            *dst++ = static_cast<std::uint8_t>(facts.length);
            sink.row_end(rows.write(facts.length, dst));
        }
        // The rows below that equal this one need no more facts; h < 256 keeps their count
        // to one byte.
        const std::size_t repeat = rows.repeats(r + 1, h);
        if (repeat != 0)
            sink.put(CODE_REPEAT, static_cast<std::uint8_t>(repeat));
        r += 1 + repeat;
    }
    sink.flush();
    return out.size() - start;
}

} // namespace

std::size_t encode_glyph(std::span<const std::uint8_t> rows, std::uint8_t h, std::size_t row_length,
                         std::vector<std::uint8_t>& out) {
    if (row_length > MAX_ROW_BYTES)
        return 0;
    if (std::size_t length = 0; encode_padded(encode_glyph, rows, h, row_length, out, length))
        return length;
    if (row_length != 0 && row_length < 8)
        return encode_rows(ShortRows{{rows, row_length}}, h, out);
    if (!portable_scans)
        return encode_rows(StridedRows<LS_ROW_SCANS_SSE2 != 0>{rows, row_length}, h, out);
    return encode_rows(StridedRows<false>{rows, row_length}, h, out);
}

std::size_t encode_glyph_words(std::span<const std::uint64_t> rows, std::uint8_t h,
                               std::vector<std::uint8_t>& out) {
    row_coding::WordRowCodes codes(h, out);
    row_coding::WordRowCoder coder(codes);
    for (std::size_t r = 0; r < h; ++r)
        coder.put(r < rows.size() ? rows[r] : 0, r);
    return coder.finish();
}

namespace {

template <bool sse2, bool marked>
std::size_t encode_kwv_rows(std::span<const std::uint8_t> rows, std::uint8_t h,
                            std::size_t row_length, std::vector<std::uint8_t>& out,
                            std::span<const RowKnown> known) {
    if constexpr (marked)
        known = known.first(std::min<std::size_t>(known.size(), h));
    const std::size_t start = out.size();
    make_room(out, max_glyph_record_length_kwv(h, row_length));
    out.push_back(h);
    out.push_back(0);
    CodeSink sink(out);
    std::size_t previous = 0; // bytes of the codes of the row above
    for (std::size_t r = 0; r < h; ++r) {
        if (marked && r > 0 && r < known.size() && known[r] == RowKnown::same_as_above) {
            sink.put_again(previous);
            continue;
        }
        std::uint8_t* const row_codes = sink.row_start();
        std::uint8_t* dst = row_codes;
        const std::uint8_t* row = rows.data() + r * row_length;
        // Every row keeps at least its first byte: a blank row is 1, 0, 0.
        const std::size_t length = std::max<std::size_t>(used_length<sse2>(row, row_length), 1);
        *dst++ = static_cast<std::uint8_t>(length);
        *dst++ = 0;
        if (length == 1)
            *dst++ = row_length > 0 ? row[0] : std::uint8_t{0};
        else
            dst = write_items<sse2>(row, length, row_length, rows.size() - r * row_length, false,
                                    dst);
        sink.row_end(dst);
        previous = static_cast<std::size_t>(dst - row_codes);
    }
    sink.flush();
    return out.size() - start;
}

} // namespace

std::size_t encode_glyph_kwv(std::span<const std::uint8_t> rows, std::uint8_t h,
                             std::size_t row_length, std::vector<std::uint8_t>& out,
                             std::span<const RowKnown> known) {
    if (row_length > MAX_ROW_BYTES)
        return 0;
    // What is known of the rows is not passed on: the padded copy is another glyph.
    auto plain = [](std::span<const std::uint8_t> all, std::uint8_t rows_to_code,
                    std::size_t length_of_rows, std::vector<std::uint8_t>& record) {
        return encode_glyph_kwv(all, rows_to_code, length_of_rows, record);
    };
    if (std::size_t length = 0; encode_padded(plain, rows, h, row_length, out, length))
        return length;
    // The rows of a glyph that no one marked pay nothing for the marks.
    if (known.empty())
        return portable_scans ? encode_kwv_rows<false, false>(rows, h, row_length, out, known)
                              : encode_kwv_rows<LS_ROW_SCANS_SSE2 != 0, false>(rows, h, row_length,
                                                                               out, known);
    return portable_scans
               ? encode_kwv_rows<false, true>(rows, h, row_length, out, known)
               : encode_kwv_rows<LS_ROW_SCANS_SSE2 != 0, true>(rows, h, row_length, out, known);
}

std::size_t encode_glyph_kwv_words(std::span<const std::uint64_t> rows, std::uint8_t h,
                                   std::vector<std::uint8_t>& out) {
    if (rows.size() < h) {
        std::vector<std::uint64_t> padded(h, 0);
        std::copy(rows.begin(), rows.end(), padded.begin());
        return encode_glyph_kwv_words(padded, h, out);
    }
    const std::size_t start = out.size();
    make_room(out, max_glyph_record_length_kwv(h, WORD_ROW_BYTES));
    out.push_back(h);
    out.push_back(0);
    CodeSink sink(out);
    // The codes of the row above, and more bytes after them: a row of a word takes at most 26
    // (2, and 3 for each byte), and a row's codes have the room of the longest row.
    std::array<std::uint8_t, 32> above{};
    static_assert(CodeSink::ROW_ROOM >= sizeof above);
    std::size_t previous = 0; // bytes of the codes of the row above
    for (std::size_t r = 0; r < h; ++r) {
        std::uint8_t* const row_codes = sink.row_start();
        // A row equal to the one above, told by a word compare, takes its codes again.
        if (r > 0 && rows[r] == rows[r - 1]) {
            std::memcpy(row_codes, above.data(), above.size());
            sink.row_end(row_codes + previous);
            continue;
        }
        std::uint8_t* dst = row_codes;
        // Every row keeps at least its first byte: a blank row is 1, 0, 0.
        const std::size_t length = std::max<std::size_t>(short_row_facts(rows[r], 8).length, 1);
        *dst++ = static_cast<std::uint8_t>(length);
        *dst++ = 0;
        if (length == 1)
            *dst++ = static_cast<std::uint8_t>(rows[r]);
        else
            dst = write_word_items(rows[r], length, false, dst);
        sink.row_end(dst);
        previous = static_cast<std::size_t>(dst - row_codes);
        std::memcpy(above.data(), row_codes, above.size());
    }
    sink.flush();
    return out.size() - start;
}

void use_portable_row_scans(bool portable) {
    portable_scans = portable || !LS_ROW_SCANS_SSE2;
}

void measure_glyph(const LettersetImage& image, std::size_t k, std::uint8_t& tallest,
                   std::uint8_t& widest) {
    measure_glyph_record(glyph_record(image, k), tallest, widest);
}

void measure_glyph_record(std::span<const std::uint8_t> record, std::uint8_t& tallest,
                          std::uint8_t& widest) {
    ByteReader in{record};
    const std::uint8_t h = in.next();
    const std::uint8_t blank = in.next();
    tallest = std::max(tallest, h);
    MeasureRows measure{widest};
    row_codes::walk_rows<false>(in, blank, h, measure);
}

} // namespace lscore
