// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/format/old_style.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/new_style_from_old.hpp"
#include "lscore/format/spacing_record.hpp"
#include "lscore/host/host_file.hpp"

#include "temp_dir.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using lscore::OldStyleInfo;
using lscore::SCRAMBLE_KEY;

// Checks the old-style letterset format, from its run packing up to its conversion into the new
// style. An image is a header, a packed bitmap and a plain width table, all scrambled by file
// position; the reader undoes this and hands back info, widths and bitmap. The helpers put plain
// bytes together by hand, so that many expected results do not come from the code under test, and
// the packer is also compared with a slow byte-by-byte version on pseudo-random bitmaps.
Bytes repeated(std::size_t n, std::uint8_t v) {
    return Bytes(n, v);
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Passes the span on as it is, so a test can give the first part of a buffer and see whether the
// packer looks beyond it.
Bytes pack(std::span<const std::uint8_t> bitmap) {
    Bytes out;
    lscore::pack_old_style_bitmap(bitmap, out);
    return out;
}

// Works on its own copy. XOR with the same key undoes itself, so this both scrambles hand-made
// bytes for the reader and lays open an image the writer made.
Bytes scrambled(Bytes plain) {
    lscore::scramble(plain);
    return plain;
}

// A plain header as the file holds it: cell_bytes, cell_width, band_count, char_count,
// reserved, char_spacing, dot_height_rest.
Bytes plain_header(std::uint16_t cell_bytes, std::uint8_t cell_width, std::uint8_t band_count,
                   std::uint8_t char_count, std::uint8_t spacing = 2, std::uint8_t rest = 5) {
    // The cell size goes low byte first: 40000 (0x9C40) becomes 0x40, 0x9C. It is given apart from
    // width and bands so that a test can make the three disagree.
    return {static_cast<std::uint8_t>(cell_bytes),
            static_cast<std::uint8_t>(cell_bytes >> 8),
            cell_width,
            band_count,
            char_count,
            1,
            spacing,
            rest};
}

// Bytes that never form a run and never hold the escape byte.
Bytes literals(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Values go from 1 to 250 and start again, so 0 never occurs. 0x55 is 85; putting 86 in
        // its place gives 84, 86, 86, 87, two equal bytes and so one short of a run.
        auto v = static_cast<std::uint8_t>(i % 250 + 1);
        b[i] = v == 0x55 ? 0x56 : v;
    }
    return b;
}

struct Read {
    lscore::OldStyleStatus status = lscore::OldStyleStatus::refused;
    OldStyleInfo info;
    Bytes widths;
    Bytes bitmap;
};

Read read(std::span<const std::uint8_t> file) {
    Read r;
    r.status = lscore::read_old_style(file, r.info, r.widths, r.bitmap);
    return r;
}

