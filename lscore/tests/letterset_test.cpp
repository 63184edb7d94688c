// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/format/letterset.hpp"
#include "lscore/format/old_style.hpp"
#include "lscore/run/failure.hpp"
#include "lscore/work/format_fault_text.hpp"
#include "lscore/run/letterset_loading.hpp"

#include "captured_output.hpp"
#include "letterset_builder.hpp"
#include "temp_dir.hpp"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

using lscore::LettersetForm;
using lscore::LoadStatus;
using lstest::Bytes;

// Checks how new-style letterset files are parsed, loaded from disk and given their headers. The
// parsing tests put a file together from small records, damage or lengthen it, and pass it to
// parse_letterset directly or through a temporary folder to load_letterset; they then compare the
// status, the fault and where the records ended up. The header tests work on bare lists of record
// starts counted from the body, to which the header's size is still to be added. The shared
// records are constant, so no test depends on another.
const Bytes spacing7 = {10, 9, 1, 0x01};
// Six bytes after the four of spacing7: in a file of spacing7, glyph_a, glyph_a the records start
// at body offsets 0, 4 and 10, and the body is 16 bytes long.
const Bytes glyph_a = {3, 0, 1, 0x80, 0, 2};

TEST(Letterset, LoadsEveryFormWithItsOffsets) {
    for (LettersetForm form : {LettersetForm::kws, LettersetForm::kws_short, LettersetForm::kwv}) {
        Bytes file = lstest::make_letterset(form, {spacing7, glyph_a, glyph_a});
        lscore::LoadResult r =
            lscore::parse_letterset(file, lscore::AcceptedForms::every_form_and_style);
        ASSERT_EQ(r.status, LoadStatus::loaded);
        EXPECT_EQ(r.image.form, form);
        std::uint32_t h = static_cast<std::uint32_t>(lscore::header_size(form));
        EXPECT_EQ(r.image.header.size(), h);
        EXPECT_EQ(r.image.body.size(), file.size() - h);
        EXPECT_EQ(lscore::record_count(r.image), 3);
        // record_offset counts from the start of the file and record_data from the start of the
        // body: record 1 is at h + 4, while record 2 is at 4 + 6 = 10 whatever the header's size.
        EXPECT_EQ(lscore::record_offset(r.image, 1), h + 4);
        EXPECT_EQ(lscore::record_data(r.image, 2), 10u);
    }
}

// An unknown magic is a format error for a caller that takes only the two KWS forms. One that
// takes every style gets not_new_style instead, together with the bytes, ready for another reader.
TEST(Letterset, KwvAndOtherMagicsOnlyWithTheFlag) {
    Bytes kwv = lstest::make_letterset(LettersetForm::kwv, {spacing7, glyph_a});
    EXPECT_EQ(lscore::parse_letterset(kwv, lscore::AcceptedForms::kws_and_kws_short).status,
              LoadStatus::incorrect_format);
    Bytes other(40, 'x');
    lscore::LoadResult r =
        lscore::parse_letterset(other, lscore::AcceptedForms::every_form_and_style);
    EXPECT_EQ(r.status, LoadStatus::not_new_style);
    EXPECT_EQ(r.other_style_bytes, other);
    EXPECT_EQ(lscore::parse_letterset(other, lscore::AcceptedForms::kws_and_kws_short).status,
              LoadStatus::incorrect_format);
    // Case matters: "kWS" is no magic.
    Bytes kws = lstest::make_letterset(LettersetForm::kws, {spacing7, glyph_a});
    kws[0] = 'k';
    EXPECT_EQ(lscore::parse_letterset(kws, lscore::AcceptedForms::every_form_and_style).status,
              LoadStatus::not_new_style);
    EXPECT_EQ(lscore::parse_letterset(kws, lscore::AcceptedForms::kws_and_kws_short).status,
              LoadStatus::incorrect_format);
}

TEST(Letterset, BytesInMemoryAreNamedByTheirFirstBytes) {
    const std::string text = "Hello, world\n";
    lscore::LoadResult r = lscore::parse_letterset(Bytes(text.begin(), text.end()),
                                                   lscore::AcceptedForms::kws_and_kws_short);
    ASSERT_EQ(r.fault, lscore::FormatFault::unknown_magic);
    EXPECT_EQ(lscore::describe_format_fault(r, "lsresize"), "not a letterset: starts with 'Hell'");
}

