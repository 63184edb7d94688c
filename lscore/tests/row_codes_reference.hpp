// SPDX-License-Identifier: GPL-2.0-or-later
// The row codes done the plain way, a byte and a row at a time, straight from their rules: the
// yardstick for the word-wide codec of the library. The decoders here make the same choices
// for codes that no writer produces as the library documents.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace row_codes_reference {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t ESCAPE = 0x55;

// Past the end of the record every byte reads as zero.
struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
    std::uint8_t next() {
        std::uint8_t b = pos < bytes.size() ? bytes[pos] : 0;
        ++pos;
        return b;
    }
};

inline std::size_t used_length(const std::uint8_t* row, std::size_t length) {
    while (length > 0 && row[length - 1] == 0)
        --length;
    return length;
}

inline bool same_row(const std::uint8_t* a, const std::uint8_t* b, std::size_t length) {
    return std::equal(a, a + length, b);
}

// The items of a row: its bytes taken as maximal runs of one value. A run of the escape byte,
// or of three bytes or more, is one item; a shorter run is its bytes, each an item.
inline void items(const std::uint8_t* row, std::size_t length, bool short_ff_runs, Bytes& out) {
    std::size_t start = 0;
    while (start < length) {
        const std::uint8_t v = row[start];
        std::size_t end = start;
        while (end < length && row[end] == v)
            ++end;
        const std::size_t count = end - start;
        if (v != ESCAPE && count < 3)
            out.insert(out.end(), count, v);
        else if (v == 0xFF && short_ff_runs)
            out.insert(out.end(), {ESCAPE, static_cast<std::uint8_t>(0x80 + count)});
        else
            out.insert(out.end(), {ESCAPE, static_cast<std::uint8_t>(count), v});
        start = end;
    }
}

// What a "KWS"/"KWs" record says of each row, decided for all rows before any is written.
enum class RowKind { leading_blank, repeat, one_byte, earlier, literal };

// A "KWS"/"KWs" record of h rows; `rows` holds them whole. The rules, in their order: the
// blank rows before the first row with a dot are counted, not coded; a row equal to the one
// above is a repeat, and repeats in a row are one code; a row of one used byte is code 1; a
// row equal to any earlier row is a copy of the first of them; any other row is a literal.
inline Bytes encode(const Bytes& rows, std::size_t h, std::size_t row_length) {
    auto row = [&](std::size_t r) { return rows.data() + r * row_length; };
    std::vector<RowKind> kind(h, RowKind::literal);
    std::vector<std::size_t> copy_of(h, 0);
    std::size_t blank = 0;
    while (blank < h && used_length(row(blank), row_length) == 0)
        kind[blank++] = RowKind::leading_blank;
    for (std::size_t r = blank; r < h; ++r) {
        if (r > blank && same_row(row(r), row(r - 1), row_length)) {
            kind[r] = RowKind::repeat;
        } else if (used_length(row(r), row_length) <= 1) {
            kind[r] = RowKind::one_byte;
        } else {
            for (std::size_t i = 0; i < r; ++i) {
                if (same_row(row(i), row(r), row_length)) {
                    kind[r] = RowKind::earlier;
                    copy_of[r] = i;
                    break;
                }
            }
        }
    }
    Bytes out = {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(blank)};
    for (std::size_t r = blank; r < h; ++r) {
        switch (kind[r]) {
        case RowKind::leading_blank:
            break;
        case RowKind::repeat: {
            std::size_t n = 1;
            while (r + 1 < h && kind[r + 1] == RowKind::repeat) {
                ++n;
                ++r;
            }
            out.insert(out.end(), {0, static_cast<std::uint8_t>(n)});
            break;
        }
        case RowKind::one_byte:
            out.insert(out.end(), {1, row(r)[0]});
            break;
        case RowKind::earlier:
            out.insert(out.end(), {255, static_cast<std::uint8_t>(copy_of[r])});
            break;
        case RowKind::literal:
            out.push_back(static_cast<std::uint8_t>(used_length(row(r), row_length)));
            items(row(r), used_length(row(r), row_length), true, out);
            break;
        }
    }
    return out;
}

