// SPDX-License-Identifier: GPL-2.0-or-later
#include "lsresize/work/glyph_scaling.hpp"

#include "lscore/format/glyph_codec.hpp"

#include "glyph_drawing.hpp"
#include "smoothing_reference.hpp"
#include "word_smoothing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using glyph_drawing::Bytes;
using glyph_drawing::from_text;
using glyph_drawing::render;

constexpr std::uint8_t GARBAGE = 0xA5;

// The two glyphs next to each other, so that a wrong dot shows where it is.
std::string side_by_side(const Bytes& expected, const Bytes& actual, std::size_t rows,
                         std::size_t stride) {
    std::istringstream left(render(expected, rows, stride));
    std::istringstream right(render(actual, rows, stride));
    std::string text = "expected | actual\n";
    std::string a;
    std::string b;
    while (std::getline(left, a) && std::getline(right, b)) {
        text += a + " | " + b + (a == b ? "\n" : "  <\n");
    }
    return text;
}

::testing::AssertionResult same_dots(const Bytes& expected, const Bytes& actual, std::size_t rows,
                                     std::size_t stride) {
    if (expected.size() < rows * stride || actual.size() < rows * stride) {
        return ::testing::AssertionFailure() << "buffer shorter than " << rows << " rows";
    }
    if (std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(rows * stride),
                   actual.begin())) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "stride " << stride << ", " << rows << " rows\n"
                                         << side_by_side(expected, actual, rows, stride);
}

// enlarge_glyph with buffers of exactly the sizes it needs, filled with garbage first.
Bytes enlarge(const Bytes& decoded, std::size_t h, std::size_t stride) {
    Bytes output((2 * h + 2) * stride, GARBAGE);
    lsresize::enlarge_glyph(decoded, static_cast<std::uint8_t>(h), stride, output);
    return output;
}

// Every row twice, then two blank rows: enlarging before smoothing.
Bytes doubled(const Bytes& decoded, std::size_t h, std::size_t stride) {
    Bytes output((2 * h + 2) * stride, 0);
    for (std::size_t r = 0; r < 2 * h; ++r) {
        std::copy_n(decoded.begin() + static_cast<std::ptrdiff_t>(r / 2 * stride), stride,
                    output.begin() + static_cast<std::ptrdiff_t>(r * stride));
    }
    return output;
}

// What enlarging must give: the doubled rows smoothed dot by dot.
Bytes reference_enlarge(const Bytes& decoded, std::size_t h, std::size_t stride) {
    Bytes output = doubled(decoded, h, stride);
    Bytes work(lsresize::work_size(2 * h, stride), GARBAGE);
    lsresize_reference::smooth_glyph(output, 2 * h, stride, work);
    return output;
}

TEST(Dots, MostSignificantBitIsTheLeftmostDot) {
    Bytes buffer(6, 0);
    lsresize::set_dot(0, 0, buffer, 3);
    lsresize::set_dot(9, 0, buffer, 3);
    lsresize::set_dot(23, 1, buffer, 3);
    lsresize::set_dot(9, 0, buffer, 3);
    EXPECT_EQ(buffer, (Bytes{0x80, 0x40, 0, 0, 0, 0x01}));
    EXPECT_EQ(lsresize::get_dot(9, 0, buffer, 3), 1);
    EXPECT_EQ(lsresize::get_dot(10, 0, buffer, 3), 0);
    EXPECT_EQ(lsresize::get_dot(23, 1, buffer, 3), 1);
}