TEST(OldStylePacking, ExactCodes) {
    struct Case {
        const char* what;
        Bytes bitmap;
        Bytes packed;
    };
    // A code is the escape byte, a count up to 255 and the value. 300 zeros become 255 and 45
    // (0x2D); after 256 or 257 the one or two left over stay plain, and 258 leave three, enough
    // for a second code. An escape byte left over still needs a code of its own.
    const Case cases[] = {
        {"mixed", {0, 0, 0, 0, 0, 0x55, 0x18, 0x18}, {0x55, 5, 0, 0x55, 1, 0x55, 0x18, 0x18}},
        {"300 zeros", repeated(300, 0), {0x55, 0xFF, 0, 0x55, 0x2D, 0}},
        {"256 zeros", repeated(256, 0), {0x55, 0xFF, 0, 0}},
        {"257 zeros", repeated(257, 0), {0x55, 0xFF, 0, 0, 0}},
        {"258 zeros", repeated(258, 0), {0x55, 0xFF, 0, 0x55, 3, 0}},
        {"two escapes", repeated(2, 0x55), {0x55, 2, 0x55}},
        {"300 escapes", repeated(300, 0x55), {0x55, 0xFF, 0x55, 0x55, 0x2D, 0x55}},
        {"256 escapes", repeated(256, 0x55), {0x55, 0xFF, 0x55, 0x55, 1, 0x55}},
        {"three equal", {7, 7, 7, 8}, {0x55, 3, 7, 8}},
        {"a run ending inside a word",
         {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 9},
         {0x55, 12, 7, 0x55, 9, 8, 9}},
        {"escape at the end", {1, 0x55}, {1, 0x55, 1, 0x55}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pack(c.bitmap), c.packed) << c.what;
}

// The packing as the format states it, a byte at a time: a run at the escape byte or at
// three equal bytes, of at most 255, else the byte itself.
Bytes pack_byte_by_byte(const Bytes& bitmap) {
    Bytes out;
    for (std::size_t i = 0; i < bitmap.size();) {
        const std::uint8_t v = bitmap[i];
        std::size_t n = 1;
        while (n < 255 && i + n < bitmap.size() && bitmap[i + n] == v)
            ++n;
        // A code takes three bytes, so it costs nothing from three equal bytes on and would
        // lengthen a pair. The escape byte is coded even when alone, since a plain 0x55 would be
        // read as the start of a code.
        if (v == lscore::OLD_STYLE_ESCAPE || n >= 3) {
            out.insert(out.end(), {lscore::OLD_STYLE_ESCAPE, static_cast<std::uint8_t>(n), v});
            i += n;
        } else {
            out.push_back(v);
            ++i;
        }
    }
    return out;
}

// Bitmaps of short and long runs, escape bytes and plain bytes, cut at every length around a
// word, so that the word scan meets every place a run can start and the end of the bitmap.
TEST(OldStylePacking, SameAsByteByByteOnMixedBitmaps) {
    // The fixed seed gives the same bitmaps in each run, so a failing round can be repeated. The
    // upper 16 bits are used because the low bits of such a generator repeat after a few steps.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245 + 12345;
        return state >> 16;
    };
    for (int round = 0; round < 300; ++round) {
        Bytes bitmap;
        while (bitmap.size() < 700) {
            const std::uint32_t kind = next() % 6;
            // Kinds 0 and 1 give single bytes, 2 and 3 give 1 to 4, around the threshold of three,
            // and 4 and 5 give up to 300, past the 255 one code can count.
            const std::size_t n = kind < 2 ? 1 : kind < 4 ? next() % 4 + 1 : next() % 300 + 1;
            const std::uint8_t values[] = {0, 0xFF, lscore::OLD_STYLE_ESCAPE, 0x18,
                                           static_cast<std::uint8_t>(next())};
            bitmap.insert(bitmap.end(), n, values[next() % 5]);
        }
        const std::size_t cut = next() % bitmap.size();
        for (std::size_t length : {cut, cut + 1, cut + 7, cut + 9, cut + 10, bitmap.size()}) {
            const Bytes part(bitmap.begin(),
                             bitmap.begin() + static_cast<long>(std::min(length, bitmap.size())));
            ASSERT_EQ(pack(part), pack_byte_by_byte(part)) << "round " << round;
        }
    }
}

TEST(OldStylePacking, RunsStopAtTheLastBitmapByte) {
    // The buffer goes on with the same value; only the bitmap part may be packed.
    const Bytes zeros = repeated(8, 0);
    EXPECT_EQ(pack(std::span(zeros).first(5)), (Bytes{0x55, 5, 0}));
    const Bytes long_zeros = repeated(40, 0);
    // 21 bytes are two words of eight and five bytes more, so the scan has to stop inside a word
    // whose other bytes hold the same value.
    EXPECT_EQ(pack(std::span(long_zeros).first(21)), (Bytes{0x55, 21, 0}));
    const Bytes pair = {0x18, 0x18, 0x18};
    EXPECT_EQ(pack(std::span(pair).first(2)), (Bytes{0x18, 0x18}));
    const Bytes escapes = repeated(4, 0x55);
    EXPECT_EQ(pack(std::span(escapes).first(2)), (Bytes{0x55, 2, 0x55}));
    EXPECT_EQ(zeros, repeated(8, 0));
}

TEST(OldStyleImage, ScrambleFollowsTheFilePosition) {
    OldStyleInfo info{3, 2, 9, 4, 2}; // 6-byte cells, 12 bitmap bytes
    Bytes bitmap = literals(12);
    Bytes widths = {3, 1};
    Bytes image = lscore::build_old_style_image(info, widths, bitmap);
    Bytes plain = concat({plain_header(6, 3, 2, 2, 9, 4), bitmap, widths});
    ASSERT_EQ(image.size(), plain.size());
    for (std::size_t i = 0; i < lscore::OLD_STYLE_HEADER_SIZE; ++i)
        EXPECT_EQ(image[i], plain[i] ^ SCRAMBLE_KEY[i]) << "header byte " << i;
    // Byte 14 meets the first key byte again: the key runs on from the header into the bitmap and
    // does not start over where the bitmap begins.
    EXPECT_EQ(image[14], plain[14] ^ SCRAMBLE_KEY[0]);
    EXPECT_EQ(scrambled(image), plain);
    for (std::uint8_t k : SCRAMBLE_KEY)
        EXPECT_NE(k, 0);
}

