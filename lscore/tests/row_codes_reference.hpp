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
    for (std::size_t i = 0; i < length; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

inline void items(const std::uint8_t* row, std::size_t length, bool short_ff_runs, Bytes& out) {
    for (std::size_t p = 0; p < length;) {
        const std::uint8_t v = row[p];
        const bool run = v == ESCAPE || (p + 2 < length && row[p + 1] == v && row[p + 2] == v);
        if (!run) {
            out.push_back(v);
            ++p;
            continue;
        }
        std::size_t count = 1;
        while (p + count < length && row[p + count] == v)
            ++count;
        out.push_back(ESCAPE);
        if (v == 0xFF && short_ff_runs) {
            out.push_back(static_cast<std::uint8_t>(count + 0x80));
        } else {
            out.push_back(static_cast<std::uint8_t>(count));
            out.push_back(v);
        }
        p += count;
    }
}

// A "KWS"/"KWs" record of h rows; `rows` holds them whole.
inline Bytes encode(const Bytes& rows, std::size_t h, std::size_t row_length) {
    Bytes out = {static_cast<std::uint8_t>(h), 0};
    bool glyph_met = false;
    std::size_t repeat = 0;
    for (std::size_t r = 0; r < h; ++r) {
        const std::uint8_t* row = rows.data() + r * row_length;
        const bool as_above = r > 0 && same_row(row, row - row_length, row_length);
        if (repeat != 0) {
            if (as_above) {
                ++repeat;
                continue;
            }
            out.insert(out.end(), {0, static_cast<std::uint8_t>(repeat)});
            repeat = 0;
        }
        const std::size_t length = used_length(row, row_length);
        if (!glyph_met && length == 0) {
            ++out[1];
            continue;
        }
        glyph_met = true;
        if (as_above) {
            repeat = 1;
            continue;
        }
        if (length <= 1) {
            out.insert(out.end(), {1, row[0]});
            continue;
        }
        std::size_t earlier = 0;
        while (earlier < r && !same_row(rows.data() + earlier * row_length, row, row_length))
            ++earlier;
        if (earlier < r) {
            out.insert(out.end(), {255, static_cast<std::uint8_t>(earlier)});
            continue;
        }
        out.push_back(static_cast<std::uint8_t>(length));
        items(row, length, true, out);
    }
    if (repeat != 0)
        out.insert(out.end(), {0, static_cast<std::uint8_t>(repeat)});
    return out;
}

inline Bytes encode_kwv(const Bytes& rows, std::size_t h, std::size_t row_length) {
    Bytes out = {static_cast<std::uint8_t>(h), 0};
    for (std::size_t r = 0; r < h; ++r) {
        const std::uint8_t* row = rows.data() + r * row_length;
        const std::size_t length = std::max<std::size_t>(used_length(row, row_length), 1);
        out.insert(out.end(), {static_cast<std::uint8_t>(length), 0});
        if (length == 1)
            out.push_back(row_length > 0 ? row[0] : 0);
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