TEST(Dots, OutsideTheRowOrTheBufferReadsBlankAndIsNotWritten) {
    Bytes buffer(4, 0xFF);
    const int outside[][2] = {{-1, 0}, {0, -1}, {16, 0}, {0, 2}, {1000, 1000}};
    for (const auto& xy : outside) {
        EXPECT_EQ(lsresize::get_dot(xy[0], xy[1], buffer, 2), 0) << xy[0] << "," << xy[1];
    }
    EXPECT_EQ(lsresize::get_dot(0, 0, buffer, 0), 0);
    // Three bytes hold one whole row of stride 2; the partial second row is not there.
    EXPECT_EQ(lsresize::get_dot(0, 1, std::span(buffer).first(3), 2), 0);

    Bytes blank(4, 0);
    for (const auto& xy : outside) {
        lsresize::set_dot(xy[0], xy[1], blank, 2);
    }
    lsresize::set_dot(0, 1, std::span(blank).first(3), 2);
    lsresize::set_dot(0, 0, blank, 0);
    EXPECT_EQ(blank, Bytes(4, 0));
}

TEST(Enlarge, OneRowBecomesTwoEqualRowsAndTwoBlankOnes) {
    constexpr std::size_t stride = 3;
    Bytes decoded = from_text({"##..##.####....#"}, stride, 2);
    Bytes output(5 * stride, GARBAGE);
    lsresize::enlarge_glyph(decoded, 1, stride, output);
    Bytes expected = from_text({"##..##.####....#", "##..##.####....#", "", ""}, stride);
    EXPECT_TRUE(same_dots(expected, output, 4, stride));
    // Nothing past the two blank rows is touched.
    EXPECT_EQ(Bytes(output.begin() + 4 * stride, output.end()), Bytes(stride, GARBAGE));
}

// Source row k holds the dots (2k, 2k + 1), or their mirror image: after doubling, 2x2 blocks
// that touch at their corners, which smoothing joins into a 45-degree band.
Bytes blocks_descending(std::size_t n, std::size_t stride, bool mirrored) {
    int width = static_cast<int>(2 * n);
    Bytes decoded((n + 2) * stride, 0);
    for (int k = 0; k < static_cast<int>(n); ++k) {
        for (int x : {2 * k, 2 * k + 1}) {
            lsresize::set_dot(mirrored ? width - 1 - x : x, k, decoded, stride);
        }
    }
    return decoded;
}

// Three dots wide (y - 1 to y + 1) in every row but the first and the last, which keep their
// two.
Bytes band_45(std::size_t n, std::size_t stride, bool mirrored) {
    int width = static_cast<int>(2 * n);
    int rows = width;
    Bytes expected((2 * n + 2) * stride, 0);
    for (int y = 0; y < rows; ++y) {
        for (int x = std::max(0, y - 1); x <= std::min(width - 1, y + 1); ++x) {
            if ((y == 0 && x > 1) || (y == rows - 1 && x < width - 2)) {
                continue;
            }
            lsresize::set_dot(mirrored ? width - 1 - x : x, y, expected, stride);
        }
    }
    return expected;
}

TEST(Smoothing, JoinsTwoByTwoStepsIntoAnUnbrokenBand) {
    struct Case {
        std::size_t n;
        std::size_t stride;
    };
    // 20 steps inside a wide glyph; 4 steps filling a one-byte glyph to all four borders.
    for (Case c : {Case{20, 6}, Case{4, 1}}) {
        for (bool mirrored : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "steps " << c.n << (mirrored ? " mirrored" : ""));
            Bytes output = enlarge(blocks_descending(c.n, c.stride, mirrored), c.n, c.stride);
            EXPECT_TRUE(same_dots(band_45(c.n, c.stride, mirrored), output, 2 * c.n + 2, c.stride));
        }
    }
}

