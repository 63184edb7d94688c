// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/format/byte_words.hpp"
#include "lscore/format/glyph_codec.hpp"

#include "letterset_builder.hpp"
#include "lscore/tests/row_codes_reference.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

namespace {

using lscore::LettersetForm;
using lstest::Bytes;

// Checks the coders that pack a glyph's rows of dots into records, in the plain layout and in the
// "KWV" one. Expected bytes come from hand-written tables and from the byte-at-a-time coders in
// row_codes_reference, and what is encoded is also decoded and measured again. The small helpers
// below wrap the coders, and the random tests draw glyphs or records from fixed seeds. The
// encoder's choice of row scans outlives a call, so on_both_scan_paths sets it and puts it back.
constexpr std::uint8_t UNTOUCHED = 0xEE; // fills buffers so that stray writes show

// h rows of row_length bytes, each given by its leading bytes.
Bytes glyph(std::size_t row_length, std::initializer_list<Bytes> rows) {
    Bytes out;
    for (const Bytes& row : rows) {
        Bytes padded = row;
        // A row given as {} becomes all zeros, which is how the tables below write a blank row. A
        // row longer than row_length would be cut here without notice.
        padded.resize(row_length, 0);
        out.insert(out.end(), padded.begin(), padded.end());
    }
    return out;
}

std::string hex(const Bytes& bytes) {
    std::string s;
    // Two digits, a blank and the terminating zero fill these four bytes exactly.
    char buf[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        s += buf;
    }
    return s;
}

// The rows as dots, one line each, for failure messages.
std::string render(std::span<const std::uint8_t> rows, std::size_t stride) {
    std::string s = "\n";
    // A stride of 0 would satisfy the size test for ever, hence the first condition. Bytes at the
    // end that make no whole row are left out.
    for (std::size_t r = 0; stride != 0 && (r + 1) * stride <= rows.size(); ++r) {
        // The top bit is the leftmost dot: x = 0 tests 0x80 of the first byte, and x = 9 tests
        // 0x40 of the second.
        for (std::size_t x = 0; x < stride * 8; ++x)
            s += rows[r * stride + x / 8] & (0x80 >> (x % 8)) ? '#' : '.';
        s += '\n';
    }
    return s;
}

Bytes encode(const Bytes& rows, std::size_t h, std::size_t row_length) {
    Bytes out;
    // The cast means h may be 255 at most. As out starts empty, the returned length must equal its
    // whole size; appending to a filled buffer is tested separately.
    std::size_t length = lscore::encode_glyph(rows, static_cast<std::uint8_t>(h), row_length, out);
    EXPECT_EQ(length, out.size());
    return out;
}

Bytes encode_kwv(const Bytes& rows, std::size_t h, std::size_t row_length) {
    Bytes out;
    std::size_t length =
        lscore::encode_glyph_kwv(rows, static_cast<std::uint8_t>(h), row_length, out);
    EXPECT_EQ(length, out.size());
    return out;
}

// Decodes into a buffer of `buffer_rows` rows filled with UNTOUCHED beforehand.
Bytes decode(const Bytes& record, std::size_t stride, std::size_t buffer_rows, bool kwv = false,
             std::uint8_t* h = nullptr) {
    // The fill value matters in two ways: a byte the decoder should have cleared shows as EE
    // instead of zero, and a byte it should have left alone shows as anything else.
    Bytes rows(buffer_rows * stride, UNTOUCHED);
    std::uint8_t got = kwv ? lscore::decode_glyph_kwv_record(record, rows, stride)
                           : lscore::decode_glyph_record(record, rows, stride);
    if (h)
        *h = got;
    return rows;
}

// What decoding into a buffer one row larger than needed must leave: the rows widened to
// the stride, two blank rows, and the extra row untouched.
Bytes expected_buffer(const Bytes& rows, std::size_t row_length, std::size_t stride) {
    Bytes out;
    // The size of rows must be a multiple of row_length, or the last step would reach past the
    // end. With row_length 2 and stride 3, the row 81 80 becomes 81 80 00.
    for (std::size_t i = 0; i < rows.size(); i += row_length) {
        out.insert(out.end(), rows.begin() + static_cast<long>(i),
                   rows.begin() + static_cast<long>(i + row_length));
        out.insert(out.end(), stride - row_length, 0);
    }
    out.insert(out.end(), 2 * stride, 0);
    out.insert(out.end(), stride, UNTOUCHED);
    return out;
}

// Length of a row without its trailing zeros, which is the length the records give it: 55 12 00
// counts as 2 and a blank row as 0. Zeros before the last non-zero byte count.
std::size_t used_length(std::span<const std::uint8_t> row) {
    std::size_t n = row.size();
    while (n > 0 && row[n - 1] == 0)
        --n;
    return n;
}

// Encodes with both writers and checks that each record decodes back and measures right.
void check_round_trip(const Bytes& rows, std::size_t h, std::size_t row_length,
                      const std::string& what) {
    SCOPED_TRACE(what + render(rows, row_length));
    const Bytes kws = encode(rows, h, row_length);
    const Bytes kwv = encode_kwv(rows, h, row_length);
    EXPECT_LE(kws.size(), lscore::max_glyph_record_length(h, row_length));
    EXPECT_LE(kwv.size(), lscore::max_glyph_record_length_kwv(h, row_length));
    // The stride is one byte wider than the row, so the decoder must also clear the byte after
    // each row. Of the h + 3 rows in the buffer, h + 2 are written and the last must keep its
    // fill.
    const Bytes expected = expected_buffer(rows, row_length, row_length + 1);
    EXPECT_EQ(decode(kws, row_length + 1, h + 3), expected) << hex(kws);
    EXPECT_EQ(decode(kwv, row_length + 1, h + 3, true), expected) << hex(kwv);

    // The expected width comes from the rows themselves and not from the record, so a wrong length
    // written by the encoder cannot confirm itself.
    std::size_t widest = 0;
    for (std::size_t r = 0; r < h; ++r)
        widest = std::max(widest, used_length(std::span(rows).subspan(r * row_length, row_length)));
    // Measuring raises the values it is given and never lowers them, so both must start at zero to
    // show this record's own size.
    std::uint8_t tallest_got = 0;
    std::uint8_t widest_got = 0;
    lscore::measure_glyph_record(kws, tallest_got, widest_got);
    EXPECT_EQ(tallest_got, h);
    EXPECT_EQ(widest_got, widest);
}

TEST(GlyphCodec, WorkedExample) {
    const Bytes rows = glyph(
        3, {{}, {}, {0x3C}, {0x3C}, {0x3C}, {0xFF, 0xFF, 0xFF}, {0x55, 0x12}, {0xFF, 0xFF, 0xFF}});
    const Bytes kws = encode(rows, 8, 3);
    // Read in order: 8 rows, 2 of them blank at the top; 01 3C is a row of one byte; 00 02 repeats
    // it twice; 03 55 83 is a row of three bytes made of a run of three FF; 02 55 01 55 12 is the
    // row 55 12 with its 55 written as a run of one; FF 05 copies row 5.
    EXPECT_EQ(kws, (Bytes{0x08, 0x02, 0x01, 0x3C, 0x00, 0x02, 0x03, 0x55, 0x83, 0x02, 0x55, 0x01,
                          0x55, 0x12, 0xFF, 0x05}))
        << hex(kws);
    const Bytes kwv = encode_kwv(rows, 8, 3);
    // This layout writes a zero as its second byte and another after each row's length. Blank rows
    // are written out as 01 00 00, the repeated 3C and the copy of row 5 are coded in full, and a
    // run of FF is written as 55 03 FF without the short form 55 83.
    EXPECT_EQ(kwv, (Bytes{0x08, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x3C,
                          0x01, 0x00, 0x3C, 0x01, 0x00, 0x3C, 0x03, 0x00, 0x55, 0x03, 0xFF,
                          0x02, 0x00, 0x55, 0x01, 0x55, 0x12, 0x03, 0x00, 0x55, 0x03, 0xFF}))
        << hex(kwv);
    std::uint8_t tallest = 0;
    std::uint8_t widest = 0;
    lscore::measure_glyph_record(kws, tallest, widest);
    EXPECT_EQ(tallest, 8);
    EXPECT_EQ(widest, 3);
    check_round_trip(rows, 8, 3, "worked example");
}

TEST(GlyphEncode, RowCodes) {
    struct Case {
        const char* what;
        std::size_t row_length;
        Bytes rows;
        Bytes kws;
        Bytes kwv; // empty: not checked
    };
    const std::uint8_t C3 = 0xC3;
    // Runs start at three equal bytes, or at one 0x55 if its row has more than one byte. Thus 80
    // 00 00 00 01 becomes length 5, then 80, the run 55 03 00 and 01. A copied row of one byte is
    // coded again because 01 3C is no longer than a back-reference such as FF 00. Of several equal
    // rows the earliest is named, and a row equal to the one just above is a repeat instead.
    const Case cases[] = {
        {"all blank", 2, glyph(2, {{}, {}, {}}), {3, 3}, {3, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0}},
        {"no rows", 2, {}, {0, 0}, {0, 0}},
        {"single 0x55 is not escaped", 2, glyph(2, {{0x55}}), {1, 0, 1, 0x55}, {1, 0, 1, 0, 0x55}},
        {"55 12",
         2,
         glyph(2, {{0x55, 0x12}}),
         {1, 0, 2, 0x55, 1, 0x55, 0x12},
         {1, 0, 2, 0, 0x55, 1, 0x55, 0x12}},
        {"two equal bytes stay literal", 3, glyph(3, {{0x41, 0x41}}), {1, 0, 2, 0x41, 0x41}, {}},
        {"three equal bytes make a run",
         3,
         glyph(3, {{0x41, 0x41, 0x41}}),
         {1, 0, 3, 0x55, 3, 0x41},
         {1, 0, 3, 0, 0x55, 3, 0x41}},
        {"two 0x55 make a run", 2, glyph(2, {{0x55, 0x55}}), {1, 0, 2, 0x55, 2, 0x55}, {}},
        {"0xFF run",
         3,
         glyph(3, {{0xFF, 0xFF, 0xFF}}),
         {1, 0, 3, 0x55, 0x83},
         {1, 0, 3, 0, 0x55, 3, 0xFF}},
        {"two 0xFF stay literal",
         3,
         glyph(3, {{0xFF, 0xFF}}),
         {1, 0, 2, 0xFF, 0xFF},
         {1, 0, 2, 0, 0xFF, 0xFF}},
        {"zeros inside a row",
         5,
         glyph(5, {{0x80, 0, 0, 0, 0x01}}),
         {1, 0, 5, 0x80, 0x55, 3, 0, 0x01},
         {}},
        {"full-length row", 3, glyph(3, {{0x01, 0x02, 0x03}}), {1, 0, 3, 1, 2, 3}, {}},
        {"back-reference to the earliest row; a one-byte row is coded again",
         2,
         glyph(2, {{C3, C3}, {0x3C}, {C3, C3}, {0x3C}, {C3, C3}}),
         {5, 0, 2, C3, C3, 1, 0x3C, 255, 0, 1, 0x3C, 255, 0},
         {5, 0, 2, 0, C3, C3, 1, 0, 0x3C, 2, 0, C3, C3, 1, 0, 0x3C, 2, 0, C3, C3}},
        {"back-reference counts the leading blank rows",
         2,
         glyph(2, {{}, {0x81, 0x42}, {0x18}, {0x81, 0x42}}),
         {4, 1, 2, 0x81, 0x42, 1, 0x18, 255, 1},
         {}},
        {"a repeat comes before a back-reference",
         2,
         glyph(2, {{0xAA, 0xBB}, {0xAA, 0xBB}, {0x11, 0x22}, {0xAA, 0xBB}, {0xAA, 0xBB}}),
         {5, 0, 2, 0xAA, 0xBB, 0, 1, 2, 0x11, 0x22, 255, 0, 0, 1},
         {}},
        {"blank rows below a glyph",
         2,
         glyph(2, {{0x80}, {}, {}}),
         {3, 0, 1, 0x80, 1, 0, 0, 1},
         {3, 0, 1, 0, 0x80, 1, 0, 0, 1, 0, 0}},
        {"run stops at the last non-zero byte before a row starting alike",
         4,
         glyph(4, {{0x41, 0x41, 0x41}, {0x41}}),
         {2, 0, 3, 0x55, 3, 0x41, 1, 0x41},
         {2, 0, 3, 0, 0x55, 3, 0x41, 1, 0, 0x41}},
        {"full-length run before a row starting alike",
         4,
         glyph(4, {{0x41, 0x41, 0x41, 0x41}, {0x41, 0x41, 0x41}}),
         {2, 0, 4, 0x55, 4, 0x41, 3, 0x55, 3, 0x41},
         {}},
        {"0xFF run ending the last row",
         2,
         glyph(2, {{0x01}, {0xFF, 0xFF}}),
         {2, 0, 1, 0x01, 2, 0xFF, 0xFF},
         {}},
        {"127-byte run of 0xFF",
         127,
         Bytes(127, 0xFF),
         {1, 0, 127, 0x55, 0xFF},
         {1, 0, 127, 0, 0x55, 127, 0xFF}},
        {"127-byte run of 0x55", 127, Bytes(127, 0x55), {1, 0, 127, 0x55, 127, 0x55}, {}},
        {"long repeat", 1, Bytes(200, 0x80), {200, 0, 1, 0x80, 0, 199}, {}},
        {"zero-length rows", 0, {}, {4, 4}, {4, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With rows of no bytes the height cannot be found by division, so it is read from the
        // first byte of the expected record.
        const std::size_t h = c.row_length == 0 ? c.kws[0] : c.rows.size() / c.row_length;
        const Bytes kws = encode(c.rows, h, c.row_length);
        EXPECT_EQ(kws, c.kws) << hex(kws);
        if (!c.kwv.empty()) {
            const Bytes kwv = encode_kwv(c.rows, h, c.row_length);
            EXPECT_EQ(kwv, c.kwv) << hex(kwv);
        }
        // For rows of no bytes expected_buffer has nothing to widen and would leave out the h
        // blank rows that the decoder writes, so the round trip is skipped.
        if (c.row_length != 0)
            check_round_trip(c.rows, h, c.row_length, c.what);
    }
}

TEST(GlyphEncode, AppendsAndGuardsItsArguments) {
    // The three bytes already there must survive, and the returned lengths 4 and 5 count just what
    // each call appended.
    Bytes out = {7, 7, 7};
    EXPECT_EQ(lscore::encode_glyph(glyph(1, {{0x80}}), 1, 1, out), 4u);
    EXPECT_EQ(lscore::encode_glyph_kwv(glyph(1, {{0x80}}), 1, 1, out), 5u);
    EXPECT_EQ(out, (Bytes{7, 7, 7, 1, 0, 1, 0x80, 1, 0, 1, 0, 0x80}));

    // Bytes missing from a short buffer count as zero.
    const Bytes full = glyph(2, {{0x80, 0x01}, {0x40}, {}});
    // Three of six bytes remain, 80 01 40, so the second row loses its zero byte and the third row
    // is gone altogether.
    const Bytes cut(full.begin(), full.begin() + 3);
    EXPECT_EQ(encode(cut, 3, 2), encode(glyph(2, {{0x80, 0x01}, {0x40}, {}}), 3, 2));
    EXPECT_EQ(encode_kwv({}, 2, 3), (Bytes{2, 0, 1, 0, 0, 1, 0, 0}));

    // Rows longer than the codes hold are refused, with nothing appended.
    out.clear();
    // One byte more than the longest row: 127 bytes are still coded in the cases above.
    EXPECT_EQ(lscore::encode_glyph(Bytes(128, 1), 1, 128, out), 0u);
    EXPECT_EQ(lscore::encode_glyph_kwv(Bytes(128, 1), 1, 128, out), 0u);
    EXPECT_TRUE(out.empty());
}

// Runs a check with the encoder's SSE2 row scans (where the processor has them) and with the
// portable ones: both must give the reference's bytes.
template <typename Check> void on_both_scan_paths(Check check) {
    for (bool portable : {false, true}) {
        SCOPED_TRACE(portable ? "portable row scans" : "SSE2 row scans");
        // The choice stays in force after the call, for the encoder calls of later tests too.
        lscore::use_portable_row_scans(portable);
        check();
        // Put back before the test for failure, so that leaving the loop early cannot leave the
        // portable scans switched on. An ASSERT that fails inside the check returns from the check
        // alone and still reaches this line.
        lscore::use_portable_row_scans(false);
        if (testing::Test::HasFailure())
            break;
    }
}

// Rows alternating 0x55 with other bytes cost the most; distinct rows keep repeats and
// back-references out, and an odd length with 0x55 at both ends reaches the bound exactly.
TEST(GlyphEncode, WorstCaseRowsNeverPassTheBound) {
    on_both_scan_paths([&] {
        for (std::size_t row_length : {1u, 2u, 3u, 4u, 40u, 41u, 126u, 127u})
            for (std::size_t h : {1u, 128u, 254u, 255u}) {
                Bytes rows(h * row_length);
                for (std::size_t r = 0; r < h; ++r)
                    for (std::size_t j = 0; j < row_length; ++j) {
                        // The value runs from 1 to 254 and skips 0x55 by moving the upper part up
                        // by one: r = 84 with j = 1 gives 85, which is 0x55, and becomes 86. Going
                        // through r this way keeps 254 rows in a line distinct.
                        std::uint8_t other = static_cast<std::uint8_t>(1 + (r + j / 2) % 254);
                        if (other >= 0x55)
                            ++other; // 1..255 without 0x55
                        rows[r * row_length + j] = j % 2 == 0 ? 0x55 : other;
                    }
                SCOPED_TRACE(std::to_string(row_length) + " x " + std::to_string(h));
                const std::size_t kws = encode(rows, h, row_length).size();
                const std::size_t kwv = encode_kwv(rows, h, row_length).size();
                EXPECT_LE(kws, lscore::max_glyph_record_length(h, row_length));
                EXPECT_LE(kwv, lscore::max_glyph_record_length_kwv(h, row_length));
                // In a row 55 x 55 each 55 costs three bytes and x costs one, so with the length
                // the row takes 8 bytes. The bound is met exactly just for such odd lengths. A row
                // of one byte is always 55 here and repeats, and in a glyph of 255 rows the last
                // equals the first and becomes a short back-reference.
                if (row_length % 2 == 1 && row_length > 1 && h < 255) {
                    EXPECT_EQ(kws, lscore::max_glyph_record_length(h, row_length));
                    EXPECT_EQ(kwv, lscore::max_glyph_record_length_kwv(h, row_length));
                }
            }
    });
}

// Glyphs with the features the codes care about: blank rows, rows equal to the one above or
// to an earlier one, runs, 0x55 and 0xFF, trailing zeros.
Bytes random_glyph(std::mt19937& rng, std::size_t h, std::size_t row_length) {
    // Gives a number from 0 to n - 1. n must not be 0, since n - 1 would wrap round to the largest
    // value.
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    const std::uint8_t palette[] = {0x00, 0x55, 0xFF, 0x41, 0x80, 0x01};
    Bytes rows(h * row_length, 0);
    for (std::size_t r = 0; r < h; ++r) {
        std::uint8_t* row = rows.data() + r * row_length;
        // Of eight kinds, 0 leaves the row blank, 1 copies the row above and 2 copies some earlier
        // row; the rest get new content. Row 0 has nothing to copy, so kinds 1 and 2 also fall
        // through to new content there.
        const std::size_t kind = pick(8);
        if (kind == 0)
            continue; // blank
        if (kind == 1 && r > 0) {
            std::copy_n(row - row_length, row_length, row);
            continue;
        }
        if (kind == 2 && r > 0) {
            // pick(r) may choose the row just above as well, so this kind yields repeats besides
            // back-references.
            std::copy_n(rows.data() + pick(r) * row_length, row_length, row);
            continue;
        }
        // Bytes past this length keep the zeros from the start, which gives rows of differing used
        // length. The length is at least 1, but the bytes drawn may still be zeros.
        const std::size_t length = 1 + pick(row_length);
        for (std::size_t j = 0; j < length;) {
            const std::uint8_t v = pick(3) == 0 ? static_cast<std::uint8_t>(pick(256))
                                                : palette[pick(std::size(palette))];
            // One time in four the run may be as long as the row, otherwise it is a single byte.
            // The minimum keeps it inside the chosen length, and as it is never 0 the loop always
            // moves on.
            const std::size_t run = std::min(length - j, 1 + (pick(4) == 0 ? pick(row_length) : 0));
            std::fill_n(row + j, run, v);
            j += run;
        }
    }
    return rows;
}

TEST(GlyphCodec, RandomGlyphsRoundTrip) {
    on_both_scan_paths([&] {
        // Seeded inside the check, so both scan paths meet the same glyphs and a failing number
        // can be run again with the same library.
        std::mt19937 rng(20240611);
        const std::size_t lengths[] = {1, 2, 3, 5, 8, 16, 41, 127};
        for (int i = 0; i < 3000; ++i) {
            // The row lengths take turns with i. Every fiftieth glyph has the full 255 rows, and
            // these fall on the lengths 1, 3, 8 and 41; the others have 0 to 40 rows, so a glyph
            // without rows is among the possible ones.
            const std::size_t row_length = lengths[i % std::size(lengths)];
            const std::size_t h =
                i % 50 == 0 ? 255 : std::uniform_int_distribution<std::size_t>(0, 40)(rng);
            const Bytes rows = random_glyph(rng, h, row_length);
            check_round_trip(rows, h, row_length, "random glyph " + std::to_string(i));
            if (testing::Test::HasFailure())
                break; // one rendered glyph says enough
        }
    });
}

// Rows of at most 8 bytes as the word coder takes them.
std::vector<std::uint64_t> row_words(const Bytes& rows, std::size_t h, std::size_t row_length) {
    std::vector<std::uint64_t> words(h, 0);
    // The first byte of a row goes into the lowest eight bits: the row 3C 01 becomes 0x013C.
    // row_length may be 8 at most, as a longer row would shift past the word's 64 bits.
    for (std::size_t i = 0; i < h * row_length; ++i)
        words[i / row_length] |= std::uint64_t{rows[i]} << (8 * (i % row_length));
    return words;
}

void expect_rules_followed(const Bytes& rows, std::size_t h, std::size_t row_length) {
    const Bytes kws = encode(rows, h, row_length);
    // The reference is compared first, so the word coders below are measured against bytes already
    // found right. A failed ASSERT leaves this function alone, and the loops that call it go on.
    ASSERT_EQ(kws, row_codes_reference::encode(rows, h, row_length)) << render(rows, row_length);
    if (row_length <= lscore::WORD_ROW_BYTES) {
        Bytes from_words;
        // The word coder is not told the row length. It has to find each row's used length from
        // the zero bytes at the top of the word, and must still give the same record as the coder
        // working on bytes.
        lscore::encode_glyph_words(row_words(rows, h, row_length), static_cast<std::uint8_t>(h),
                                   from_words);
        ASSERT_EQ(from_words, kws) << render(rows, row_length);
        Bytes kwv_from_words;
        lscore::encode_glyph_kwv_words(row_words(rows, h, row_length), static_cast<std::uint8_t>(h),
                                       kwv_from_words);
        ASSERT_EQ(kwv_from_words, encode_kwv(rows, h, row_length)) << render(rows, row_length);
    }
    ASSERT_EQ(encode_kwv(rows, h, row_length), row_codes_reference::encode_kwv(rows, h, row_length))
        << render(rows, row_length);
}

// The word-wide encoder against the rules taken a byte at a time, for every row length the
// codes hold, so that each length meets the word scans with its own tail.
TEST(GlyphEncode, FollowsTheRulesForEveryRowLength) {
    on_both_scan_paths([&] {
        std::mt19937 rng(31);
        for (std::size_t row_length = 1; row_length <= lscore::MAX_ROW_BYTES; ++row_length) {
            SCOPED_TRACE("row length " + std::to_string(row_length));
            for (int i = 0; i < 12; ++i) {
                // The first glyph of each length has the greatest height, and the other eleven
                // have 1 to 48 rows, so no glyph here is without rows.
                const std::size_t h = i == 0 ? 255 : 1 + rng() % 48;
                expect_rules_followed(random_glyph(rng, h, row_length), h, row_length);
            }
            // Every byte value at every position, next to runs and to 0x55.
            Bytes rows(256 * row_length, 0);
            // Row r carries the value r at position r % row_length, among fixed stretches of 55,
            // FF and zeros. With rows of 8 bytes, row 9 is 55 09 00 FF FF 55 00 00. The buffer has
            // one row more than the 255 that are coded.
            for (std::size_t r = 0; r < 255; ++r) {
                for (std::size_t j = 0; j < row_length; ++j) {
                    std::uint8_t& b = rows[r * row_length + j];
                    if (j == r % row_length)
                        b = static_cast<std::uint8_t>(r);
                    else if (j % 5 == 0)
                        b = 0x55;
                    else if ((j / 3) % 2 == 1)
                        b = 0xFF;
                }
            }
            expect_rules_followed(rows, 255, row_length);
        }
    });
}

// Back-references find the earliest equal row through a table of the rows met before, which
// only ever holds each content's first row. Here many contents share their table slots, some
// differ from others only in their last byte or their length, and each returns in an order of
// its own, so that the search must look past rows that are not equal.
TEST(GlyphEncode, BackReferencesNameTheEarliestEqualRow) {
    on_both_scan_paths([&] {
        std::mt19937 rng(5);
        for (std::size_t row_length : {2u, 3u, 8u, 9u, 16u, 41u, 127u}) {
            SCOPED_TRACE("row length " + std::to_string(row_length));
            std::vector<Bytes> contents;
            for (std::size_t c = 0; contents.size() < 160; ++c) {
                Bytes row(row_length, 0);
                // Lengths run from 2 to row_length. Rows of one byte are left out because those
                // are never coded as back-references.
                const std::size_t length = 2 + c % (row_length - 1);
                for (std::size_t j = 0; j < length; ++j)
                    row[j] = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : 0x41);
                // A non-zero last byte keeps the used length equal to the length chosen, so rows
                // meant to differ in length are not made alike by a trailing zero.
                row[length - 1] = static_cast<std::uint8_t>(1 + c % 255); // never zero
                contents.push_back(row);
                if (length < row_length) {
                    // The pair agrees in every byte of the shorter row, so a search that compared
                    // no more than that many bytes would take one for the other.
                    Bytes longer = row; // one byte more, the same before it
                    longer[length] = 0x41;
                    contents.push_back(longer);
                }
            }
            for (int round = 0; round < 20; ++round) {
                Bytes rows;
                // The pool holds 161 contents at most, so at least 94 of the 255 rows must repeat
                // an earlier one.
                for (std::size_t r = 0; r < 255; ++r) {
                    // Now and then the row above again, so that repeats interleave.
                    const Bytes& row =
                        r > 0 && rng() % 6 == 0
                            ? Bytes(rows.end() - static_cast<long>(row_length), rows.end())
                            : contents[rng() % contents.size()];
                    // Both branches above give a new copy, because one of them builds a temporary.
                    // Inserting straight from rows would read through iterators that the growth of
                    // rows can make invalid.
                    rows.insert(rows.end(), row.begin(), row.end());
                }
                expect_rules_followed(rows, 255, row_length);
            }
        }
    });
}

// Records of codes that a writer might produce and of codes that none would, decoded by the
// word-wide decoder and by the plain one into buffers of every stride: the same rows, the same
// bytes left alone, the same measures.
// Word rows hold what a stride of 8 holds, and are refused for a record with a longer row.
void expect_same_as_word_rows(const Bytes& record, int i) {
    const std::size_t h = record.empty() ? 0 : record[0];
    // The reference decodes at a stride of 8, one word per row, with the two blank rows below that
    // it also writes.
    Bytes expected((h + 2) * 8, UNTOUCHED);
    std::uint8_t widest = 0;
    std::uint8_t tallest = 0;
    row_codes_reference::decode(record, expected, 8, false);
    row_codes_reference::measure(record, tallest, widest);
    // 256 words are enough for any height a record can state. They start out filled, so that a row
    // the decoder leaves alone cannot pass for a blank one.
    std::vector<std::uint64_t> words(256, 0xEEEE);
    const std::optional<std::uint8_t> got = lscore::decode_glyph_words(record, words);
    // The width counts the lengths that the codes state. A record is therefore refused for a
    // stated length above 8 even if its bytes would leave the rest of the row zero.
    if (widest > lscore::WORD_ROW_BYTES) {
        ASSERT_FALSE(got) << "record " << i << ": " << hex(record);
        return;
    }
    ASSERT_EQ(got, h) << "record " << i << ": " << hex(record);
    // Loading the eight bytes of the reference row as one word gives the same byte order as the
    // decoder's words. The words below row h are not compared.
    for (std::size_t r = 0; r < h; ++r)
        ASSERT_EQ(words[r], lscore::byte_words::load_word(expected.data() + 8 * r))
            << "record " << i << ", row " << r << ": " << hex(record);
    // With two rows or more, half as many words as rows are too few, and the record must be
    // refused. For heights 0 and 1 the result does not count.
    ASSERT_FALSE(lscore::decode_glyph_words(record, std::span(words).first(h / 2)) && h > 1);
}

// Rows of every length a word holds, otherwise plain, with a 0x55 at one place or a run of
// three bytes ending at one place, each place in turn, the last ones first: the word coders
// must code them as runs, and the word decoder must read those runs, wherever in the word
// they stand, and go on with the rows after them.
TEST(GlyphCodec, RunsAtEveryPlaceOfAWordRow) {
    on_both_scan_paths([&] {
        for (std::size_t row_length = 1; row_length <= lscore::WORD_ROW_BYTES; ++row_length) {
            SCOPED_TRACE("row length " + std::to_string(row_length));
            // The first half of the rows carries the single 0x55 and the second half the run of
            // three, with one row for each place in either half.
            const std::size_t h = 2 * row_length;
            Bytes rows(h * row_length);
            for (std::size_t r = 0; r < h; ++r) {
                // Counts the place down from the last byte. With rows of 4 bytes, row 0 is 11 22
                // 11 55 and row 4 is 11 33 33 33. Near the start the run is cut: row 7 is 33 22 11
                // 22, a single byte that must stay a literal.
                const std::size_t at = row_length - 1 - r % row_length;
                for (std::size_t j = 0; j < row_length; ++j) {
                    std::uint8_t b = j % 2 == 0 ? 0x11 : 0x22;
                    if (r < row_length && j == at)
                        b = 0x55;
                    else if (r >= row_length && j <= at && j + 2 >= at)
                        b = 0x33;
                    rows[r * row_length + j] = b;
                }
            }
            expect_rules_followed(rows, h, row_length);
            expect_same_as_word_rows(encode(rows, h, row_length), static_cast<int>(row_length));
        }
    });
}

TEST(GlyphDecode, DecodesAsThePlainRulesOnAnyRecord) {
    std::mt19937 rng(11);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    auto byte = [&] { return static_cast<std::uint8_t>(rng()); };
    // Any byte but 0x55, which inside a row would begin a run and change how the bytes after it
    // are read.
    auto plain = [&] {
        std::uint8_t b = byte();
        return b == 0x55 ? std::uint8_t{0x54} : b;
    };
    for (int i = 0; i < 10000; ++i) {
        Bytes record;
        const std::size_t h = pick(4) == 0 ? pick(256) : 1 + pick(64);
        record.push_back(static_cast<std::uint8_t>(h));
        // The count of leading blank rows is mostly 0 to 2, but one time in eight it can be any
        // byte and so pass the height.
        record.push_back(static_cast<std::uint8_t>(pick(8) == 0 ? pick(256) : pick(3)));
        // Between none and 2h + 1 codes, so the codes may end before the last row or go on after
        // it.
        const std::size_t codes = pick(2 * h + 2);
        for (std::size_t c = 0; c < codes; ++c) {
            const std::size_t kind = pick(10);
            // A repeat of 0 to 5 rows. The count 0 ends the codes early, and a count may reach
            // past the last row.
            if (kind == 0) {
                record.insert(record.end(), {0, static_cast<std::uint8_t>(pick(6))});
            } else if (kind == 1) {
                // The row named may be up to h + 1: earlier, the current one, or one below that
                // has not been decoded yet.
                record.insert(record.end(), {255, static_cast<std::uint8_t>(pick(h + 2))});
            } else if (kind == 2) {
                record.insert(record.end(), {1, byte()});
            } else {
                // The length is 2 to 254, so it can never be taken for the codes 0 and 255 and
                // does not overlap the rows of one byte made above.
                const std::size_t n = 2 + pick(pick(4) == 0 ? 253 : 60);
                record.push_back(static_cast<std::uint8_t>(n));
                // Items for about n bytes: long plain stretches, runs of all lengths,
                // sometimes too long or of no bytes.
                for (std::size_t produced = 0; produced < n;) {
                    const std::size_t item = pick(6);
                    if (item < 3) {
                        const std::size_t stretch = 1 + pick(item == 0 ? 40 : 3);
                        for (std::size_t k = 0; k < stretch; ++k)
                            record.push_back(plain());
                        produced += stretch;
                    } else {
                        // The count stays below 128 because the short form for FF adds it to 0x80:
                        // 127 gives 0xFF, the largest that fits.
                        const std::size_t count = pick(4) == 0 ? pick(128) : pick(12);
                        record.push_back(0x55);
                        if (item == 3) {
                            record.push_back(static_cast<std::uint8_t>(0x80 + count));
                        } else {
                            record.push_back(static_cast<std::uint8_t>(count));
                            record.push_back(item == 4 ? 0x55 : byte());
                        }
                        produced += count;
                    }
                }
            }
        }
        if (pick(5) == 0)
            record.resize(pick(record.size() + 1)); // cut short
        const std::size_t stride = 1 + pick(pick(3) == 0 ? lscore::MAX_ROW_BYTES : 42);
        // One time in four the buffer has 0 to h + 2 rows, often too few; otherwise it has exactly
        // the rows the decoders write.
        const std::size_t buffer_rows = pick(4) == 0 ? pick(h + 3) : h + 2;
        const bool kwv = pick(4) == 0;

        // Three bytes lie behind the part handed to the decoders. As the whole buffers are
        // compared, a write past the end shows even where both results agree inside.
        Bytes expected(buffer_rows * stride + 3, UNTOUCHED);
        Bytes actual = expected;
        const std::size_t used = buffer_rows * stride;
        const std::uint8_t want =
            row_codes_reference::decode(record, std::span(expected).first(used), stride, kwv);
        const std::uint8_t got =
            kwv ? lscore::decode_glyph_kwv_record(record, std::span(actual).first(used), stride)
                : lscore::decode_glyph_record(record, std::span(actual).first(used), stride);
        // Builds the text when called. The assertions evaluate what is streamed into them on
        // failure alone, so ten thousand passing records cost no formatting.
        const auto what = [&] {
            return "record " + std::to_string(i) + ", stride " + std::to_string(stride) + ": " +
                   hex(record);
        };
        ASSERT_EQ(got, want) << what();
        ASSERT_EQ(actual, expected) << what();
        // The word decoder reads the plain layout, so records read here as "KWV" are left out.
        if (!kwv)
            expect_same_as_word_rows(record, i);

        std::uint8_t tallest = 0;
        std::uint8_t widest = 0;
        std::uint8_t tallest_want = 0;
        std::uint8_t widest_want = 0;
        // Measured for both kinds, since any bytes at all can be read as a plain record and the
        // two measures must agree on them.
        lscore::measure_glyph_record(record, tallest, widest);
        row_codes_reference::measure(record, tallest_want, widest_want);
        ASSERT_EQ(tallest, tallest_want) << what();
        ASSERT_EQ(widest, widest_want) << what();
    }
}

TEST(GlyphDecode, ClearsOnlyTheGlyphAndTheTwoRowsBelow) {
    const Bytes record = {3, 1, 2, 0xF0, 0x0F, 1, 0x18}; // row 0 blank, rows 1 and 2 coded
    std::uint8_t h = 0;
    // The record needs 3 + 2 rows and the buffer has 6, so the last four bytes must keep their
    // fill while all the bytes before them are written.
    const Bytes rows = decode(record, 4, 6, false, &h);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(rows,
              (Bytes{0, 0, 0, 0, 0xF0, 0x0F, 0, 0, 0x18,      0,         0,         0,
                     0, 0, 0, 0, 0,    0,    0, 0, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED}))
        << render(rows, 4);
}

TEST(GlyphDecode, MalformedRecords) {
    struct Case {
        const char* what;
        Bytes record;
        std::size_t stride;
        Bytes rows; // rows 0 to H - 1 as decoded
        std::uint8_t widest;
        bool kwv = false;
    };
    // Codes that end early leave the remaining rows blank, and a code 255 naming its own row or
    // one below copies blank bytes. In the runs of no bytes, 55 00 11 and 55 80 yield nothing, so
    // 22 33 still fills the length of 2. The width is the length a code states, not what was
    // decoded: the literal cut after one byte still counts 3.
    const Case cases[] = {
        {"a repeat of 0 rows ends the codes",
         {4, 0, 1, 0x80, 0, 0, 3, 1, 2, 3},
         1,
         {0x80, 0, 0, 0},
         1},
        {"a repeat at row 0 gives blank rows", {3, 0, 0, 2, 1, 0x80}, 1, {0, 0, 0x80}, 1},
        {"a repeat past row H stops there",
         {3, 0, 1, 0x80, 0, 200, 2, 0x11, 0x22},
         1,
         {0x80, 0x80, 0x80},
         1},
        {"code 255 naming the current row", {2, 0, 1, 0x80, 255, 1}, 1, {0x80, 0}, 1},
        {"code 255 naming a row below", {2, 0, 1, 0x80, 255, 9}, 1, {0x80, 0}, 1},
        {"code 255 past row H is not read", {1, 0, 1, 0x80, 255, 0}, 1, {0x80}, 1},
        {"literal bytes past the stride are dropped",
         {2, 0, 4, 1, 2, 3, 4, 1, 0x80},
         2,
         {1, 2, 0x80, 0},
         4},
        {"a run past the stride", {2, 0, 5, 0x55, 5, 0x11, 1, 0x80}, 2, {0x11, 0x11, 0x80, 0}, 5},
        {"a run past the code's length stops there",
         {2, 0, 2, 0x55, 5, 0x11, 1, 0x80},
         4,
         {0x11, 0x11, 0, 0, 0x80, 0, 0, 0},
         2},
        {"a 0xFF run past the code's length", {1, 0, 2, 0x55, 0xFE}, 3, {0xFF, 0xFF, 0}, 2},
        {"runs of no bytes", {1, 0, 2, 0x55, 0, 0x11, 0x55, 0x80, 0x22, 0x33}, 2, {0x22, 0x33}, 2},
        {"a literal cut short", {3, 0, 3, 0x41}, 3, {0x41, 0, 0, 0, 0, 0, 0, 0, 0}, 3},
        {"a run cut short", {2, 0, 4, 0x55}, 4, {0, 0, 0, 0, 0, 0, 0, 0}, 4},
        {"an empty record", {}, 2, {}, 0},
        {"only the row count", {5}, 1, {0, 0, 0, 0, 0}, 0},
        {"B greater than H", {2, 5, 1, 0x80, 1, 0x40}, 1, {0, 0}, 0},
        {"B equal to H", {2, 2, 1, 0x80}, 1, {0, 0}, 0},
        {"kwv: byte 1 and the byte after each code are skipped",
         {2, 9, 1, 7, 0x80, 2, 7, 1, 2},
         2,
         {0x80, 0, 1, 2},
         2,
         true},
        {"kwv: a 0xFF run with bit 7 set",
         {1, 0, 3, 0, 0x55, 0x83},
         3,
         {0xFF, 0xFF, 0xFF},
         3,
         true},
        {"kwv: repeats and back-references",
         {3, 0, 2, 0, 1, 2, 0, 0, 1, 255, 0, 0},
         2,
         {1, 2, 1, 2, 1, 2},
         2,
         true},
        {"kwv: cut short", {3, 0, 1, 0, 0x80}, 1, {0x80, 0, 0}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint8_t h = 0;
        const std::size_t height = c.record.empty() ? 0 : c.record[0];
        const Bytes rows = decode(c.record, c.stride, height + 3, c.kwv, &h);
        EXPECT_EQ(h, height);
        // Guards the table itself, as the rows written there must cover the stated height at the
        // full stride. The comparison below would otherwise fail for a reason that has nothing to
        // do with the decoder.
        ASSERT_EQ(c.rows.size(), height * c.stride);
        EXPECT_EQ(rows, expected_buffer(c.rows, c.stride, c.stride))
            << render(rows, c.stride) << "expected" << render(c.rows, c.stride);
        // The measuring function is called for plain records alone, so the width given in the
        // "KWV" cases is not compared.
        if (!c.kwv) {
            std::uint8_t tallest = 0;
            std::uint8_t widest = 0;
            lscore::measure_glyph_record(c.record, tallest, widest);
            EXPECT_EQ(tallest, height);
            EXPECT_EQ(widest, c.widest);
        }
    }
}

// Any bytes at all: the decoders end, write only inside the rows they were given, and leave
// the two rows below the glyph blank.
TEST(GlyphDecode, ArbitraryBytesStayInBounds) {
    std::mt19937 rng(7);
    // Row counts, the run marker and the run forms near 0x80 and 0xFF are drawn half the time, as
    // evenly spread bytes would seldom form runs or repeats.
    const std::uint8_t likely[] = {0, 1, 2, 3, 0x55, 0x80, 0x81, 0xFE, 0xFF};
    auto byte = [&] {
        return rng() % 2 ? likely[rng() % std::size(likely)] : static_cast<std::uint8_t>(rng());
    };
    for (int i = 0; i < 20000; ++i) {
        Bytes record(rng() % 48);
        std::generate(record.begin(), record.end(), byte);
        const std::size_t h = record.empty() ? 0 : record[0];
        const std::size_t stride = 1 + rng() % 4;
        // Every fourth buffer has 0 to h + 1 rows, always at least one short of what the decoder
        // would fill.
        const std::size_t rows = i % 4 == 0 ? rng() % (h + 2) : h + 2; // sometimes too few
        const bool kwv = i % 3 == 0;
        // Eight filled bytes behind the buffer catch a write of up to that many bytes past its
        // end.
        Bytes storage(rows * stride + 8, UNTOUCHED);
        std::span<std::uint8_t> buffer = std::span(storage).first(rows * stride);
        const std::uint8_t got = kwv ? lscore::decode_glyph_kwv_record(record, buffer, stride)
                                     : lscore::decode_glyph_record(record, buffer, stride);
        ASSERT_EQ(got, h) << hex(record);
        ASSERT_TRUE(std::all_of(storage.begin() + static_cast<long>(buffer.size()), storage.end(),
                                [](std::uint8_t b) { return b == UNTOUCHED; }))
            << hex(record);
        // Only a buffer of the full h + 2 rows ends with the two blank rows; in a shorter one the
        // last rows may belong to the glyph.
        if (rows == h + 2) {
            ASSERT_TRUE(std::all_of(buffer.end() - static_cast<long>(2 * stride), buffer.end(),
                                    [](std::uint8_t b) { return b == 0; }))
                << hex(record) << render(buffer, stride);
        }
        std::uint8_t tallest = 0;
        std::uint8_t widest = 0;
        lscore::measure_glyph_record(record, tallest, widest);
        ASSERT_EQ(tallest, h);
    }
}

TEST(GlyphDecode, StaysInsideABufferTooSmall) {
    const Bytes record = {4, 0, 2, 0xF0, 0x0F, 0, 3}; // four rows of F0 0F
    Bytes storage(12, UNTOUCHED);
    // Room for two rows of stride 2 and one byte more: that byte is no whole row.
    EXPECT_EQ(lscore::decode_glyph_record(record, std::span(storage).first(5), 2), 4);
    EXPECT_EQ(storage, (Bytes{0xF0, 0x0F, 0xF0, 0x0F, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED,
                              UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED}));
    // The height is returned even where no row can be written, so it says nothing about how much
    // of the glyph reached the buffer.
    EXPECT_EQ(lscore::decode_glyph_record(record, storage, 0), 4);
    EXPECT_EQ(lscore::decode_glyph_record(record, {}, 2), 4);
    EXPECT_EQ(storage[4], UNTOUCHED);
}

TEST(GlyphCodec, RecordsOfALetterset) {
    const Bytes glyph_a = glyph(2, {{}, {0x18}, {0x24}, {0x42, 0x00}, {0x7E}, {0x81, 0x80}});
    const Bytes glyph_b = glyph(3, {{0xFF, 0xFF, 0x01}, {0xC0}, {0xFF, 0xFF, 0x01}, {0x81, 0x81}});
    const Bytes record_a = encode(glyph_a, 6, 2);
    const Bytes record_b = encode(glyph_b, 4, 3);
    for (LettersetForm form : {LettersetForm::kws, LettersetForm::kws_short}) {
        SCOPED_TRACE(static_cast<int>(form));
        Bytes file = lstest::make_letterset(form, {{10, 9, 1, 0x01}, record_a, record_b});
        // The last record loses its last byte to the end of the file; it reads as zero.
        file.pop_back();
        lscore::LoadResult loaded =
            lscore::parse_letterset(file, lscore::AcceptedForms::kws_and_kws_short);
        ASSERT_EQ(loaded.status, lscore::LoadStatus::loaded);
        const lscore::LettersetImage& image = loaded.image;

        // Nine rows hold the 6 + 2 rows of the first glyph and one more that must stay filled; the
        // second glyph writes 4 + 2 of them.
        Bytes rows(9 * 3, UNTOUCHED);
        EXPECT_EQ(lscore::decode_glyph(image, 1, rows, 3), 6);
        Bytes expected = expected_buffer(glyph_a, 2, 3);
        expected.resize(rows.size(), UNTOUCHED);
        EXPECT_EQ(rows, expected) << render(rows, 3);

        std::fill(rows.begin(), rows.end(), UNTOUCHED);
        EXPECT_EQ(lscore::decode_glyph(image, 2, rows, 3), 4);
        expected = expected_buffer(
            glyph(3, {{0xFF, 0xFF, 0x01}, {0xC0}, {0xFF, 0xFF, 0x01}, {0x81}}), 3, 3);
        expected.resize(rows.size(), UNTOUCHED);
        EXPECT_EQ(rows, expected) << render(rows, 3);

        std::uint8_t tallest = 0;
        std::uint8_t widest = 0;
        // One pair of maxima is carried over both glyphs: the height 6 comes from the first and
        // the width 3 from the second. Record 0 is no glyph and is passed over.
        for (std::size_t k = 1; k < lscore::record_count(image); ++k)
            lscore::measure_glyph(image, k, tallest, widest);
        EXPECT_EQ(tallest, 6);
        EXPECT_EQ(widest, 3);

        // The maxima are only raised; a record number beyond the table reads as empty.
        tallest = 200;
        widest = 50;
        lscore::measure_glyph(image, 1, tallest, widest);
        lscore::measure_glyph(image, 150, tallest, widest);
        EXPECT_EQ(tallest, 200);
        EXPECT_EQ(widest, 50);
        EXPECT_EQ(lscore::decode_glyph(image, 150, rows, 3), 0);
    }
}

TEST(GlyphDecode, WideningStrideOnlyGrowsAndStopsAtTheWidestAllowed) {
    // Literal records: widths 1, 3, 2 and 5 bytes; every row keeps one blank byte after it.
    const std::vector<Bytes> glyphs = {
        {0x80}, {0x81, 0x00, 0x01, 0xFF, 0xFF, 0x80}, {0x40, 0x20}, {1, 2, 3, 4, 5}};
    const Bytes file =
        lstest::make_letterset(LettersetForm::kws, {{10, 9, 1, 0x01},
                                                    {1, 0, 1, 0x80},
                                                    {2, 0, 3, 0x81, 0, 1, 3, 0xFF, 0xFF, 0x80},
                                                    {1, 0, 2, 0x40, 0x20},
                                                    {1, 0, 5, 1, 2, 3, 4, 5}});
    const lscore::LoadResult loaded =
        lscore::parse_letterset(file, lscore::AcceptedForms::kws_and_kws_short);
    ASSERT_EQ(loaded.status, lscore::LoadStatus::loaded);
    struct Step {
        std::size_t row_length;
        std::size_t stride_after; // widest so far + the blank byte
    };
    // The stride goes from 1 to 2 and then to 4, and stays at 4 for the third glyph although its
    // row of two bytes would do with 3.
    const Step steps[] = {{1, 2}, {3, 4}, {2, 4}};
    // Empty on purpose: the decoder has to size the buffer itself. The same buffer and stride go
    // through all the calls, which is what lets the stride grow from glyph to glyph.
    Bytes rows;
    std::size_t stride = 1;
    for (std::size_t k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const std::optional<std::uint8_t> h =
            lscore::decode_glyph_widening(loaded.image, k, rows, stride, 1, 4);
        ASSERT_TRUE(h);
        const Step& step = steps[k - 1];
        EXPECT_EQ(stride, step.stride_after);
        // The buffer may be larger than this glyph needs, as it may have been grown for a taller
        // one before. The comparison therefore covers just its h + 2 rows.
        ASSERT_GE(rows.size(), (*h + 2u) * stride);
        Bytes expected = expected_buffer(glyphs[k - 1], step.row_length, stride);
        // Cuts off the filled row that expected_buffer adds at the end, because here no such row
        // was prepared.
        expected.resize((*h + 2u) * stride);
        EXPECT_EQ(Bytes(rows.begin(), rows.begin() + static_cast<long>(expected.size())), expected);
    }
    // Five bytes pass the widest allowed: no glyph, and the stride stays.
    EXPECT_FALSE(lscore::decode_glyph_widening(loaded.image, 4, rows, stride, 1, 4));
    EXPECT_EQ(stride, 4u);
}

} // namespace

namespace {

// The marks of record 1 of a letterset holding `record`, decoded by decode_glyph_widening.
std::vector<lscore::RowKnown> marks_of(const Bytes& record, Bytes& rows) {
    const Bytes file = lstest::make_letterset(LettersetForm::kws, {{10, 9, 1, 0x01}, record});
    const lscore::LoadResult loaded =
        lscore::parse_letterset(file, lscore::AcceptedForms::kws_and_kws_short);
    EXPECT_EQ(loaded.status, lscore::LoadStatus::loaded);
    std::vector<lscore::RowKnown> known(3, lscore::RowKnown::same_as_above); // stale marks
    std::size_t stride = 1;
    const std::optional<std::uint8_t> h = lscore::decode_glyph_widening(
        loaded.image, 1, rows, stride, 1, lscore::MAX_ROW_BYTES, &known);
    // An EXPECT and not an ASSERT, since an ASSERT can only stand in a function that returns
    // nothing. A refused record therefore goes on to the next line, where the height counts as 0
    // and no marks come back.
    EXPECT_TRUE(h);
    known.resize(h.value_or(0));
    return known;
}

TEST(GlyphDecode, MarksTheRowsCodedAsCopiesOfTheRowAbove) {
    constexpr auto U = lscore::RowKnown::unknown;
    constexpr auto S = lscore::RowKnown::same_as_above;
    struct Case {
        const char* what;
        Bytes record;
        std::vector<lscore::RowKnown> marks;
    };
    // In the first record row 0 is a literal, 00 02 copies it to rows 1 and 2, FF 02 in row 3
    // names the row just above and is marked too, and row 4 is a literal again. The marks come
    // from the codes alone: a literal or a second leading blank row that happens to equal the row
    // above stays unknown.
    const Case cases[] = {
        {"repeats and the row just above", {5, 0, 1, 0x80, 0, 2, 255, 2, 2, 1, 2}, {U, S, S, S, U}},
        {"an earlier row that is not the one above",
         {4, 0, 1, 0x80, 1, 0x40, 255, 0, 1, 0x40},
         {U, U, U, U}},
        {"a repeat with no row above", {3, 0, 0, 2, 1, 0x80}, {U, U, U}},
        {"a repeat of a leading blank row", {4, 2, 0, 1, 1, 0x80}, {U, U, S, U}},
        {"a literal equal to the row above is not known", {2, 0, 1, 0x80, 1, 0x80}, {U, U}},
        {"a repeat cut at the last row, a widening decode", {3, 0, 3, 1, 2, 3, 0, 9}, {U, S, S}},
        {"codes ended early by a repeat of no rows", {4, 0, 1, 0x80, 0, 1, 0, 0}, {U, S, U, U}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes rows;
        EXPECT_EQ(marks_of(c.record, rows), c.marks);
    }
}

// Rows marked as copies take the codes of the row above: the record is the one that coding
// every row gives, on both scan paths, with the code buffer emptied between a row and its copy.
TEST(GlyphEncode, KwvTakesTheCodesOfRowsKnownToBeCopies) {
    on_both_scan_paths([&] {
        std::mt19937 rng(2026);
        for (int i = 0; i < 400; ++i) {
            const std::size_t row_length = i % 4 == 0 ? lscore::MAX_ROW_BYTES : 1 + rng() % 41;
            const std::size_t h = i % 10 == 0 ? 255 : rng() % 60;
            Bytes rows = random_glyph(rng, h, row_length);
            // Row 0 keeps this value, as it has no row above to be a copy of.
            std::vector<lscore::RowKnown> known(h, lscore::RowKnown::unknown);
            for (std::size_t r = 1; r < h; ++r) {
                if (rng() % 3 == 0)
                    std::copy_n(rows.begin() + static_cast<long>((r - 1) * row_length), row_length,
                                rows.begin() + static_cast<long>(r * row_length));
                // Not every copy is known, as in a decoded record.
                const bool same =
                    std::equal(rows.begin() + static_cast<long>(r * row_length),
                               rows.begin() + static_cast<long>((r + 1) * row_length),
                               rows.begin() + static_cast<long>((r - 1) * row_length));
                // A mark is set just where the rows were compared and found equal, because the
                // encoder may take it at its word. One copy in four stays unmarked and has to give
                // the same codes by being coded itself.
                if (same && rng() % 4 != 0)
                    known[r] = lscore::RowKnown::same_as_above;
            }
            Bytes with_marks;
            lscore::encode_glyph_kwv(rows, static_cast<std::uint8_t>(h), row_length, with_marks,
                                     known);
            ASSERT_EQ(with_marks, encode_kwv(rows, h, row_length))
                << "glyph " << i << render(rows, row_length);
        }
        // Rows of the longest codes, all one: the buffer of codes is emptied every few rows.
        Bytes rows(40 * lscore::MAX_ROW_BYTES);
        // In a row of 127 bytes, 64 are 55 and cost three bytes each and 63 cost one, which makes
        // 255 bytes of codes for a row.
        for (std::size_t j = 0; j < rows.size(); ++j)
            rows[j] = j % lscore::MAX_ROW_BYTES % 2 == 0 ? 0x55 : 0x01;
        // Row 0 is marked as well, though no row lies above it; the encoder must code it all the
        // same.
        const std::vector<lscore::RowKnown> known(40, lscore::RowKnown::same_as_above);
        Bytes with_marks;
        lscore::encode_glyph_kwv(rows, 40, lscore::MAX_ROW_BYTES, with_marks, known);
        EXPECT_EQ(with_marks, encode_kwv(rows, 40, lscore::MAX_ROW_BYTES));
    });
}

// What the decoder marks, the "KWV" encoder may take as it is: on records written by the
// encoder, the marked rows equal the row above, and the records agree.
TEST(GlyphCodec, DecodedMarksGiveTheSameKwvRecord) {
    std::mt19937 rng(77);
    for (int i = 0; i < 300; ++i) {
        const std::size_t row_length = 1 + rng() % 40;
        // At least one row, so that the row count can be compared and the stride worked out below.
        const std::size_t h = 1 + rng() % 64;
        const Bytes glyph_rows = random_glyph(rng, h, row_length);
        Bytes rows;
        const std::vector<lscore::RowKnown> known =
            marks_of(encode(glyph_rows, h, row_length), rows);
        ASSERT_EQ(known.size(), h);
        // marks_of does not hand back the stride, so it is worked out from the buffer, which for a
        // single glyph decoded into an empty buffer holds the h rows and the two blank ones below.
        const std::size_t stride = rows.size() / (h + 2);
        for (std::size_t r = 1; r < h; ++r) {
            // Checked before encoding, since a false mark would make the encoder repeat the wrong
            // codes. Copies that are not marked are no error here.
            if (known[r] == lscore::RowKnown::same_as_above) {
                ASSERT_TRUE(std::equal(rows.begin() + static_cast<long>(r * stride),
                                       rows.begin() + static_cast<long>((r + 1) * stride),
                                       rows.begin() + static_cast<long>((r - 1) * stride)))
                    << "glyph " << i << ", row " << r;
            }
        }
        // The stride serves as the row length from here on and includes the blank bytes after each
        // row. Both calls get the same widened rows, so the marks are the one thing in which they
        // differ.
        const std::span<const std::uint8_t> decoded = std::span(rows).first(h * stride);
        Bytes with_marks;
        Bytes without;
        lscore::encode_glyph_kwv(decoded, static_cast<std::uint8_t>(h), stride, with_marks, known);
        lscore::encode_glyph_kwv(decoded, static_cast<std::uint8_t>(h), stride, without);
        ASSERT_EQ(with_marks, without) << "glyph " << i;
    }
}

} // namespace