TEST(OldStyleImage, RoundTripKeepsEverything) {
    struct Shape {
        OldStyleInfo info;
        Bytes bitmap;
    };
    Bytes runs = concat({repeated(40, 0),
                         repeated(3, 0x55),
                         literals(9),
                         repeated(300, 0xFF),
                         {0x55},
                         repeated(7, 0x80),
                         literals(1)});
    // The pieces come to 361 bytes and the shape needs 6 x 2 x 30 = 360, so the last literal drops
    // off.
    runs.resize(6 * 2 * 30, 0x01);
    // These shapes sit at the edges of the header's fields: a 16 x 16 cell has 256 bytes, so the
    // low byte of its size is 0, and counts of 200 and 255 would turn negative as signed bytes.
    const Shape shapes[] = {
        {{6, 2, 1, 8, 30}, runs},
        {{5, 1, 0, 0, 0}, {}},                        // no character
        {{4, 3, 250, 3, 200}, literals(4 * 3 * 200)}, // more than 128 characters
        {{16, 16, 7, 8, 1}, repeated(256, 0x55)},
        {{1, 1, 0, 1, 255}, repeated(255, 0)},
    };
    for (const Shape& s : shapes) {
        Bytes widths(s.info.char_count);
        for (std::size_t i = 0; i < widths.size(); ++i)
            widths[i] = static_cast<std::uint8_t>(i * 7);
        Read r = read(lscore::build_old_style_image(s.info, widths, s.bitmap));
        ASSERT_EQ(r.status, lscore::OldStyleStatus::read) << int(s.info.char_count);
        EXPECT_EQ(r.info.cell_width, s.info.cell_width);
        EXPECT_EQ(r.info.band_count, s.info.band_count);
        EXPECT_EQ(r.info.char_spacing, s.info.char_spacing);
        EXPECT_EQ(r.info.dot_height_rest, s.info.dot_height_rest);
        EXPECT_EQ(r.info.char_count, s.info.char_count);
        EXPECT_EQ(r.widths, widths);
        EXPECT_EQ(r.bitmap, s.bitmap);
    }
}

TEST(OldStyleImage, GrowsPastTheOldBufferRatherThanRefusing) {
    // Lone escape bytes take three bytes each.
    OldStyleInfo info{128, 1, 0, 8, 255};
    Bytes bitmap(128 * 255);
    for (std::size_t i = 0; i < bitmap.size(); i += 2)
        bitmap[i] = 0x55;
    Bytes widths(255, 1);
    // Each pair 0x55, 0 packs into four bytes, so the 32640 bytes of bitmap become 65280 and the
    // image 65543. The reader takes at most 32767, so the bytes are unscrambled and looked at
    // directly.
    Bytes plain = scrambled(lscore::build_old_style_image(info, widths, bitmap));
    ASSERT_EQ(plain.size(), 8 + 2 * bitmap.size() + 255);
    EXPECT_EQ((Bytes(plain.begin() + 8, plain.begin() + 16)),
              (Bytes{0x55, 1, 0x55, 0, 0x55, 1, 0x55, 0}));
    EXPECT_EQ(plain.back(), 1);
}

TEST(OldStyleImage, ShortInputsAreWrittenAsZeros) {
    OldStyleInfo info{2, 1, 0, 8, 3};
    // Three characters of two bytes need 6 bitmap bytes and 3 widths, but 3 and 1 are given. The
    // header's counts decide how much is written, so the image is whole and can be read back.
    Read r = read(lscore::build_old_style_image(info, Bytes{5}, Bytes{0x80, 0x40, 0x20}));
    ASSERT_EQ(r.status, lscore::OldStyleStatus::read);
    EXPECT_EQ(r.bitmap, (Bytes{0x80, 0x40, 0x20, 0, 0, 0}));
    EXPECT_EQ(r.widths, (Bytes{5, 0, 0}));
}

// The old-style writer of the DOS programs: the whole image in one write, 0 when the file
// took all of it, -1 otherwise.
std::int16_t write_old_style(lscore::ReplacementFile& file, const OldStyleInfo& info,
                             std::span<const std::uint8_t> width_table,
                             std::span<const std::uint8_t> bitmap) {
    return file.write(lscore::build_old_style_image(info, width_table, bitmap)) ? 0 : -1;
}

