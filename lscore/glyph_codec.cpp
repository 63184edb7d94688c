#include "glyph_codec.hpp"

#include "byte_access.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

namespace lscore {

namespace {

constexpr std::uint8_t CODE_REPEAT = 0;
constexpr std::uint8_t CODE_ONE_BYTE = 1;
constexpr std::uint8_t CODE_EARLIER_ROW = 255;
constexpr std::uint8_t RUN_OF_FF = 0x80; // bit 7 of a run count: the run is of 0xFF

// Eight bytes as one word, byte i of them in bits 8i to 8i + 7, so that the lowest flagged
// byte of a mask is the first position that matches.
std::uint64_t load_word(const std::uint8_t* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

void store_word(std::uint8_t* bytes, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    std::memcpy(bytes, &word, sizeof word);
}

constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;

// Bit 7 of the first zero byte of x is set. Bytes after it may be flagged too (a borrow runs
// on from a zero byte), bytes before it never, so only the first flag may be trusted.
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
    return (x - EVERY_BYTE) & ~x & HIGH_BITS;
}

// The index of the lowest byte with a set bit in a non-zero word.
std::size_t first_byte(std::uint64_t word) {
    return static_cast<std::size_t>(std::countr_zero(word)) / 8;
}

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
};

// One item of a literal row: `count` bytes of `value`, 1 for a plain byte.
struct Item {
    std::uint8_t value;
    std::size_t count;
};

[[gnu::always_inline]] inline Item next_item(ByteReader& in) {
    // An item takes at most three bytes: while three remain, they are read without tests.
    const std::span<const std::uint8_t> bytes = in.bytes;
    if (in.pos < bytes.size() && bytes.size() - in.pos >= 3) {
        const std::uint8_t* p = bytes.data() + in.pos;
        if (p[0] != ROW_ESCAPE) {
            in.skip(1);
            return {p[0], 1};
        }
        if (p[1] & RUN_OF_FF) {
            in.skip(2);
            return {0xFF, std::size_t{p[1]} - RUN_OF_FF};
        }
        in.skip(3);
        return {p[2], p[1]};
    }
    const std::uint8_t value = in.next();
    if (value != ROW_ESCAPE)
        return {value, 1};
    const std::size_t count = in.next();
    if (count & RUN_OF_FF)
        return {0xFF, count - RUN_OF_FF};
    return {in.next(), count};
}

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

// Produces the n bytes of a literal row into dst (nullptr: dropped), keeping at most the
// first `room` of them; a run that goes past n ends the row there.
void decode_items(ByteReader& in, std::size_t n, std::uint8_t* dst, std::size_t room) {
    // A local cursor: the byte stores below cannot reach it, so it can stay in registers.
    ByteReader at = in;
    for (std::size_t produced = 0; produced < n;) {
        const Item item = next_item(at);
        if (produced < room) {
            if (item.count == 1)
                dst[produced] = item.value;
            else
                fill_bytes(dst + produced, std::min(item.count, room - produced), room - produced,
                           item.value);
        }
        produced += item.count;
    }
    in = at;
}

// Walks the codes down to row h - 1. A run of no bytes consumes bytes without
// producing any, and past the end of the record every byte is 0, so each row ends.
std::uint8_t decode_rows(std::span<const std::uint8_t> record, std::span<std::uint8_t> rows,
                         std::size_t stride, bool kwv) {
    ByteReader in{record};
    const std::uint8_t h = in.next();
    const std::uint8_t blank = in.next();
    RowBuffer buffer{rows, stride, 0};
    if (stride != 0)
        buffer.fitting = std::min<std::size_t>(rows.size() / stride, h + 2u);
    std::fill_n(rows.begin(), buffer.fitting * stride, std::uint8_t{0});

    for (std::size_t r = kwv ? 0 : blank; r < h;) {
        const std::uint8_t code = in.next();
        if (kwv)
            in.skip(1);
        std::uint8_t* dst = buffer.row(r);
        if (code == CODE_REPEAT) {
            const std::uint8_t n = in.next();
            if (n == 0)
                break;
            const std::size_t count = std::min<std::size_t>(n, h - r);
            // At row 0 there is no row above: the repeated rows stay blank.
            const std::uint8_t* above = r > 0 ? buffer.row(r - 1) : nullptr;
            for (std::size_t j = 0; above && j < count; ++j)
                if (std::uint8_t* to = buffer.row(r + j))
                    std::memcpy(to, above, stride);
            r += count;
            continue;
        }
        if (code == CODE_EARLIER_ROW) {
            const std::uint8_t i = in.next();
            const std::uint8_t* from = i < r ? buffer.row(i) : nullptr;
            if (from && dst)
                std::memcpy(dst, from, stride);
        } else if (code == CODE_ONE_BYTE) {
            const std::uint8_t b = in.next();
            if (dst)
                dst[0] = b;
        } else {
            decode_items(in, code, dst, dst ? std::min<std::size_t>(stride, code) : 0);
        }
        ++r;
    }
    return h;
}

// The row's length up to and including its last non-zero byte: whole words from the end,
// then bytes.
std::size_t used_length(const std::uint8_t* row, std::size_t length) {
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

// Grows the output geometrically: reserving just what one record needs would reallocate the
// whole body for every record a caller appends.
void make_room(std::vector<std::uint8_t>& out, std::size_t extra) {
    if (out.capacity() - out.size() < extra)
        out.reserve(std::max(out.size() + extra, 2 * out.capacity()));
}

// Codes are gathered here and appended to the record a few hundred bytes at a time, which
// spares the vector a test of its capacity for every byte.
struct CodeSink {
    // The longest code of one row ("KWV": code, spare byte, 2 * length items), and a word
    // that write_items may store past its end.
    static constexpr std::size_t ROW_ROOM = 2 * MAX_ROW_BYTES + 3 + 8;

    explicit CodeSink(std::vector<std::uint8_t>& record) : out(record) {}

    // Where the next row's codes go; row_end() tells where they end.
    [[nodiscard]] std::uint8_t* row_start() {
        if (buffer.size() - used < ROW_ROOM)
            flush();
        return buffer.data() + used;
    }
    void row_end(const std::uint8_t* end) { used = static_cast<std::size_t>(end - buffer.data()); }
    void put(std::uint8_t code, std::uint8_t value) {
        std::uint8_t* dst = row_start();
        dst[0] = code;
        dst[1] = value;
        row_end(dst + 2);
    }
    void flush() {
        out.insert(out.end(), buffer.data(), buffer.data() + used);
        used = 0;
    }

    std::vector<std::uint8_t>& out;
    std::array<std::uint8_t, 2048> buffer; // only the bytes before used are ever read
    std::size_t used = 0;
};

// Writes the items of the first `length` bytes of a row at dst and returns their end; the
// byte at length - 1 is the row's last non-zero byte. Runs are bounded by `length`, so they
// end at that byte, and as length <= MAX_ROW_BYTES their counts stay below 128. One word
// past the end may be written too.
std::uint8_t* write_items(const std::uint8_t* row, std::size_t length, bool short_ff_runs,
                          std::uint8_t* dst) {
    // The scans read whole words from a copy with zeros after the row's bytes. Those zeros
    // never make a position before the end match: the last byte is not zero, so no run
    // reaches past it and no three equal bytes begin in the last two positions, just as when
    // positions past the end match nothing. At the end itself they are three equal bytes,
    // which stops the plain bytes there.
    std::array<std::uint8_t, MAX_ROW_BYTES + 16> bytes;
    std::memcpy(bytes.data(), row, length);
    std::memset(bytes.data() + length, 0, 16);
    for (std::size_t p = 0; p < length;) {
        // Plain bytes up to where a run starts: at a 0x55 or at three equal bytes.
        const std::uint64_t here = load_word(bytes.data() + p);
        const std::uint64_t next = load_word(bytes.data() + p + 1);
        const std::uint64_t after = load_word(bytes.data() + p + 2);
        const std::uint64_t starts = zero_bytes(here ^ (EVERY_BYTE * ROW_ESCAPE)) |
                                     zero_bytes((here ^ next) | (next ^ after));
        const std::size_t plain = starts == 0 ? 8 : first_byte(starts);
        store_word(dst, here);
        dst += plain;
        p += plain;
        if (plain == 8 || p == length)
            continue;

        const std::uint8_t v = bytes[p];
        std::size_t count = 1;
        while (p + count < length) {
            const std::uint64_t differ = load_word(bytes.data() + p + count) ^ (EVERY_BYTE * v);
            if (differ != 0) {
                count += first_byte(differ);
                break;
            }
            count += 8;
        }
        count = std::min(count, length - p);
        *dst++ = ROW_ESCAPE;
        if (v == 0xFF && short_ff_runs) {
            *dst++ = static_cast<std::uint8_t>(count + RUN_OF_FF);
        } else {
            *dst++ = static_cast<std::uint8_t>(count);
            *dst++ = v;
        }
        p += count;
    }
    return dst;
}

// The first row of each row content of two bytes or more met so far, found by a hash of the
// content. A row whose content was met before is coded from that row and not entered, so the
// entry of a content is always its earliest row.
struct EarlierRows {
    EarlierRows(const std::uint8_t* glyph_rows, std::size_t length_of_rows)
        : rows(glyph_rows), row_length(length_of_rows) {
        slots.fill(EMPTY);
    }

    // The earliest row equal to row r, of used length `length` (2 or more); when there is
    // none, row r becomes its content's entry.
    [[nodiscard]] std::optional<std::uint8_t> find_or_enter(std::size_t r, std::size_t length) {
        const std::uint8_t* row = rows + r * row_length;
        for (std::size_t slot = slot_of(row, length);; slot = (slot + 1) % SLOTS) {
            const std::uint8_t entry = slots[slot];
            if (entry == EMPTY) {
                slots[slot] = static_cast<std::uint8_t>(r);
                lengths[r] = static_cast<std::uint8_t>(length);
                return std::nullopt;
            }
            // Equal used lengths and equal bytes up to them: the rest of both rows is zero.
            if (lengths[entry] == length && same_bytes(rows + entry * row_length, row, length))
                return entry;
        }
    }

    static constexpr int SLOT_BITS = 9; // twice the rows of a glyph: probe runs stay short
    static constexpr std::size_t SLOTS = std::size_t{1} << SLOT_BITS;
    static constexpr std::uint8_t EMPTY = 0xFF; // rows are 0 to 254

    // The top bits of a multiplicative hash of the used bytes.
    static std::size_t slot_of(const std::uint8_t* row, std::size_t length) {
        constexpr std::uint64_t MIX = 0x9E3779B97F4A7C15;
        std::uint64_t hash = length;
        if (length >= 8) {
            for (std::size_t i = 0; i + 8 < length; i += 8)
                hash = (hash ^ load_word(row + i)) * MIX;
            // The last word ends with the row and may overlap the one before it.
            hash = (hash ^ load_word(row + length - 8)) * MIX;
        } else {
            std::uint64_t bytes = 0;
            for (std::size_t i = 0; i < length; ++i)
                bytes = (bytes << 8) | row[i];
            hash = (hash ^ bytes) * MIX;
        }
        return static_cast<std::size_t>(hash >> (64 - SLOT_BITS));
    }

    const std::uint8_t* rows;
    std::size_t row_length;
    std::array<std::uint8_t, SLOTS> slots;
    std::array<std::uint8_t, 256> lengths; // of the entered rows only
};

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
    return decode_rows(record, rows, stride, false);
}

std::uint8_t decode_glyph_kwv_record(std::span<const std::uint8_t> record,
                                     std::span<std::uint8_t> rows, std::size_t stride) {
    return decode_rows(record, rows, stride, true);
}

std::size_t encode_glyph(std::span<const std::uint8_t> rows, std::uint8_t h, std::size_t row_length,
                         std::vector<std::uint8_t>& out) {
    if (row_length > MAX_ROW_BYTES)
        return 0;
    if (std::size_t length = 0; encode_padded(encode_glyph, rows, h, row_length, out, length))
        return length;
    const std::size_t start = out.size();
    make_room(out, max_glyph_record_length(h, row_length));
    out.push_back(h);
    out.push_back(0); // the leading blank rows, counted below
    CodeSink sink(out);
    EarlierRows earlier(rows.data(), row_length);
    bool glyph_met = false;
    std::size_t repeat = 0; // rows of the open repeat; h < 256 keeps it to one byte
    for (std::size_t r = 0; r < h; ++r) {
        const std::uint8_t* row = rows.data() + r * row_length;
        const bool as_above = r > 0 && same_bytes(row, row - row_length, row_length);
        if (repeat != 0) {
            if (as_above) {
                ++repeat;
                continue;
            }
            sink.put(CODE_REPEAT, static_cast<std::uint8_t>(repeat));
            repeat = 0;
        }
        const std::size_t length = used_length(row, row_length);
        if (!glyph_met && length == 0) {
            ++out[start + 1]; // no code has been gathered yet
            continue;
        }
        glyph_met = true;
        if (as_above) {
            repeat = 1;
            continue;
        }
        if (length <= 1) {
            sink.put(CODE_ONE_BYTE, row[0]);
            continue;
        }
        if (const std::optional<std::uint8_t> i = earlier.find_or_enter(r, length)) {
            sink.put(CODE_EARLIER_ROW, *i);
            continue;
        }
        std::uint8_t* dst = sink.row_start();
        *dst++ = static_cast<std::uint8_t>(length);
        sink.row_end(write_items(row, length, true, dst));
    }
    if (repeat != 0)
        sink.put(CODE_REPEAT, static_cast<std::uint8_t>(repeat));
    sink.flush();
    return out.size() - start;
}

std::size_t encode_glyph_kwv(std::span<const std::uint8_t> rows, std::uint8_t h,
                             std::size_t row_length, std::vector<std::uint8_t>& out) {
    if (row_length > MAX_ROW_BYTES)
        return 0;
    if (std::size_t length = 0; encode_padded(encode_glyph_kwv, rows, h, row_length, out, length))
        return length;
    const std::size_t start = out.size();
    make_room(out, max_glyph_record_length_kwv(h, row_length));
    out.push_back(h);
    out.push_back(0);
    CodeSink sink(out);
    for (std::size_t r = 0; r < h; ++r) {
        const std::uint8_t* row = rows.data() + r * row_length;
        // Every row keeps at least its first byte: a blank row is 1, 0, 0.
        const std::size_t length = std::max<std::size_t>(used_length(row, row_length), 1);
        std::uint8_t* dst = sink.row_start();
        *dst++ = static_cast<std::uint8_t>(length);
        *dst++ = 0;
        if (length == 1) {
            *dst++ = row_length > 0 ? row[0] : std::uint8_t{0};
            sink.row_end(dst);
        } else {
            sink.row_end(write_items(row, length, false, dst));
        }
    }
    sink.flush();
    return out.size() - start;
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
    for (std::size_t r = blank; r < h;) {
        const std::uint8_t code = in.next();
        if (code == CODE_REPEAT) {
            const std::uint8_t n = in.next();
            if (n == 0)
                break;
            r += n;
            continue;
        }
        ++r;
        if (code == CODE_EARLIER_ROW) {
            in.skip(1);
            continue;
        }
        widest = std::max(widest, code);
        if (code == CODE_ONE_BYTE)
            in.skip(1);
        else
            decode_items(in, code, nullptr, 0);
    }
}

} // namespace lscore