TEST(Letterset, RejectsWhatCannotBeWorkedOnSafely) {
    // Each call starts from a fresh, valid file of 420 bytes, 404 of header and 16 of records, so
    // a refusal comes from the one change made to it.
    auto kws = [](auto&& change) {
        Bytes file = lstest::make_letterset(LettersetForm::kws, {spacing7, glyph_a, glyph_a});
        change(file);
        return lscore::parse_letterset(file, lscore::AcceptedForms::every_form_and_style).status;
    };
    EXPECT_EQ(kws([](Bytes& f) { f.resize(7); }), LoadStatus::incorrect_format);
    EXPECT_EQ(kws([](Bytes& f) { f.clear(); }), LoadStatus::incorrect_format);
    EXPECT_EQ(kws([](Bytes& f) { f.resize(300); }), LoadStatus::incorrect_format);
    // Byte 3 is the record count. A count of 1 leaves the first record with no glyph after it, and
    // 101 is one more than the (404 - 4) / 4 = 100 entries the table has room for.
    EXPECT_EQ(kws([](Bytes& f) { f[3] = 1; }), LoadStatus::incorrect_format);
    EXPECT_EQ(kws([](Bytes& f) { f[3] = 0; }), LoadStatus::incorrect_format);
    EXPECT_EQ(kws([](Bytes& f) { f[3] = 101; }), LoadStatus::incorrect_format);
    EXPECT_EQ(kws([](Bytes& f) { f[4] = 0; }), LoadStatus::incorrect_format);     // entry 0
    // Entries are file offsets of four bytes from byte 4 on, low byte first. Entry 1 is 408
    // (0x198) and entry 2 is 414 (0x19E); with the low byte copied both are 408, which leaves
    // record 1 without a byte.
    EXPECT_EQ(kws([](Bytes& f) { f[12] = f[8]; }), LoadStatus::incorrect_format); // not rising
    EXPECT_EQ(kws([](Bytes& f) { f[13] = 0x10; }), LoadStatus::incorrect_format); // past the end
    Bytes s = lstest::make_letterset(LettersetForm::kws_short, {spacing7, glyph_a});
    s.resize(150);
    EXPECT_EQ(lscore::parse_letterset(s, lscore::AcceptedForms::every_form_and_style).status,
              LoadStatus::incorrect_format);
}

TEST(Letterset, ShortBodyStillLoads) {
    Bytes file = lstest::make_letterset(LettersetForm::kws, {spacing7, glyph_a, glyph_a});
    file.resize(file.size() - 3); // the last record cut short
    lscore::LoadResult r = lscore::parse_letterset(file, lscore::AcceptedForms::kws_and_kws_short);
    ASSERT_EQ(r.status, LoadStatus::loaded);
    // The file shrinks from 420 to 417 bytes while record 2 still starts at 414, so three of its
    // six bytes are left. Code that reads a loaded record must therefore expect fewer bytes than
    // its rows call for.
    EXPECT_EQ(lscore::record_bytes(r.image, 2).size(), 3u);
}

TEST(Letterset, LoadFromDiskSaysWhatWentWrongAndPrintsNothing) {
    lstest::TempDir dir;
    testing::internal::CaptureStdout();
    lscore::LettersetFile missing =
        lscore::load_letterset(dir.file("missing.kv"), lscore::AcceptedForms::every_form_and_style);
    EXPECT_EQ(missing.parsed.status, LoadStatus::cannot_open);
#ifdef _WIN32
    EXPECT_EQ(missing.error.code, 2); // ERROR_FILE_NOT_FOUND
#else
    EXPECT_EQ(missing.error.code, ENOENT);
#endif
    // On POSIX a folder can be opened for reading and only the read fails, with EISDIR; it has to
    // count as cannot_open all the same.
    lscore::LettersetFile folder =
        lscore::load_letterset(dir.path, lscore::AcceptedForms::every_form_and_style);
    EXPECT_EQ(folder.parsed.status, LoadStatus::cannot_open);
#ifdef _WIN32
    EXPECT_EQ(folder.error.code, 336); // ERROR_DIRECTORY_NOT_SUPPORTED
#else
    EXPECT_EQ(folder.error.code, EISDIR);
#endif
    lstest::write_file(dir.file("short.kv"), {'K', 'W', 'S'});
    lscore::LettersetFile short_file =
        lscore::load_letterset(dir.file("short.kv"), lscore::AcceptedForms::every_form_and_style);
    EXPECT_EQ(short_file.parsed.status, LoadStatus::incorrect_format);
    EXPECT_EQ(short_file.parsed.fault, lscore::FormatFault::too_short);
    EXPECT_EQ(lstest::captured_stdout(), "");

    // A body over 64 KiB is held whole and reached through 32-bit offsets.
    Bytes big(70000, 0x11);
    big[0] = 1;
    big[1] = 1;
    Bytes file = lstest::make_letterset(LettersetForm::kws, {spacing7, big, glyph_a});
    lstest::write_file(dir.file("big.kv"), file);
    lscore::LoadResult r =
        lscore::load_letterset(dir.file("big.kv"), lscore::AcceptedForms::kws_and_kws_short).parsed;
    ASSERT_EQ(r.status, LoadStatus::loaded);
    EXPECT_EQ(r.image.body.size(), file.size() - 404);
    // glyph_a starts at 404 + 4 + 70000 = 70408. Cut to 16 bits that would be 4872, in the middle
    // of big, and the byte found there would be 0x11 instead of 3.
    EXPECT_EQ(lscore::record_bytes(r.image, 2)[0], 3);
}

