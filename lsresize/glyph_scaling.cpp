#include "lsresize/glyph_scaling.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace lsresize {

namespace {

void clear_bytes(std::span<std::uint8_t> bytes) {
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
}

// True when `size` bytes hold `rows` rows of `row_length` bytes, without overflowing.
[[nodiscard]] constexpr bool holds_rows(std::size_t size, std::size_t rows,
                                        std::size_t row_length) {
    return row_length != 0 && rows <= size / row_length;
}

[[nodiscard]] bool holds_work(std::size_t size, std::size_t rows, std::size_t stride) {
    // Checked first so that work_stride() and the row count below cannot overflow.
    if (stride == 0 || stride > size) {
        return false;
    }
    std::size_t ws = work_stride(stride);
    return rows <= size / ws && rows + WORK_ROWS_ABOVE + WORK_ROWS_BELOW <= size / ws;
}

void build_padded_copy(std::span<const std::uint8_t> glyph, std::size_t rows, std::size_t stride,
                       std::span<std::uint8_t> work) {
    std::size_t ws = work_stride(stride);
    clear_bytes(work.first(WORK_ROWS_ABOVE * ws));
    for (std::size_t y = 0; y < rows; ++y) {
        std::span<std::uint8_t> row = work.subspan((y + WORK_ROWS_ABOVE) * ws, ws);
        std::span<const std::uint8_t> source = glyph.subspan(y * stride, stride);
        row.front() = 0;
        // Rows are short: whole words where they fit, bytes for the rest.
        std::size_t i = 0;
        for (; i + 8 <= stride; i += 8) {
            std::memcpy(row.subspan(1 + i, 8).data(), source.subspan(i, 8).data(), 8);
        }
        for (; i < stride; ++i) {
            row[1 + i] = source[i];
        }
        row.back() = 0;
    }
    clear_bytes(work.subspan((rows + WORK_ROWS_ABOVE) * ws, WORK_ROWS_BELOW * ws));
}

// Eight bytes as one word, the first byte in the high bits, so that dots keep their order.
[[nodiscard]] std::uint64_t load_be64(std::span<const std::uint8_t, 8> bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data(), sizeof word);
    if constexpr (std::endian::native == std::endian::little) {
        word = __builtin_bswap64(word);
    }
    return word;
}

void store_be64(std::span<std::uint8_t, 8> bytes, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        word = __builtin_bswap64(word);
    }
    std::memcpy(bytes.data(), &word, sizeof word);
}

// Smoothing works on 64 dots of a row at once: a strip of 8 bytes of every row, leftmost dot
// in bit 63. For each copy row the strip is kept shifted by -2 to +2 columns, so that bit i of
// `p1` is the dot one column right of the candidate in bit i, and so on.
struct ShiftedRow {
    std::uint64_t m2 = 0;
    std::uint64_t m1 = 0;
    std::uint64_t c = 0;
    std::uint64_t p1 = 0;
    std::uint64_t p2 = 0;
};

// One strip of a copy row as read: its 64 dots, and the bytes on either side of it, of which
// only the dots next to the strip count.
struct StripDots {
    std::uint64_t word = 0;
    std::uint64_t before = 0;
    std::uint64_t after = 0;
};

[[nodiscard]] ShiftedRow shift_row(const StripDots& s) {
    return {(s.word >> 2) | (s.before << 62), (s.word >> 1) | (s.before << 63), s.word,
            (s.word << 1) | (s.after >> 7), (s.word << 2) | (s.after >> 6)};
}

// The strip of glyph bytes first to first + 7 in one copy row: copy bytes first + 1 to
// first + 8, with bytes first and first + 9 beside them. A whole strip has all ten inside the
// copy row. The only partial strip is that of a row shorter than 8 bytes: it holds the whole
// row, and the blank margins and the missing bytes read as blank.
template <bool whole>
[[nodiscard]] StripDots read_strip(std::span<const std::uint8_t> row, std::size_t first) {
    if constexpr (whole) {
        return {load_be64(row.subspan(first + 1).first<8>()), row[first], row[first + 9]};
    } else {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i + 2 < row.size(); ++i) {
            word |= std::uint64_t{row[i + 1]} << (56 - 8 * i);
        }
        return {word, 0, 0};
    }
}

template <bool whole>
[[nodiscard]] ShiftedRow load_strip(std::span<const std::uint8_t> row, std::size_t first) {
    return shift_row(read_strip<whole>(row, first));
}

