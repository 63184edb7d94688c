// SPDX-License-Identifier: GPL-2.0-or-later
#include "lsresize/work/glyph_scaling.hpp"

#include "lsresize/work/dot_strips.hpp"

#include "lscore/format/row_coding.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace lsresize {

namespace {

using namespace strips;

void clear_bytes(std::span<std::uint8_t> bytes) {
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
}

// Enlarging: output rows 2r and 2r + 1 are both source row r. Every pattern needs the dot
// straight above or straight below the candidate, and within a pair one of those is the
// candidate itself, which must be blank. So in the first row of a pair only patterns 3 and 4
// can fire and in the second only patterns 1 and 2, and all the dots they read lie in source
// rows r - 1 to r + 1. Taking the decisions of smoothing the doubled rows on their own (fill_mask()
// in tests/word_smoothing.hpp, which the tests hold this to) with those rows put in gives the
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

// Whether any of the patterns of first_of_pair_fill and second_of_pair_fill starts at a blank
// dot of the strip; when none does, neither fills anything.
[[nodiscard]] [[gnu::always_inline]] inline bool may_fill(const ShiftedRow& a, const ShiftedRow& s,
                                                          const ShiftedRow& b) {
    const std::uint64_t from_above = a.c & ((a.p1 & s.m1) | (a.m1 & s.p1));
    const std::uint64_t from_below = b.c & ((s.p1 & b.m1) | (s.m1 & b.p1));
    return ((from_above | from_below) & ~s.c) != 0;
}

// may_fill on rows of one strip each, blank beside them (as enlarge_words has them), as dot
// words. Then a row's m1 is its p1 moved one column, so the patterns from above and below can
// be tested together: with R(x) = x.c & x.p1, a dot whose right neighbour is set, and U =
// R(a) | R(b), may_fill is ((s.m1 & U) | (s.p1 & (U >> 1))) & ~s.c.
[[nodiscard]] [[gnu::always_inline]] inline bool
may_fill_words(std::uint64_t above, std::uint64_t row, std::uint64_t below) {
    const std::uint64_t pairs = (above & (above << 1)) | (below & (below << 1));
    return ((((row >> 1) & pairs) | ((row << 1) & (pairs >> 1))) & ~row) != 0;
}

// first_of_pair_fill and second_of_pair_fill on such rows. There m2 and p2 are m1 and p1 moved
// once more, so the terms that pair a row above with the row below are two words, each moved
// into place: a.p2 & b.m1 = Y >> 1 and a.p1 & b.m2 = Y >> 2 with Y = (a << 3) & b, a.m2 & b.p1 =
// X >> 2 and a.m1 & b.p2 = X >> 1 with X = a & (b << 3).
struct PairFills {
    std::uint64_t top = 0;
    std::uint64_t bottom = 0;
};
[[nodiscard]] [[gnu::always_inline]] inline PairFills
pair_fills_words(std::uint64_t above, std::uint64_t row, std::uint64_t below) {
    const std::uint64_t right_pairs_above = above & (above << 1); // a.c & a.p1
    const std::uint64_t right_pairs_below = below & (below << 1); // b.c & b.p1
    const std::uint64_t x = above & (below << 3);
    const std::uint64_t y = (above << 3) & below;
    const std::uint64_t n3 = right_pairs_above & (row >> 1);
    const std::uint64_t n4 = (right_pairs_above >> 1) & (row << 1);
    const std::uint64_t n1 = (row << 1) & (right_pairs_below >> 1);
    const std::uint64_t n2 = (row >> 1) & right_pairs_below;
    const std::uint64_t top = (n3 & ~(y >> 1)) | (~n3 & n4 & ~(x >> 2));
    const std::uint64_t bottom = (n1 & ~(y >> 2)) | (~n1 & n2 & ~(x >> 1));
    return {top & ~row, bottom & ~row};
}

// The strips are handled as words of the strip's bytes in memory order, which is all that the
// test for a dot to fill and the copies of plain rows need; only the strips where smoothing
// works are turned into dots (leftmost dot in bit 63) and back.
[[nodiscard]] inline std::uint64_t raw_to_dots(std::uint64_t raw) {
    if constexpr (std::endian::native == std::endian::big)
        return raw;
    else
        return __builtin_bswap64(raw);
}
[[nodiscard]] inline std::uint64_t dots_to_raw(std::uint64_t dots) {
    return raw_to_dots(dots);
}
[[nodiscard]] inline std::uint64_t load_raw(std::span<const std::uint8_t> bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.first<8>().data(), sizeof word);
    return word;
}
inline void store_raw(std::span<std::uint8_t> bytes, std::uint64_t word) {
    std::memcpy(bytes.first<8>().data(), &word, sizeof word);
}

// The source rows of a strip as enlarge_strip reads them, by copy row: copy row i holds source
// row i - 1, and copy rows 0 and h + 1 are blank, as are the columns beside each row.
//
// Rows of 8 bytes or more are read in place: the strip's neighbour bytes are those of the row,
// or blank at the row's ends.
struct WideStrips {
    std::span<const std::uint8_t> decoded;
    std::size_t h;
    std::size_t stride;
    std::size_t first;

