// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/format/spacing_record.hpp"

#include "letterset_builder.hpp"

#include <gtest/gtest.h>

namespace {

using lscore::LettersetForm;
using Bytes = std::vector<std::uint8_t>;

// Pins down the bytes of the record that carries a letterset's spacing and dot height, and the
// rules for reading it back. The first byte is the dot height; the spacing is read from the last
// dot of the widest rows, with columns counted from 0. Building and reading are tested against
// each other, then reading alone on hand-made and damaged records, and lastly on a cut-off record
// inside a whole letterset.
TEST(SpacingRecord, CanonicalBytes) {
    EXPECT_EQ(lscore::build_spacing_record(LettersetForm::kws, 7, 10), (Bytes{10, 9, 1, 0x01}));
    EXPECT_EQ(lscore::build_spacing_record(LettersetForm::kws, 8, 10),
              (Bytes{10, 9, 2, 0x55, 2, 0x80}));
    EXPECT_EQ(lscore::build_spacing_record(LettersetForm::kws_short, 0, 1), (Bytes{1, 0, 1, 0x80}));
    EXPECT_EQ(lscore::build_spacing_record(LettersetForm::kwv, 9, 3),
              (Bytes{3, 0, 2, 0, 0x55, 2, 0x40, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(lscore::build_spacing_record(LettersetForm::kwv, 3, 1).size(), 5u);
}

TEST(SpacingRecord, BuildThenReadGivesTheValuesBack) {
    // The spacings sit at byte edges: 7 is the last dot of byte 0, 8 the first of byte 1, and 1015
    // = 127 * 8 - 1 the last of a 127-byte row.
    for (LettersetForm form : {LettersetForm::kws, LettersetForm::kws_short, LettersetForm::kwv})
        for (int spacing : {0, 7, 8, 255, 1015})
            for (int dot_height : {1, 128, 255}) {
                Bytes record = lscore::build_spacing_record(form, spacing,
                                                            static_cast<std::uint8_t>(dot_height));
                lscore::SpacingValues v = lscore::read_spacing_record(record, form);
                EXPECT_EQ(v.spacing, spacing) << int(form) << " " << dot_height;
                EXPECT_EQ(v.dot_height, dot_height);
            }
}

TEST(SpacingRecord, ReadingRules) {
    struct Case {
        const char* what;
        LettersetForm form;
        Bytes record;
        int spacing;
    };
    // The result is 8 * (width - 1) plus the position of the last set bit in the final byte, 0 for
    // 0x80 and -1 for a zero byte. So the final bytes 0x80 and 0x20 combine to 0xA0, giving 8 + 2
    // = 10, while no coded row means width 0 and -8 - 1 = -9.
    const Case cases[] = {
        {"several dots in the last byte", LettersetForm::kws, {4, 3, 1, 0x28}, 4},
        {"widest rows combine their last bytes",
         LettersetForm::kws,
         {4, 2, 2, 0x01, 0x80, 2, 0, 0x20},
         10},
        {"a wider row wins", LettersetForm::kws, {4, 2, 1, 0x01, 2, 0x80, 0x80}, 8},
        {"only a zero byte", LettersetForm::kws, {4, 3, 1, 0}, -1},
        {"no coded row", LettersetForm::kws, {4, 4}, -9},
        {"run of 0xFF", LettersetForm::kws, {2, 1, 3, 0x55, 0x83}, 23},
        {"repeats and back-references add no width",
         LettersetForm::kws,
         {4, 0, 1, 0x40, 0, 2, 255, 0},
         1},
        {"kwv skips the byte after each code", LettersetForm::kwv, {2, 0, 1, 0, 0x10, 1, 0, 0}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lscore::read_spacing_record(c.record, c.form).spacing, c.spacing) << c.what;
}

TEST(SpacingRecord, DamagedRecordsEndTheScan) {
    // A repeat of no rows, or the end of the bytes, cannot make the scan loop.
    EXPECT_EQ(lscore::read_spacing_record(Bytes{200, 0, 0, 0}, LettersetForm::kws).spacing, -9);
    // The row claims 3 bytes but its data stops after one; the last byte counts as zero, which
    // gives 16 - 1 = 15.
    EXPECT_EQ(lscore::read_spacing_record(Bytes{200, 0, 3, 0x41}, LettersetForm::kws).spacing, 15);
    EXPECT_EQ(lscore::read_spacing_record(Bytes{}, LettersetForm::kwv).dot_height, 0);
}

TEST(SpacingRecord, ALettersetsRecordIsReadWithinItsOwnBytes) {
    // A record of one row that holds no row: read on, the first glyph's bytes would be taken
    // for the row.
    for (LettersetForm form : {LettersetForm::kws, LettersetForm::kws_short, LettersetForm::kwv}) {
        const Bytes cut = form == LettersetForm::kwv ? Bytes{1, 0} : Bytes{4, 3};
        const Bytes glyph =
            form == LettersetForm::kwv ? Bytes{1, 0, 1, 0, 0x01} : Bytes{1, 0, 1, 0x01};
        lscore::LoadResult loaded =
            lscore::parse_letterset(lstest::make_letterset(form, {cut, glyph}),
                                    lscore::AcceptedForms::every_form_and_style);
        ASSERT_EQ(loaded.status, lscore::LoadStatus::loaded);
        // Shows that the two spans really read differently, without which the next check would
        // prove nothing.
        ASSERT_NE(lscore::read_spacing_record(lscore::record_bytes(loaded.image, 0), form).spacing,
                  lscore::read_spacing_record(cut, form).spacing); // the fault guarded against
        EXPECT_EQ(lscore::read_spacing_record(loaded.image).spacing,
                  lscore::read_spacing_record(cut, form).spacing);
        EXPECT_EQ(lscore::own_record_bytes(loaded.image, 0).size(), cut.size());
        EXPECT_EQ(lscore::own_record_bytes(loaded.image, 1).size(), glyph.size());
    }
}

} // namespace