TEST(Smoothing, ShapesThatMustStayAsDoubled) {
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> source;
    };
    const Case cases[] = {
        {"rectangle", {"", "..####..", "..####..", "..####.."}},
        {"one-dot diagonal", {"#", ".#", "..#", "...#", "....#", ".....#"}},
        {"L with long arms: outer dots keep the corner square", {"#", "#", "#", "####"}},
        {"vertical stroke", {"..#", "..#", "..#"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t h = c.source.size();
        Bytes decoded = from_text(c.source, 2, 2);
        EXPECT_TRUE(same_dots(doubled(decoded, h, 2), enlarge(decoded, h, 2), 2 * h + 2, 2));
    }
}

TEST(Smoothing, FillsTheLCornerWhenTheFootEndsOneColumnPastIt) {
    Bytes output = enlarge(from_text({"#", "#", "#", "###"}, 1, 2), 4, 1);
    Bytes expected = from_text({"#", "#", "#", "#", "#", "##", "###", "###"}, 1, 2);
    EXPECT_TRUE(same_dots(expected, output, 10, 1));
}

// One candidate at (2, 2) of a 5x5 neighbourhood, smoothed directly (rows not in pairs).
TEST(Smoothing, PatternOrderAndOuterDots) {
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> art;
        bool filled;
    };
    const Case cases[] = {
        {"pattern 1 decides: blocked although pattern 2 alone would fill",
         {"...#.", ".#.#.", ".#.#.", "####.", "....."},
         false},
        {"pattern 1 with one outer dot fills", {".....", ".#.#.", ".#.#.", "####.", "....."}, true},
        {"pattern 1 alone fills", {".....", "...#.", "...#.", ".##..", "....."}, true},
        {"pattern 2 alone fills", {".....", ".#...", ".#...", "..##.", "....."}, true},
        {"pattern 2 blocked", {".#...", ".#...", ".#...", "..###", "....."}, false},
        {"pattern 3 alone fills", {".....", "..##.", ".#...", ".#...", "....."}, true},
        {"pattern 3 blocked", {".....", "..###", ".#...", ".#...", ".#..."}, false},
        {"pattern 4 alone fills", {".....", ".##..", "...#.", "...#.", "....."}, true},
        {"pattern 4 blocked", {".....", "###..", "...#.", "...#.", "...#."}, false},
        {"three of pattern 1's neighbours", {".....", "...#.", "...#.", "..#..", "....."}, false},
        {"set candidate stays set", {".....", "...#.", "..##.", ".##..", "....."}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes glyph = from_text(c.art, 1);
        Bytes work(lsresize::work_size(5, 1), GARBAGE);
        lsresize::smooth_glyph(glyph, 5, 1, work);
        EXPECT_EQ(lsresize::get_dot(2, 2, glyph, 1), c.filled ? 1 : 0) << render(glyph, 5, 1, 5);
    }
}

TEST(Reduce, MergesPairsOfRowsOnTopAndBlanksTheRest) {
    constexpr std::size_t stride = 2;
    Bytes decoded(9 * stride, 0);
    for (std::size_t r = 0; r < 7; ++r) {
        decoded[r * stride] = static_cast<std::uint8_t>(1u << r);
        decoded[r * stride + 1] = static_cast<std::uint8_t>(0x80u >> r);
    }
    Bytes output(7 * stride + 2, GARBAGE);
    lsresize::reduce_glyph(decoded, 7, stride, output);
    EXPECT_EQ(output, (Bytes{0x03, 0xC0, 0x0C, 0x30, 0x30, 0x0C, 0x40, 0x02, 0, 0, 0, 0, 0, 0, 0,
                             GARBAGE}));

    Bytes one_row = {0x5A, 0x81, 0, 0, 0, 0};
    Bytes one_output(4, GARBAGE);
    lsresize::reduce_glyph(one_row, 1, stride, one_output);
    EXPECT_EQ(one_output, (Bytes{0x5A, 0x81, 0, GARBAGE}));
}

// A buffer one byte short of what a call needs leaves everything as it was; one of exactly
// the right size is used. Under the sanitizers this also shows that nothing past it is read.
TEST(Buffers, TooSmallForTheRequestLeavesEverythingUntouched) {
    constexpr std::size_t stride = 3;
    constexpr std::size_t h = 5;
    struct Case {
        const char* name;
        char call; // 'e' enlarge, 'r' reduce, 's' smooth
        std::size_t decoded;
        std::size_t output;
        std::size_t work; // smooth only
        bool done;
    };
    const std::size_t work_h = lsresize::work_size(h, stride);
    const Case cases[] = {
        {"enlarge, exact sizes", 'e', h * stride, (2 * h + 2) * stride, 0, true},
        {"enlarge, short decode", 'e', h * stride - 1, (2 * h + 2) * stride, 0, false},
        {"enlarge, short output", 'e', h * stride, (2 * h + 2) * stride - 1, 0, false},
        {"reduce, exact sizes", 'r', (h + 1) * stride, h * stride + 1, 0, true},
        {"reduce, odd h needs row h", 'r', h * stride, h * stride + 1, 0, false},
        {"reduce, no byte after the rows", 'r', (h + 1) * stride, h * stride, 0, false},
        {"smooth, exact sizes", 's', 0, h * stride, work_h, true},
        {"smooth, short output", 's', 0, h * stride - 1, work_h, false},
        {"smooth, short work", 's', 0, h * stride, work_h - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes decoded = from_text({"", ".####", "#...#", "#...#", ".####", ""}, stride);
        decoded.resize(c.decoded);
        Bytes output(c.output, GARBAGE);
        if (c.call == 's') {
            output = from_text({".....", "...#.", "...#.", ".##..", "....."}, stride);
            output.resize(c.output);
        }
        Bytes work(c.work, GARBAGE);
        const Bytes output_before = output;
        const Bytes work_before = work;
        if (c.call == 'e') {
            lsresize::enlarge_glyph(decoded, h, stride, output);
        } else if (c.call == 'r') {
            lsresize::reduce_glyph(decoded, h, stride, output);
        } else {
            lsresize::smooth_glyph(output, h, stride, work);
        }
        EXPECT_EQ(output != output_before, c.done);
        if (!c.done) {
            EXPECT_EQ(work, work_before);
        }
    }

    // A stride of 0, no room for the byte after no rows, sizes that would overflow.
    const Bytes decoded(100, GARBAGE);
    Bytes output(100, GARBAGE);
    Bytes work(100, GARBAGE);
    lsresize::enlarge_glyph(decoded, 1, 0, output);
    lsresize::reduce_glyph(decoded, 1, 0, output);
    lsresize::smooth_glyph(output, 1, 0, work);
    lsresize::reduce_glyph(decoded, 0, 1, std::span<std::uint8_t>());
    lsresize::smooth_glyph(output, SIZE_MAX, SIZE_MAX, work);
    lsresize::smooth_glyph(output, SIZE_MAX / 2, 2, work);
    EXPECT_EQ(output, Bytes(100, GARBAGE));
    EXPECT_EQ(work, Bytes(100, GARBAGE));

    // Word rows coded as they are made: fewer source words than h, or more rows than a record
    // holds once doubled, append nothing.
    const std::vector<std::uint64_t> words(128, ~std::uint64_t{0});
    std::vector<std::uint8_t> coded{1, 2};
    EXPECT_EQ(lsresize::enlarge_glyph_words_coded(std::span(words).first(9), 10, coded), 0u);
    EXPECT_EQ(lsresize::enlarge_glyph_words_coded(words, 128, coded), 0u);
    EXPECT_EQ(coded, (std::vector<std::uint8_t>{1, 2}));
}

// Rows of up to 8 bytes as words, byte i of a row in bits 8i to 8i + 7.
std::vector<std::uint64_t> as_words(const Bytes& rows, std::size_t h, std::size_t stride) {
    std::vector<std::uint64_t> words(h, 0);
    for (std::size_t i = 0; i < h * stride; ++i)
        words[i / stride] |= std::uint64_t{rows[i]} << (8 * (i % stride));
    return words;
}

// Enlarging and reducing word rows give the rows of the row buffers.
void expect_same_in_words(const Bytes& decoded, std::size_t h, std::size_t stride,
                          const Bytes& enlarged) {
    const auto rows = static_cast<std::uint8_t>(h);
    std::vector<std::uint64_t> output(2 * h, ~std::uint64_t{0});
    lsresize::enlarge_glyph_words(as_words(decoded, h, stride), rows, output);
    ASSERT_EQ(output, as_words(enlarged, 2 * h, stride));
    // Coded as they are made, after what the record's body already holds: the record of the
    // enlarged rows.
    const std::vector<std::uint8_t> before{7, 7, 7};
    std::vector<std::uint8_t> expected = before;
    const std::size_t length =
        lscore::encode_glyph_words(output, static_cast<std::uint8_t>(2 * h), expected);
    std::vector<std::uint8_t> coded = before;
    ASSERT_EQ(lsresize::enlarge_glyph_words_coded(as_words(decoded, h, stride), rows, coded),
              length);
    ASSERT_EQ(coded, expected);
    Bytes reduced(h * stride + 1, GARBAGE);
    lsresize::reduce_glyph(decoded, rows, stride, reduced);
    lsresize::reduce_glyph_words(as_words(decoded, h, stride), rows, output);
    output.resize(h);
    ASSERT_EQ(output, as_words(reduced, h, stride));
}

// The word-wide smoothing against the dot-by-dot one, through enlarge_glyph, on glyphs drawn
// like letters and on random dots, for every stride and every height that can be enlarged.
TEST(SmoothingMatchesDotByDot, EnlargedGlyphsOfEveryStrideAndHeight) {
    std::mt19937 rng(20261222);
    std::uniform_real_distribution<double> chance(0.05, 0.95);
    for (std::size_t stride = 1; stride <= lsresize::MAX_STRIDE; ++stride) {
        for (std::size_t h = 1; h <= lsresize::MAX_SCALED_ROWS / 2; ++h) {
            SCOPED_TRACE(::testing::Message() << "stride " << stride << ", h " << h);
            // Letter-like glyphs keep the blank last byte of every row, as the driver's do;
            // random dots fill every byte. The two take turns, so each stride and each height
            // sees both.
            Bytes decoded;
            bool letter_like = (stride + h) % 2 == 0;
            if (letter_like) {
                int width = static_cast<int>(8 * (stride > 1 ? stride - 1 : 1));
                glyph_drawing::Canvas letter(stride, h, width);
                if (rng() % 2 == 0) {
                    glyph_drawing::draw_letter(letter, static_cast<int>(rng() % 8));
                } else {
                    glyph_drawing::draw_random_letter(letter, rng);
                }
                decoded = letter.bytes;
            } else {
                decoded.assign((h + 2) * stride, 0);
                glyph_drawing::scatter_dots(decoded, h * stride, chance(rng), rng);
            }
            Bytes output = enlarge(decoded, h, stride);
            ASSERT_TRUE(
                same_dots(reference_enlarge(decoded, h, stride), output, 2 * h + 2, stride));
            if (stride <= 8)
                expect_same_in_words(decoded, h, stride, output);
            if (letter_like && stride > 1) {
                for (std::size_t y = 0; y < 2 * h; ++y) {
                    ASSERT_EQ(output[y * stride + stride - 1], 0) << "row " << y;
                }
            }
        }
    }
}

// Enlarging decides each dot from the source rows above, at and below its own, two columns
// to either side: 15 dots. Every one of their 2^15 arrangements, as tiles of 5 columns and 3
// rows side by side, so that the tiles' centres also fall on every position within the
// 64-dot words, and in a glyph narrower than one word.
TEST(SmoothingMatchesDotByDot, EnlargingEveryThreeRowNeighbourhood) {
    constexpr std::size_t h = lsresize::MAX_SCALED_ROWS / 2;
    constexpr std::size_t bands = h / 3;
    constexpr std::uint32_t patterns = 1u << 15;
    for (std::size_t stride : {lsresize::MAX_STRIDE, std::size_t{7}}) {
        const std::size_t tiles_across = 8 * stride / 5;
        for (std::uint32_t first = 0; first < patterns; first += tiles_across * bands) {
            Bytes decoded(h * stride, 0);
            for (std::size_t band = 0; band < bands; ++band) {
                for (std::size_t tile = 0; tile < tiles_across; ++tile) {
                    std::uint32_t pattern =
                        (first + static_cast<std::uint32_t>(band * tiles_across + tile)) % patterns;
                    for (int bit = 0; bit < 15; ++bit) {
                        if ((pattern >> bit) & 1) {
                            lsresize::set_dot(static_cast<int>(5 * tile) + bit % 5,
                                              static_cast<int>(3 * band) + bit / 5, decoded,
                                              stride);
                        }
                    }
                }
            }
            const Bytes enlarged = enlarge(decoded, h, stride);
            ASSERT_TRUE(
                same_dots(reference_enlarge(decoded, h, stride), enlarged, 2 * h + 2, stride))
                << "patterns from " << first;
            // Every arrangement through the word rows too.
            if (stride <= 8)
                expect_same_in_words(decoded, h, stride, enlarged);
        }
    }
}

// Rows that do not come in pairs reach patterns that doubled glyphs never show.
TEST(SmoothingMatchesDotByDot, UnpairedRandomRows) {
    std::mt19937 rng(7);
    for (std::size_t stride = 1; stride <= lsresize::MAX_STRIDE; ++stride) {
        for (std::size_t rows : {1, 2, 3, 4, 7, 16, 33, 64, 127, 128}) {
            for (double chance : {0.3, 0.6, 0.85}) {
                SCOPED_TRACE(::testing::Message()
                             << "stride " << stride << ", " << rows << " rows, chance " << chance);
                Bytes glyph(rows * stride, 0);
                glyph_drawing::scatter_dots(glyph, glyph.size(), chance, rng);
                Bytes expected = glyph;
                Bytes work(lsresize::work_size(rows, stride), GARBAGE);
                lsresize_reference::smooth_glyph(expected, rows, stride, work);
                std::fill(work.begin(), work.end(), GARBAGE);
                lsresize::smooth_glyph(glyph, rows, stride, work);
                ASSERT_TRUE(same_dots(expected, glyph, rows, stride));
            }
        }
    }
}

// Where in a 5x5 pattern the rules look: bit 5 * (dy + 2) + (dx + 2) is the dot (dx, dy)
// around the candidate.
constexpr std::uint32_t pattern_bit(int dx, int dy) {
    return 1u << (5 * (dy + 2) + dx + 2);
}

constexpr std::uint32_t rule_dots() {
    std::uint32_t mask = pattern_bit(0, 0);
    for (const auto& pattern : lsresize_reference::CORNER_PATTERNS) {
        for (auto n : pattern.neighbours) {
            mask |= pattern_bit(n.dx, n.dy);
        }
        for (auto o : pattern.outer) {
            mask |= pattern_bit(o.dx, o.dy);
        }
    }
    return mask;
}

// The dot-by-dot decision for every 5x5 pattern, from a table over the dots the rules read.
struct DecisionTable {
    static constexpr std::uint32_t mask = rule_dots();
    static constexpr int low_bits = 13;
    std::vector<std::uint32_t> low;  // packed rule dots of the low 13 pattern bits
    std::vector<std::uint32_t> high; // and of the others, already shifted
    std::vector<std::uint8_t> result;

    static std::uint32_t pack(std::uint32_t pattern, std::uint32_t from, std::uint32_t to) {
        std::uint32_t packed = 0;
        int n = 0;
        for (std::uint32_t bit = from; bit < to; ++bit) {
            if ((mask >> bit) & 1) {
                packed |= ((pattern >> bit) & 1) << n++;
            }
        }
        return packed;
    }

    DecisionTable() : low(1u << low_bits), high(1u << (25 - low_bits)) {
        int low_count = std::popcount(mask & ((1u << low_bits) - 1));
        for (std::uint32_t i = 0; i < low.size(); ++i) {
            low[i] = pack(i, 0, low_bits);
        }
        for (std::uint32_t i = 0; i < high.size(); ++i) {
            high[i] = pack(i << low_bits, low_bits, 25) << low_count;
        }
        result.resize(std::size_t{1} << std::popcount(mask));
        // Every pattern that only has rule dots: all subsets of the mask.
        std::uint32_t pattern = 0;
        do {
            result[index(pattern)] = lsresize_reference::fills_candidate(
                [pattern](int dx, int dy) { return (pattern & pattern_bit(dx, dy)) != 0 ? 1 : 0; });
            pattern = (pattern - mask) & mask;
        } while (pattern != 0);
    }
    std::uint32_t index(std::uint32_t pattern) const {
        return low[pattern & ((1u << low_bits) - 1)] | high[pattern >> low_bits];
    }
    bool fills(std::uint32_t pattern) const { return result[index(pattern)] != 0; }
};

// Every one of the 2^25 5x5 neighbourhoods around a candidate. They are laid out as tiles
// side by side in a glyph of the widest stride, so that the candidates in the tile centres
// also fall on every position within the 64-dot words; each centre must come out as the
// dot-by-dot rule decides for its tile.
TEST(SmoothingMatchesDotByDot, EveryFiveByFiveNeighbourhood) {
    constexpr std::size_t stride = lsresize::MAX_STRIDE;
    constexpr std::size_t tiles_across = 8 * stride / 5;
    constexpr std::size_t bands = lsresize::MAX_SCALED_ROWS / 5;
    constexpr std::size_t rows = 5 * bands;
    constexpr std::uint32_t patterns = 1u << 25;
    const DecisionTable decisions;

    // The five dots of a tile row, leftmost in the high bit.
    std::array<std::uint32_t, 32> reversed{};
    for (std::uint32_t v = 0; v < 32; ++v) {
        for (std::uint32_t bit = 0; bit < 5; ++bit) {
            reversed[v] |= ((v >> bit) & 1) << (4 - bit);
        }
    }

    Bytes glyph(rows * stride);
    Bytes work(lsresize::work_size(rows, stride));
    int failures = 0;
    for (std::uint32_t first = 0; first < patterns; first += tiles_across * bands) {
        std::fill(glyph.begin(), glyph.end(), std::uint8_t{0});
        for (std::size_t band = 0; band < bands; ++band) {
            for (std::size_t dy = 0; dy < 5; ++dy) {
                std::span<std::uint8_t> row =
                    std::span(glyph).subspan((5 * band + dy) * stride, stride);
                std::uint32_t pending = 0;
                int pending_bits = 0;
                std::size_t out = 0;
                for (std::size_t tile = 0; tile < tiles_across; ++tile) {
                    std::uint32_t pattern = first + band * tiles_across + tile;
                    std::uint32_t bits = pattern < patterns ? (pattern >> (5 * dy)) & 31 : 0;
                    pending = (pending << 5) | reversed[bits];
                    pending_bits += 5;
                    while (pending_bits >= 8) {
                        pending_bits -= 8;
                        row[out++] = static_cast<std::uint8_t>(pending >> pending_bits);
                    }
                }
                row[out] = static_cast<std::uint8_t>(pending << (8 - pending_bits));
            }
        }
        lsresize::smooth_glyph(glyph, rows, stride, work);
        for (std::size_t band = 0; band < bands; ++band) {
            for (std::size_t tile = 0; tile < tiles_across; ++tile) {
                std::uint32_t pattern = first + band * tiles_across + tile;
                if (pattern >= patterns) {
                    continue;
                }
                int x = static_cast<int>(5 * tile + 2);
                int y = static_cast<int>(5 * band + 2);
                int expected = (pattern & pattern_bit(0, 0)) != 0 || decisions.fills(pattern);
                if (lsresize::get_dot(x, y, glyph, stride) != expected && ++failures <= 5) {
                    Bytes tile_dots(5, 0);
                    for (std::uint32_t bit = 0; bit < 25; ++bit) {
                        if ((pattern >> bit) & 1) {
                            lsresize::set_dot(static_cast<int>(bit % 5), static_cast<int>(bit / 5),
                                              tile_dots, 1);
                        }
                    }
                    ADD_FAILURE() << "candidate at (" << x << ", " << y << ") should be "
                                  << expected << " in the centre of\n"
                                  << render(tile_dots, 5, 1, 5);
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