    [[nodiscard]] std::uint64_t raw(std::size_t i) const {
        if (i == 0 || i > h)
            return 0;
        return load_raw(decoded.subspan((i - 1) * stride + first, 8));
    }
    // The strip with the bytes beside it, its word already at hand.
    [[nodiscard]] ShiftedRow shifted(std::size_t i, std::uint64_t raw_word) const {
        if (i == 0 || i > h)
            return {};
        std::span<const std::uint8_t> row = decoded.subspan((i - 1) * stride, stride);
        const std::uint64_t before = first > 0 ? row[first - 1] : 0u;
        const std::uint64_t after = first + 8 < stride ? row[first + 8] : 0u;
        return shift_row({raw_to_dots(raw_word), before, after});
    }
    [[nodiscard]] static std::uint64_t from_dots(std::uint64_t dots) { return dots_to_raw(dots); }
};

// A row shorter than 8 bytes is one strip, its bytes past the row masked off.
struct NarrowStrips {
    std::span<const std::uint8_t> decoded;
    std::size_t h;
    std::size_t stride;

    [[nodiscard]] std::uint64_t raw(std::size_t i) const {
        if (i == 0 || i > h)
            return 0;
        const std::size_t at = (i - 1) * stride;
        if (decoded.size() - at >= 8) // the bytes after the row are masked off
            return load_raw(decoded.subspan(at)) &
                   dots_to_raw(~(~std::uint64_t{0} >> (8 * stride)));
        std::uint64_t dots = 0;
        for (std::size_t j = 0; j < stride; ++j)
            dots |= std::uint64_t{decoded[at + j]} << (56 - 8 * j);
        return dots_to_raw(dots);
    }
    [[nodiscard]] ShiftedRow shifted(std::size_t, std::uint64_t raw_word) const {
        return shift_row({raw_to_dots(raw_word), 0, 0});
    }
    [[nodiscard]] static std::uint64_t from_dots(std::uint64_t dots) { return dots_to_raw(dots); }
};

// Stores the output rows of the strip at byte `first` into a row buffer.
template <bool whole> struct StripStore {
    std::span<std::uint8_t> output;
    std::size_t h;
    std::size_t stride;
    std::size_t first;

    void operator()(std::size_t y, std::uint64_t raw) const {
        // A strip narrower than a word is stored as a whole word, its bytes past the row
        // cleared, wherever that word stays within the 2h + 2 rows this writes: the rows after
        // it are stored or cleared later.
        std::span<std::uint8_t> out = output.subspan(y * stride + first);
        if constexpr (whole) {
            store_raw(out, raw);
        } else if (y * stride + 8 <= (2 * h + 2) * stride) {
            store_raw(out, raw & dots_to_raw(~(~std::uint64_t{0} >> (8 * stride))));
        } else {
            const std::uint64_t dots = raw_to_dots(raw);
            for (std::size_t i = 0; i < stride - first; ++i)
                out[i] = static_cast<std::uint8_t>(dots >> (56 - 8 * i));
        }
    }
};