TEST(OldStyleWrite, OneImageOrMinusOne) {
    lstest::TempDir dir;
    OldStyleInfo info{3, 2, 9, 4, 2};
    Bytes bitmap = repeated(12, 0x55), widths = {3, 1};
    std::optional<lscore::ReplacementFile> file =
        lscore::create_replacement_file(dir.file("old.kv"));
    ASSERT_TRUE(file);
    EXPECT_EQ(write_old_style(*file, info, widths, bitmap), 0);
    ASSERT_EQ(file->commit(), lscore::CommitStatus::done);
    EXPECT_EQ(lstest::read_file(dir.file("old.kv")),
              lscore::build_old_style_image(info, widths, bitmap));
    EXPECT_EQ(bitmap, repeated(12, 0x55));

    lscore::ReplacementFile closed;
    EXPECT_EQ(write_old_style(closed, info, widths, bitmap), -1);
}

TEST(OldStyleRead, RefusesWhatIsNotOneWholeLetterset) {
    const Bytes good = lscore::build_old_style_image({3, 2, 0, 8, 2}, Bytes{1, 2}, literals(12));
    // Headers alone, with no character: only the header check can refuse them.
    auto header_only = [](std::uint16_t cell_bytes, std::uint8_t width, std::uint8_t bands) {
        return scrambled(plain_header(cell_bytes, width, bands, 0));
    };
    auto first = [](const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + n); };
    // The cell needs four bitmap bytes, but the data ends after the escape byte and the count,
    // before the value to repeat.
    Bytes ends_in_run_code = scrambled(concat({plain_header(4, 4, 1, 1), {0x55, 4}}));

    // 32776 bytes of literals and widths.
    Bytes too_long = lscore::build_old_style_image({255, 1, 0, 8, 128}, {}, literals(255 * 128));
    // 201 cells of 200 bytes make 40200 zeros, which pack into 158 codes. The file is only 683
    // bytes long, so it is the unpacked size that gets it refused.
    Bytes huge_bitmap = lscore::build_old_style_image({200, 1, 0, 8, 201}, {}, {});
    std::string text = "This file holds text, line after line.\r\nNothing else.\r\n";

    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"cell_bytes 0", header_only(0, 0, 2)},
        {"cell_bytes 32768", header_only(32768, 128, 2)},
        {"cell_bytes with the top bit, matching 200 x 200", header_only(40000, 200, 200)},
        {"cell_bytes not width x bands", header_only(7, 3, 2)},
        {"shorter than the header", first(good, 7)},
        {"empty", {}},
        {"cut short in the bitmap", first(good, good.size() - 3)},
        {"cut short in a run code", ends_in_run_code},
        {"cut short in the width table", first(good, good.size() - 1)},
        {"more than 32767 bytes", too_long},
        {"bitmap larger than 40000 bytes", huge_bitmap},
        {"text", Bytes(text.begin(), text.end())},
    };
    ASSERT_EQ(read(good).status, lscore::OldStyleStatus::read);
    ASSERT_EQ(read(header_only(6, 3, 2)).status, lscore::OldStyleStatus::read);
    // Bytes after the width table, such as an end-of-file mark, are not read.
    Bytes marked = concat({good, {0x1A}});
    EXPECT_EQ(read(marked).status, lscore::OldStyleStatus::read);
    EXPECT_EQ(read(marked).widths, read(good).widths);
    EXPECT_EQ(read(marked).bitmap, read(good).bitmap);
    ASSERT_GT(too_long.size(), lscore::OLD_STYLE_MAX_FILE);
    for (const Case& c : cases) {
        // Marker values: a refused read must leave the caller's info, widths and bitmap as they
        // were, so the reader may hand over results only once the whole file has proved good.
        OldStyleInfo info{9, 9, 9, 9, 9};
        Bytes widths = {7}, bitmap = {7};
        EXPECT_EQ(lscore::read_old_style(c.file, info, widths, bitmap),
                  lscore::OldStyleStatus::refused)
            << c.what;
        EXPECT_EQ(info.cell_width, 9) << c.what;
        EXPECT_EQ(widths, Bytes{7}) << c.what;
        EXPECT_EQ(bitmap, Bytes{7}) << c.what;
    }
}