TEST(Letterset, OtherStyleIsReadOnlyFarEnoughToJudgeIt) {
    lstest::TempDir dir;
    Bytes file(50000, 0x42);
    lstest::write_file(dir.file("old.kv"), file);
    lscore::LoadResult r =
        lscore::load_letterset(dir.file("old.kv"), lscore::AcceptedForms::every_form_and_style)
            .parsed;
    ASSERT_EQ(r.status, LoadStatus::not_new_style);
    // The longest old-style file is 32767 bytes. One byte more is enough to show that this one is
    // longer, so 32768 of the 50000 bytes are kept.
    EXPECT_EQ(r.other_style_bytes.size(), lscore::OLD_STYLE_MAX_FILE + 1);
}

// A small file is read whole at once and a large one probed first: both must be judged
// as if only the bytes a probe allows had been read.
TEST(Letterset, SmallAndLargeFilesAreJudgedAlike) {
    lstest::TempDir dir;
    const Bytes old_style =
        lscore::build_old_style_image({1, 1, 7, 10, 2}, Bytes{1, 0}, Bytes{0x80, 0x00});
    // Both sizes are above the 32768 bytes kept of another style, so the cut has to show in either
    // case.
    for (std::size_t size : {std::size_t{40000}, std::size_t{300000}}) {
        SCOPED_TRACE(size);
        auto load_file = [&](const Bytes& bytes, bool every_form) {
            lstest::write_file(dir.file("f.kv"), bytes);
            return lscore::load_letterset(dir.file("f.kv"),
                                          every_form ? lscore::AcceptedForms::every_form_and_style
                                                     : lscore::AcceptedForms::kws_and_kws_short);
        };
        auto load = [&](const Bytes& bytes, bool every_form) {
            return load_file(bytes, every_form).parsed;
        };
        auto padded = [&](Bytes start) {
            start.resize(size, 0x42);
            return start;
        };
        lscore::LoadResult kwv = load(padded({'K', 'W', 'V', 9}), false);
        EXPECT_EQ(kwv.fault, lscore::FormatFault::kwv_form);
        EXPECT_EQ(kwv.first_bytes, (std::array<std::uint8_t, 4>{'K', 'W', 'V', 9}));
        EXPECT_EQ(load(padded({'B', 'B'}), false).fault, lscore::FormatFault::unknown_magic);
        lscore::LoadResult other = load(padded({'B', 'B'}), true);
        ASSERT_EQ(other.status, LoadStatus::not_new_style);
        EXPECT_EQ(other.other_style_bytes.size(), lscore::OLD_STYLE_MAX_FILE + 1);
        // The old style is told from the bytes its reader reads: too many of them, not it.
        EXPECT_EQ(load(old_style, false).fault, lscore::FormatFault::old_style);
        // Only the padding changes the verdict: the 12 bytes of old_style are a whole letterset by
        // themselves, but filled up to size the file is longer than the old style allows.
        EXPECT_EQ(load(padded(old_style), false).fault, lscore::FormatFault::damaged_old_style);
        Bytes cut = old_style;
        cut.pop_back(); // its width table cut short
        EXPECT_EQ(load(cut, false).fault, lscore::FormatFault::damaged_old_style);
        Bytes letterset = lstest::make_letterset(LettersetForm::kws, {spacing7, glyph_a});
        letterset.resize(size, 0);
        lscore::LettersetFile r = load_file(letterset, false);
        ASSERT_EQ(r.parsed.status, LoadStatus::loaded);
        // A letterset that is accepted must be read to its end, probed first or not: whatever
        // follows the 404-byte header counts as body, the zeros included, and the stamp carries
        // the full file size.
        EXPECT_EQ(r.parsed.image.body.size(), size - 404);
        ASSERT_TRUE(r.stamp.has_value());
        EXPECT_EQ(r.stamp->size, size);
    }
}

} // namespace

