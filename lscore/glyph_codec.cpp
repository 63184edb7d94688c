#include "glyph_codec.hpp"

#include "byte_access.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace lscore {

namespace {

constexpr std::uint8_t CODE_REPEAT = 0;
constexpr std::uint8_t CODE_ONE_BYTE = 1;
constexpr std::uint8_t CODE_EARLIER_ROW = 255;
constexpr std::uint8_t RUN_OF_FF = 0x80; // bit 7 of a run count: the run is of 0xFF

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

// Produces the n bytes of a literal row into dst (nullptr: dropped), keeping at most the
// first `room` of them; a run that goes past n ends the row there.
void decode_items(ByteReader& in, std::size_t n, std::uint8_t* dst, std::size_t room) {
    for (std::size_t produced = 0; produced < n;) {
        std::uint8_t value = in.next();
        if (value != ROW_ESCAPE) {
            if (produced < room)
                dst[produced] = value;
            ++produced;
            continue;
        }
        std::size_t count = in.next();
        if (count & RUN_OF_FF) {
            count -= RUN_OF_FF;
            value = 0xFF;
        } else {
            value = in.next();
        }
        if (produced < room)
            std::memset(dst + produced, value, std::min(count, room - produced));
        produced += count;
    }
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

// The row's length up to and including its last non-zero byte.
std::size_t used_length(const std::uint8_t* row, std::size_t length) {
    while (length > 0 && row[length - 1] == 0)
        --length;
    return length;
}

bool same_row(const std::uint8_t* a, const std::uint8_t* b, std::size_t length) {
    return length == 0 || std::memcmp(a, b, length) == 0; // rows of no bytes may have no data
}

// Grows the output geometrically: reserving just what one record needs would reallocate the
// whole body for every record a caller appends.
void make_room(std::vector<std::uint8_t>& out, std::size_t extra) {
    if (out.capacity() - out.size() < extra)
        out.reserve(std::max(out.size() + extra, 2 * out.capacity()));
}

// The items of the first `length` bytes of a row. Runs are bounded by `length`, so they end
// at the row's last non-zero byte, and as length <= MAX_ROW_BYTES their counts stay below 128.
void encode_items(const std::uint8_t* row, std::size_t length, bool short_ff_runs,
                  std::vector<std::uint8_t>& out) {
    for (std::size_t p = 0; p < length;) {
        const std::uint8_t v = row[p];
        const bool run = v == ROW_ESCAPE || (p + 2 < length && row[p + 1] == v && row[p + 2] == v);
        if (!run) {
            out.push_back(v);
            ++p;
            continue;
        }
        std::size_t count = 1;
        while (p + count < length && row[p + count] == v)
            ++count;
        out.push_back(ROW_ESCAPE);
        if (v == 0xFF && short_ff_runs) {
            out.push_back(static_cast<std::uint8_t>(count + RUN_OF_FF));
        } else {
            out.push_back(static_cast<std::uint8_t>(count));
            out.push_back(v);
        }
        p += count;
    }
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
    bool glyph_met = false;
    std::size_t repeat = 0; // rows of the open repeat; h < 256 keeps it to one byte
    // Each row's used length: rows of different lengths differ, which spares most of the
    // comparisons with earlier rows.
    std::array<std::uint8_t, 256> used{};
    for (std::size_t r = 0; r < h; ++r) {
        const std::uint8_t* row = rows.data() + r * row_length;
        const std::size_t length = used_length(row, row_length);
        used[r] = static_cast<std::uint8_t>(length);
        const bool as_above =
            r > 0 && used[r - 1] == length && same_row(row, row - row_length, row_length);
        if (repeat != 0) {
            if (as_above) {
                ++repeat;
                continue;
            }
            out.push_back(CODE_REPEAT);
            out.push_back(static_cast<std::uint8_t>(repeat));
            repeat = 0;
        }
        if (!glyph_met && length == 0) {
            ++out[start + 1];
            continue;
        }
        glyph_met = true;
        if (as_above) {
            repeat = 1;
            continue;
        }
        if (length <= 1) {
            out.push_back(CODE_ONE_BYTE);
            out.push_back(row[0]);
            continue;
        }
        // The earliest identical row wins. The leading blank rows cannot match a row that is
        // not blank.
        std::size_t earlier = out[start + 1];
        for (; earlier < r; ++earlier) {
            const std::uint8_t* other = rows.data() + earlier * row_length;
            if (used[earlier] == length && other[length - 1] == row[length - 1] &&
                same_row(row, other, row_length))
                break;
        }
        if (earlier < r) {
            out.push_back(CODE_EARLIER_ROW);
            out.push_back(static_cast<std::uint8_t>(earlier));
            continue;
        }
        out.push_back(static_cast<std::uint8_t>(length));
        encode_items(row, length, true, out);
    }
    if (repeat != 0) {
        out.push_back(CODE_REPEAT);
        out.push_back(static_cast<std::uint8_t>(repeat));
    }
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
    for (std::size_t r = 0; r < h; ++r) {
        const std::uint8_t* row = rows.data() + r * row_length;
        // Every row keeps at least its first byte: a blank row is 1, 0, 0.
        const std::size_t length = std::max<std::size_t>(used_length(row, row_length), 1);
        if (length == 1) {
            out.insert(out.end(), {CODE_ONE_BYTE, 0, row_length > 0 ? row[0] : std::uint8_t{0}});
            continue;
        }
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(0);
        encode_items(row, length, false, out);
    }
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