// The dots that the four patterns set among the candidates of row c, given the copy rows two
// above (t) to two below (e). A candidate whose pattern has all four neighbours set is decided
// by that pattern alone, even when its outer dots keep it blank.
[[nodiscard]] [[gnu::always_inline]] inline std::uint64_t
fill_mask(const ShiftedRow& t, const ShiftedRow& u, const ShiftedRow& c, const ShiftedRow& d,
          const ShiftedRow& e) {
    std::uint64_t n1 = u.p1 & c.p1 & d.m1 & d.c;
    std::uint64_t n2 = u.m1 & c.m1 & d.c & d.p1;
    std::uint64_t n3 = u.c & u.p1 & c.m1 & d.m1;
    std::uint64_t n4 = u.m1 & u.c & c.p1 & d.p1;

    std::uint64_t fill = n1 & ~(t.p1 & d.m2);
    std::uint64_t open = ~n1;
    fill |= open & n2 & ~(t.m1 & d.p2);
    open &= ~n2;
    fill |= open & n3 & ~(u.p2 & e.m1);
    open &= ~n3;
    fill |= open & n4 & ~(u.m2 & e.p1);
    return fill & ~c.c;
}

template <bool whole>
void smooth_strip(std::span<std::uint8_t> output, std::size_t rows, std::size_t stride,
                  std::span<const std::uint8_t> work, std::size_t first) {
    std::size_t ws = work_stride(stride);
    auto copy_row = [&](std::size_t r) {
        return load_strip<whole>(work.subspan(r * ws, ws), first);
    };

    // Copy rows y to y + 4 hold glyph rows y - 2 to y + 2.
    ShiftedRow t = copy_row(0);
    ShiftedRow u = copy_row(1);
    ShiftedRow c = copy_row(2);
    ShiftedRow d = copy_row(3);
    for (std::size_t y = 0; y < rows; ++y) {
        ShiftedRow e = copy_row(y + 4);
        // Every pattern needs set dots in the rows just above and below the candidate.
        if ((u.m1 | u.c | u.p1) != 0 && (d.m1 | d.c | d.p1) != 0) {
            std::uint64_t fill = fill_mask(t, u, c, d, e);
            if (fill != 0) {
                std::span<std::uint8_t> out = output.subspan(y * stride + first);
                if constexpr (whole) {
                    std::span<std::uint8_t, 8> word = out.first<8>();
                    store_be64(word, load_be64(word) | fill);
                } else {
                    for (std::size_t i = 0; i < stride - first; ++i) {
                        out[i] |= static_cast<std::uint8_t>(fill >> (56 - 8 * i));
                    }
                }
            }
        }
        t = u;
        u = c;
        c = d;
        d = e;
    }
}

// Enlarging: output rows 2r and 2r + 1 are both source row r. Every pattern needs the dot
// straight above or straight below the candidate, and within a pair one of those is the
// candidate itself, which must be blank. So in the first row of a pair only patterns 3 and 4
// can fire and in the second only patterns 1 and 2, and all the dots they read lie in source
// rows r - 1 to r + 1. Taking the decisions of fill_mask() with those rows put in gives the
// two masks below, one pass over the source rows instead of one over twice as many.

// Row 2r: fill_mask() with t and u the row above (a), c and d this row (s), e the row below (b).
[[nodiscard]] [[gnu::always_inline]] inline std::uint64_t
first_of_pair_fill(const ShiftedRow& a, const ShiftedRow& s, const ShiftedRow& b) {
    std::uint64_t n3 = a.c & a.p1 & s.m1;
    std::uint64_t n4 = a.m1 & a.c & s.p1;
    std::uint64_t fill = (n3 & ~(a.p2 & b.m1)) | (~n3 & n4 & ~(a.m2 & b.p1));
    return fill & ~s.c;
}

// Row 2r + 1: fill_mask() with t the row above (a), u and c this row (s), d and e the row below
// (b).
[[nodiscard]] [[gnu::always_inline]] inline std::uint64_t
second_of_pair_fill(const ShiftedRow& a, const ShiftedRow& s, const ShiftedRow& b) {
    std::uint64_t n1 = s.p1 & b.m1 & b.c;
    std::uint64_t n2 = s.m1 & b.c & b.p1;
    std::uint64_t fill = (n1 & ~(a.p1 & b.m2)) | (~n1 & n2 & ~(a.m1 & b.p2));
    return fill & ~s.c;
}