TEST(OldStyleRead, LimitsAreInclusive) {
    // A run of 12 saves 9 bytes of 32776: exactly the longest file that is read.
    Bytes bitmap = literals(255 * 128);
    std::fill_n(bitmap.begin(), 12, 0);
    Bytes longest = lscore::build_old_style_image({255, 1, 0, 8, 128}, {}, bitmap);
    ASSERT_EQ(longest.size(), lscore::OLD_STYLE_MAX_FILE);
    EXPECT_EQ(read(longest).bitmap, bitmap);
    // Puts back the value literals() had there. The run shrinks from 12 to 11 and saves 8 bytes
    // instead of 9, which makes the file 32768 bytes long.
    bitmap[11] = 12;
    Bytes one_more = lscore::build_old_style_image({255, 1, 0, 8, 128}, {}, bitmap);
    ASSERT_EQ(one_more.size(), lscore::OLD_STYLE_MAX_FILE + 1);
    EXPECT_EQ(read(one_more).status, lscore::OldStyleStatus::refused);

    Read largest = read(lscore::build_old_style_image({200, 1, 0, 8, 200}, {}, {}));
    EXPECT_EQ(largest.status, lscore::OldStyleStatus::read);
    EXPECT_EQ(largest.bitmap.size(), lscore::OLD_STYLE_MAX_BITMAP);
}

TEST(OldStyleRead, UnpacksRunsToTheExactLength) {
    struct Case {
        const char* what;
        Bytes plain;
        Bytes bitmap;
        Bytes widths;
    };
    // Unpacking stops when char_count times cell_bytes bytes are filled: the rest of a run is
    // dropped and the widths begin right after its code. The width table is not packed, so 0x55
    // there is just a width. The reader takes a count of 0 as 256, although the packer stops at
    // 255.
    const Case cases[] = {
        {"run only partly needed",
         concat({plain_header(2, 2, 1, 2), {0x55, 6, 0xAA, 3, 4}}),
         repeated(4, 0xAA),
         {3, 4}},
        {"count 0 is 256",
         concat({plain_header(256, 16, 16, 1), {0x55, 0, 7, 9}}),
         repeated(256, 7),
         {9}},
        {"count 0 only partly needed",
         concat({plain_header(4, 4, 1, 1), {0x55, 0, 9, 0x55}}),
         repeated(4, 9),
         {0x55}},
        {"byte 5 ignored", {1, 0, 1, 1, 1, 0xEE, 0, 0, 0x80, 1}, {0x80}, {1}},
        {"no character", plain_header(5, 5, 1, 0), {}, {}},
    };
    for (const Case& c : cases) {
        Read r = read(scrambled(c.plain));
        ASSERT_EQ(r.status, lscore::OldStyleStatus::read) << c.what;
        EXPECT_EQ(r.bitmap, c.bitmap) << c.what;
        EXPECT_EQ(r.widths, c.widths) << c.what;
    }
}

TEST(OldStyleAsNewStyle, CellsBecomeGlyphRowsDownToTheirLowestDot) {
    // Two bands of three columns: cell 0 has dots at the top of columns 0 and 1 and at the
    // bottom of column 2 of the lower band; cell 1 is blank.
    const OldStyleInfo info{3, 2, 5, 2, 2};
    // Each byte is one column of a band, with its top bit as the top dot: 0x80 in column 0 is row
    // 0, 0x40 in column 1 is row 1, and 0x01 in column 2 of the second band is row 8 + 7 = 15.
    const Bytes bitmap = {0x80, 0x40, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0};
    const Bytes file = lscore::build_old_style_image(info, Bytes{3, 0}, bitmap);

    Bytes rows(16, 0);
    lscore::old_style_cell_to_rows(info, bitmap, 0, rows, 1);
    Bytes expected(16, 0);
    expected[0] = 0x80;
    expected[1] = 0x40;
    expected[15] = 0x20; // band 1, its lowest dot, column 2
    EXPECT_EQ(rows, expected);

    const std::optional<lscore::LettersetImage> image = lscore::new_style_from_old(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->form, lscore::LettersetForm::kws_short);
    // The spacing record comes first, so character 0 is record 1 and the blank character 1 is
    // record 2.
    ASSERT_EQ(lscore::record_count(*image), 3);
    const lscore::SpacingValues values = lscore::read_spacing_record(*image);
    EXPECT_EQ(values.spacing, 5);
    EXPECT_EQ(values.dot_height, 10); // 8 for the upper band, 2 of the lower
    Bytes decoded(18, 0);
    EXPECT_EQ(lscore::decode_glyph(*image, 1, decoded, 1), 16);
    decoded.resize(16);
    EXPECT_EQ(decoded, expected);
    EXPECT_EQ(lscore::record_rows(*image, 2), 0); // a blank cell has no rows

    // Without its last byte the width table is one short, so the old-style data is refused and no
    // image is made.
    EXPECT_FALSE(lscore::new_style_from_old(Bytes(file.begin(), file.end() - 1)));
}

} // namespace