namespace {

TEST(Letterset, NoOffsetIsWrittenWrapped) {
    // The table stores the body offset plus the header's size: 65331 + 204 = 65535 is the most a
    // 16-bit entry holds. One more would be 65536 and end up as 0.
    const std::uint32_t last_short = 65535 - 204;
    const std::vector<std::uint32_t> fits = {0, 4, last_short};
    const std::vector<std::uint32_t> past = {0, 4, last_short + 1};
    EXPECT_TRUE(lscore::offsets_fit(LettersetForm::kws_short, fits));
    EXPECT_FALSE(lscore::offsets_fit(LettersetForm::kws_short, past));
    EXPECT_TRUE(lscore::offsets_fit(LettersetForm::kws, past));
    EXPECT_EQ(lscore::build_letterset_header(LettersetForm::kws_short, fits).size(), 204u);
    // An empty result stands for the refusal, so a caller has to test for it before writing.
    EXPECT_TRUE(lscore::build_letterset_header(LettersetForm::kws_short, past).empty());
    // With the 404-byte header added this is 2 to the power of 32, one more than a four-byte entry
    // holds.
    const std::vector<std::uint32_t> beyond_32_bits = {0, 0xFFFFFFFFu - 403};
    EXPECT_TRUE(lscore::build_letterset_header(LettersetForm::kws, beyond_32_bits).empty());
}

// The header's size decides the reach: 65331 + 204 and 65131 + 404 both come to 65535. A last
// record at 65132 is thus out of reach under the long header, though the short one could still
// hold it.
TEST(Letterset, TheShortFormsReachMeasuredInEitherHeader) {
    const std::uint32_t last_short = 65535 - 204;
    const std::uint32_t last_long = 65535 - 404;
    const std::vector<std::uint32_t> fits = {0, 4, last_short};
    const std::vector<std::uint32_t> past = {0, 4, last_short + 1};
    EXPECT_EQ(lscore::smallest_form_for(fits), LettersetForm::kws_short);
    EXPECT_EQ(lscore::smallest_form_for(past), LettersetForm::kws);
    // Measured with the "KWS" header, the records reach 200 bytes less far.
    EXPECT_TRUE(lscore::starts_within_short_reach(LettersetForm::kws,
                                                  std::vector<std::uint32_t>{0, last_long}));
    EXPECT_FALSE(lscore::starts_within_short_reach(LettersetForm::kws,
                                                   std::vector<std::uint32_t>{0, last_long + 1}));
    EXPECT_TRUE(lscore::starts_within_short_reach(LettersetForm::kws_short, fits));
}

TEST(Letterset, FormNamesAndRowCounts) {
    for (LettersetForm form : {LettersetForm::kws, LettersetForm::kws_short, LettersetForm::kwv})
        EXPECT_EQ(lscore::form_from_name(lscore::form_name(form)), form);
    EXPECT_EQ(lscore::form_name(LettersetForm::old_style), "old style");
    EXPECT_EQ(lscore::form_from_name("old style"), std::nullopt);
    EXPECT_EQ(lscore::form_from_name("kws"), std::nullopt); // letter case counts
    EXPECT_EQ(lscore::record_rows(std::span<const std::uint8_t>{}), 0);

    const lscore::LoadResult r = lscore::parse_letterset(
        lstest::make_letterset(LettersetForm::kws, {{7, 6, 1, 1}, {3, 0, 1, 1, 0, 2}}),
        lscore::AcceptedForms::kws_and_kws_short);
    ASSERT_EQ(r.status, lscore::LoadStatus::loaded);
    EXPECT_EQ(lscore::record_rows(r.image, 0), 7);
    EXPECT_EQ(lscore::record_rows(r.image, 1), 3);
    // A record's first byte is its row count. An index past the table gives 0 instead of a read
    // outside it, as an empty record does above.
    EXPECT_EQ(lscore::record_rows(r.image, lscore::MAX_RECORDS), 0); // beyond the table
}

} // namespace