// The padded copy of the h source rows (of 8 bytes or more): a blank row, each row between two
// blank bytes, a blank row. Source rows -1 and h read as blank, and so do the two columns beside
// each row.
void build_padded_source(std::span<const std::uint8_t> decoded, std::size_t h, std::size_t stride,
                         std::span<std::uint8_t> work) {
    std::size_t ws = work_stride(stride);
    clear_bytes(work.first(ws));
    for (std::size_t r = 0; r < h; ++r) {
        std::span<std::uint8_t> row = work.subspan((r + 1) * ws, ws);
        row.front() = 0;
        // Whole words, the last one ending with the row (rows of the padded copy are 8 bytes
        // or more): a copy of unknown length went a byte at a time.
        std::span<const std::uint8_t> source = decoded.subspan(r * stride, stride);
        for (std::size_t i = 0; i + 8 < stride; i += 8) {
            std::memcpy(row.subspan(1 + i, 8).data(), source.subspan(i, 8).data(), 8);
        }
        std::memcpy(row.subspan(1 + stride - 8, 8).data(), source.subspan(stride - 8, 8).data(), 8);
        row.back() = 0;
    }
    clear_bytes(work.subspan((h + 1) * ws, ws));
}

// The source rows of a strip as enlarge_strip reads them, by copy row: copy row i holds source
// row i - 1, and copy rows 0 and h + 1 are blank.
//
// Rows of 8 bytes or more are read from the padded copy (build_padded_source).
struct PaddedStrips {
    std::span<const std::uint8_t> work;
    std::size_t ws;
    std::size_t first;

    [[nodiscard]] std::uint64_t word(std::size_t i) const {
        return read_strip<true>(work.subspan(i * ws, ws), first).word;
    }
    // The strip with the bytes beside it, its word already at hand.
    [[nodiscard]] ShiftedRow shifted(std::size_t i, std::uint64_t word) const {
        std::span<const std::uint8_t> bytes = work.subspan(i * ws, ws);
        return shift_row({word, bytes[first], bytes[first + 9]});
    }
};

// A row shorter than 8 bytes is one strip, read from the decoded rows in place: no copy is
// needed, as the columns beside it are blank.
struct NarrowStrips {
    std::span<const std::uint8_t> decoded;
    std::size_t h;
    std::size_t stride;

    [[nodiscard]] std::uint64_t word(std::size_t i) const {
        if (i == 0 || i > h)
            return 0;
        const std::size_t at = (i - 1) * stride;
        if (decoded.size() - at >= 8) // the bytes after the row are masked off
            return load_be64(decoded.subspan(at).first<8>()) & ~(~std::uint64_t{0} >> (8 * stride));
        std::uint64_t dots = 0;
        for (std::size_t j = 0; j < stride; ++j)
            dots |= std::uint64_t{decoded[at + j]} << (56 - 8 * j);
        return dots;
    }
    [[nodiscard]] ShiftedRow shifted(std::size_t, std::uint64_t word) const {
        return shift_row({word, 0, 0});
    }
};

// Writes output rows 0 to 2h - 1 of the strip at byte `first`: each source row twice, with
// the dots that smoothing adds.
template <bool whole, typename Strips>
void enlarge_strip(const Strips& strips, std::size_t h, std::size_t stride,
                   std::span<std::uint8_t> output, std::size_t first) {
    // A strip narrower than a word is stored as a whole word, its bytes past the row cleared,
    // wherever that word stays within the 2h + 2 rows this writes: the rows after it are
    // stored or cleared later.
    const std::size_t rows_end = (2 * h + 2) * stride;
    const std::uint64_t row_dots = whole ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> (8 * stride));
    auto store = [&](std::size_t y, std::uint64_t dots) {
        std::span<std::uint8_t> out = output.subspan(y * stride + first);
        if constexpr (whole) {
            store_be64(out.first<8>(), dots);
        } else if (y * stride + 8 <= rows_end) {
            store_be64(out.first<8>(), dots & row_dots);
        } else {
            for (std::size_t i = 0; i < stride - first; ++i) {
                out[i] = static_cast<std::uint8_t>(dots >> (56 - 8 * i));
            }
        }
    };

    // Copy rows r to r + 2 hold source rows r - 1 to r + 1.
    std::uint64_t above = strips.word(0);
    std::uint64_t row = strips.word(1);
    for (std::size_t r = 0; r < h; ++r) {
        std::uint64_t below = strips.word(r + 2);
        std::uint64_t top = row;
        std::uint64_t bottom = row;
        // Every pattern fills a blank dot under or over a set dot (the neighbour straight
        // above or below it). Few dots are, so the whole test is left for the strips that
        // have one; the words are at hand, and only the bytes beside the strip are read.
        if (((above | below) & ~row) != 0) {
            ShiftedRow a = strips.shifted(r, above);
            ShiftedRow s = strips.shifted(r + 1, row);
            ShiftedRow b = strips.shifted(r + 2, below);
            top |= first_of_pair_fill(a, s, b);
            bottom |= second_of_pair_fill(a, s, b);
        }
        store(2 * r, top);
        store(2 * r + 1, bottom);
        above = row;
        row = below;
    }
}

} // namespace