// A "KWV" record: every row coded as a literal of its used length, one byte at the least
// (code 1, whose byte stands as it is), with a spare zero byte after each code.
inline Bytes encode_kwv(const Bytes& rows, std::size_t h, std::size_t row_length) {
    Bytes out = {static_cast<std::uint8_t>(h), 0};
    const Bytes blank_row(std::max<std::size_t>(row_length, 1), 0);
    for (std::size_t r = 0; r < h; ++r) {
        const std::uint8_t* row = row_length > 0 ? rows.data() + r * row_length : blank_row.data();
        const std::size_t length = std::max<std::size_t>(used_length(row, row_length), 1);
        out.insert(out.end(), {static_cast<std::uint8_t>(length), 0});
        if (length == 1)
            out.push_back(row[0]); // code 1 is a plain byte, 0x55 too
        else
            items(row, length, false, out);
    }
    return out;
}

// The bytes of a literal row of n: kept in dst up to `room`, dropped past it.
inline void decode_items(Reader& in, std::size_t n, std::uint8_t* dst, std::size_t room) {
    for (std::size_t produced = 0; produced < n;) {
        std::uint8_t value = in.next();
        std::size_t count = 1;
        if (value == ESCAPE) {
            count = in.next();
            if (count & 0x80) {
                count -= 0x80;
                value = 0xFF;
            } else {
                value = in.next();
            }
        }
        for (std::size_t i = 0; i < count; ++i)
            if (produced + i < room)
                dst[produced + i] = value;
        produced += count;
    }
}

// Decodes into the rows of `buffer` that fit in it whole, after clearing rows 0 to H + 1.
inline std::uint8_t decode(std::span<const std::uint8_t> record, std::span<std::uint8_t> buffer,
                           std::size_t stride, bool kwv) {
    Reader in{record};
    const std::uint8_t h = in.next();
    const std::uint8_t blank = in.next();
    const std::size_t fitting =
        stride == 0 ? 0 : std::min<std::size_t>(buffer.size() / stride, h + 2u);
    auto row = [&](std::size_t r) { return r < fitting ? buffer.data() + r * stride : nullptr; };
    for (std::size_t i = 0; i < fitting * stride; ++i)
        buffer[i] = 0;
    for (std::size_t r = kwv ? 0 : blank; r < h;) {
        const std::uint8_t code = in.next();
        if (kwv)
            in.next();
        std::uint8_t* dst = row(r);
        if (code == 0) {
            const std::uint8_t n = in.next();
            if (n == 0)
                break;
            for (std::size_t j = 0; j < n && r < h; ++j, ++r)
                if (r > 0 && row(r) && row(r - 1))
                    std::copy_n(row(r - 1), stride, row(r));
            continue;
        }
        if (code == 255) {
            const std::uint8_t i = in.next();
            if (i < r && row(i) && dst)
                std::copy_n(row(i), stride, dst);
        } else if (code == 1) {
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

inline void measure(std::span<const std::uint8_t> record, std::uint8_t& tallest,
                    std::uint8_t& widest) {
    Reader in{record};
    const std::uint8_t h = in.next();
    const std::uint8_t blank = in.next();
    tallest = std::max(tallest, h);
    for (std::size_t r = blank; r < h;) {
        const std::uint8_t code = in.next();
        if (code == 0) {
            const std::uint8_t n = in.next();
            if (n == 0)
                break;
            r += n;
            continue;
        }
        ++r;
        if (code == 255) {
            in.next();
            continue;
        }
        widest = std::max(widest, code);
        if (code == 1)
            in.next();
        else
            decode_items(in, code, nullptr, 0);
    }
}

} // namespace row_codes_reference