// Stores output rows 0 to 2h - 1 of a strip, each source row twice with the dots that
// smoothing adds, through store(y, raw).
template <typename Strips, typename Store>
void enlarge_strip(const Strips& strips, std::size_t h, const Store& store) {
    // Copy rows r to r + 2 hold source rows r - 1 to r + 1. Slanted edges fill dots in many
    // rows one after another: the shifted rows of one are then those of the next, moved up.
    std::uint64_t above = strips.raw(0);
    std::uint64_t row = strips.raw(1);
    ShiftedRow a;
    ShiftedRow s;
    ShiftedRow b;
    bool shifted_above = false; // a and s may be taken from the row before
    for (std::size_t r = 0; r < h; ++r) {
        std::uint64_t below = strips.raw(r + 2);
        std::uint64_t top = row;
        std::uint64_t bottom = row;
        // Every pattern fills a blank dot under or over a set dot (the neighbour straight
        // above or below it). Few dots are, so the whole test is left for the strips that
        // have one; the words are at hand, and only the bytes beside the strip are read.
        if (((above | below) & ~row) != 0) {
            if (shifted_above) {
                a = s;
                s = b;
            } else {
                a = strips.shifted(r, above);
                s = strips.shifted(r + 1, row);
            }
            b = strips.shifted(r + 2, below);
            shifted_above = true;
            // Most such strips still fill nothing: no blank dot has both the neighbours in
            // its row and above or below that a pattern starts from.
            if (may_fill(a, s, b)) {
                top |= strips.from_dots(first_of_pair_fill(a, s, b));
                bottom |= strips.from_dots(second_of_pair_fill(a, s, b));
            }
        } else {
            shifted_above = false;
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
                   std::span<std::uint8_t> output) {
    std::size_t rows = 2 * std::size_t{h};
    if (!holds_rows(decoded.size(), h, stride) || !holds_rows(output.size(), rows + 2, stride)) {
        return;
    }
    if (stride < 8) {
        enlarge_strip(NarrowStrips{decoded, h, stride}, h, StripStore<false>{output, h, stride, 0});
    } else {
        // As in smoothing on its own, the last strip may overlap the one before it and writes
        // the same bytes there.
        for (std::size_t first = 0; first < stride; first += 8) {
            const std::size_t at = std::min(first, stride - 8);
            enlarge_strip(WideStrips{decoded, h, stride, at}, h,
                          StripStore<true>{output, h, stride, at});
        }
    }
    clear_bytes(output.subspan(rows * stride, 2 * stride));
}

namespace {

// enlarge_glyph_words, giving each pair of rows, from output row y on, to put(top, bottom, y),
// or to put_twice(row, y) when nothing is filled, and the blank rows above and below the glyph
// to put_blank(y, count).
template <typename Rows>
[[gnu::always_inline]] inline void enlarge_words(std::span<const std::uint64_t> decoded,
                                                 std::uint8_t h, Rows& rows) {
    // As enlarge_strip, a row a strip, blank beside it (may_fill_words, pair_fills_words); a
    // row's dots are turned only where a pattern may start, as few rows in a row need it.
    //
    // A blank source row gives two blank rows: every pattern fills a dot beside a set one in
    // its own row. So the blank rows above and below the glyph are only counted.
    std::size_t first = 0;
    while (first < h && decoded[first] == 0)
        ++first;
    std::size_t end = h;
    while (end > first && decoded[end - 1] == 0)
        --end;
    rows.put_blank(0, 2 * first);
    std::uint64_t above = 0; // row first - 1, blank
    std::uint64_t row = first < end ? decoded[first] : 0;
    for (std::size_t r = first; r < end; ++r) {
        const std::uint64_t below = r + 1 < end ? decoded[r + 1] : 0; // row end is blank
        // Every pattern fills a blank dot under or over a set one; few are, and of those few
        // have the neighbours a pattern starts from.
        if (((above | below) & ~row) != 0 &&
            may_fill_words(__builtin_bswap64(above), __builtin_bswap64(row),
                           __builtin_bswap64(below))) {
            const PairFills fills = pair_fills_words(
                __builtin_bswap64(above), __builtin_bswap64(row), __builtin_bswap64(below));
            rows.put(row | __builtin_bswap64(fills.top), row | __builtin_bswap64(fills.bottom),
                     2 * r);
        } else {
            rows.put_twice(row, 2 * r);
        }
        above = row;
        row = below;
    }
    rows.put_blank(2 * end, 2 * (h - end));
}

struct StoredRows {
    std::uint64_t* at;

    void put(std::uint64_t top, std::uint64_t bottom, std::size_t) {
        at[0] = top;
        at[1] = bottom;
        at += 2;
    }
    void put_twice(std::uint64_t row, std::size_t y) { put(row, row, y); }
    void put_blank(std::size_t, std::size_t count) {
        std::fill_n(at, count, std::uint64_t{0});
        at += count;
    }
};

struct CodedRows {
    lscore::row_coding::WordRowCoder coder;

    [[gnu::always_inline]] void put(std::uint64_t top, std::uint64_t bottom, std::size_t y) {
        coder.put(top, y);
        coder.put(bottom, y + 1);
    }
    [[gnu::always_inline]] void put_twice(std::uint64_t row, std::size_t y) {
        coder.put_twice(row, y);
    }
    void put_blank(std::size_t y, std::size_t count) { coder.put_rows(0, y, count); }
};

} // namespace

void enlarge_glyph_words(std::span<const std::uint64_t> decoded, std::uint8_t h,
                         std::span<std::uint64_t> output) {
    if (decoded.size() < h || output.size() < 2 * std::size_t{h})
        return;
    StoredRows rows{output.data()};
    enlarge_words(decoded, h, rows);
}

std::size_t enlarge_glyph_words_coded(std::span<const std::uint64_t> decoded, std::uint8_t h,
                                      std::vector<std::uint8_t>& out) {
    // A record counts its rows in a byte and names earlier rows 0 to 254: 2h of them at most.
    if (decoded.size() < h || h > 127)
        return 0;
    lscore::row_coding::WordRowCodes codes(static_cast<std::uint8_t>(2 * h), out);
    CodedRows rows{lscore::row_coding::WordRowCoder(codes)};
    enlarge_words(decoded, h, rows);
    return rows.coder.finish();
}

void reduce_glyph_words(std::span<const std::uint64_t> decoded, std::uint8_t h,
                        std::span<std::uint64_t> output) {
    if (decoded.size() < h || output.size() < h)
        return;
    // An odd h ends on a pair whose second row, below the glyph, is blank.
    for (std::size_t j = 0; j < h; j += 2)
        output[j / 2] = decoded[j] | (j + 1 < h ? decoded[j + 1] : 0);
    std::fill(output.begin() + (h + 1) / 2, output.begin() + h, std::uint64_t{0});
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

} // namespace lsresize