int get_dot(int x, int y, std::span<const std::uint8_t> buffer, std::size_t stride) {
    if (x < 0 || y < 0 || stride == 0) {
        return 0;
    }
    auto column = static_cast<std::size_t>(x);
    auto row = static_cast<std::size_t>(y);
    if (column / 8 >= stride || row >= buffer.size() / stride) {
        return 0;
    }
    return (buffer[row * stride + column / 8] >> (7 - column % 8)) & 1;
}

void set_dot(int x, int y, std::span<std::uint8_t> buffer, std::size_t stride) {
    if (x < 0 || y < 0 || stride == 0) {
        return;
    }
    auto column = static_cast<std::size_t>(x);
    auto row = static_cast<std::size_t>(y);
    if (column / 8 >= stride || row >= buffer.size() / stride) {
        return;
    }
    buffer[row * stride + column / 8] |= static_cast<std::uint8_t>(0x80u >> (column % 8));
}

void enlarge_glyph(std::span<const std::uint8_t> decoded, std::uint8_t h, std::size_t stride,
                   std::span<std::uint8_t> output, std::span<std::uint8_t> work) {
    std::size_t rows = 2 * std::size_t{h};
    if (!holds_rows(decoded.size(), h, stride) || !holds_rows(output.size(), rows + 2, stride) ||
        !holds_work(work.size(), rows, stride)) {
        return;
    }
    if (stride < 8) {
        enlarge_strip<false>(NarrowStrips{decoded, h, stride}, h, stride, output, 0);
    } else {
        // The padded copy of the source rows fits easily: h + 2 rows where smoothing the
        // doubled rows is given room for 2h + 6. As in smooth_glyph, the last strip may
        // overlap the one before it and writes the same bytes there.
        build_padded_source(decoded, h, stride, work);
        for (std::size_t first = 0; first < stride; first += 8) {
            const std::size_t at = std::min(first, stride - 8);
            enlarge_strip<true>(PaddedStrips{work, work_stride(stride), at}, h, stride, output, at);
        }
    }
    clear_bytes(output.subspan(rows * stride, 2 * stride));
}

void reduce_glyph(std::span<const std::uint8_t> decoded, std::uint8_t h, std::size_t stride,
                  std::span<std::uint8_t> output) {
    std::size_t source_rows = h + std::size_t{h} % 2;
    if (output.empty() || !holds_rows(decoded.size(), source_rows, stride) ||
        !holds_rows(output.size() - 1, h, stride)) {
        return;
    }
    clear_bytes(output.first(h * stride + 1));
    for (std::size_t j = 0; j < h; j += 2) {
        std::span<const std::uint8_t> upper = decoded.subspan(j * stride, stride);
        std::span<const std::uint8_t> lower = decoded.subspan((j + 1) * stride, stride);
        std::span<std::uint8_t> merged = output.subspan(j / 2 * stride, stride);
        for (std::size_t i = 0; i < stride; ++i) {
            merged[i] = static_cast<std::uint8_t>(upper[i] | lower[i]);
        }
    }
}

void smooth_glyph(std::span<std::uint8_t> output, std::size_t rows, std::size_t stride,
                  std::span<std::uint8_t> work) {
    if (!holds_rows(output.size(), rows, stride) || !holds_work(work.size(), rows, stride)) {
        return;
    }
    build_padded_copy(output, rows, stride, work);
    if (stride < 8) {
        smooth_strip<false>(output, rows, stride, work, 0);
        return;
    }
    // The last strip ends with the row and may overlap the one before it: its dots are decided
    // from the unchanged copy again and come out the same.
    for (std::size_t first = 0; first < stride; first += 8) {
        smooth_strip<true>(output, rows, stride, work, std::min(first, stride - 8));
    }
}

} // namespace lsresize
