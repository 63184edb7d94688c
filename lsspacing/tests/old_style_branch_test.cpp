// SPDX-License-Identifier: GPL-2.0-or-later
#include "program_banner.hpp"
#include "spacing_tool.hpp"

#include "posix_only.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using lscore::OldStyleInfo;
using Bytes = std::vector<std::uint8_t>;

// Tests how spacing and dot height are read from old-style letterset files and patched into them,
// at two levels. The first tests call the lsspacing functions on bitmaps and files built in
// memory. The OldStyleRun tests start the program on a file in a temporary directory and compare
// its exit status, its printed text and the bytes left on disk. Both levels get their input from
// old_style_file, and read_info decodes a patched file so that stored values can be compared as
// plain numbers.
const std::string banner =
    lstest::program_banner("Change character spacing and dot height of KARVELO lettersets");

// One extra dot pattern for old_style_file. In column_byte bit 7 is the top row of the band and
// bit 0 the lowest, so 0x10 reaches row 4 and 0x01 row 8.
struct BottomDots {
    std::size_t character;
    std::uint8_t column_byte; // in the first column of the character's bottom band
};

// Every character has a dot in the top row of its top band, which only counts for the
// depth when the cell has a single band.
Bytes old_style_file(const OldStyleInfo& info, const std::vector<BottomDots>& dots) {
    std::size_t cell = lscore::old_style_cell_bytes(info);
    Bytes bitmap(lscore::old_style_bitmap_length(info), 0);
    for (std::size_t i = 0; i < info.char_count; ++i)
        bitmap[i * cell] = 0x80;
    // The bottom band is the last cell_width bytes of a cell, so its first column lies cell_width
    // before the next cell. With 4 columns and 3 bands a cell has 12 bytes, and character 3 gets
    // its dots at 4 * 12 - 4 = 44. The OR keeps the top dot when the cell has one band and both
    // fall on the same byte.
    for (const BottomDots& d : dots)
        bitmap[(d.character + 1) * cell - info.cell_width] |= d.column_byte;
    Bytes widths(info.char_count, 1);
    return lscore::build_old_style_image(info, widths, bitmap);
}

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one. After a failed read the info is still returned, and the caller's comparisons
// go on with it.
lscore::OldStyleInfo read_info(const Bytes& file) {
    lscore::OldStyleInfo info;
    Bytes widths, bitmap;
    EXPECT_EQ(lscore::read_old_style(file, info, widths, bitmap), lscore::OldStyleStatus::read);
    return info;
}

// Both questions appear on one line because the typed newline comes from standard input and is not
// echoed to the output. The upper limit of 128 is fixed in the text, even where the minimum is
// larger.
std::string shown(int spacing, int dot_height, int minimum) {
    return "Character spacing is " + std::to_string(spacing) +
           " \n  Enter new character spacing => Dot height is " + std::to_string(dot_height) +
           " \n  Enter new dot height (" + std::to_string(minimum) + "-128)=> ";
}

TEST(GlyphBottomReach, LowestDotOfTheBottomBand) {
    // Two characters of 2 columns by 2 bands.
    struct Case {
        const char* what;
        Bytes bitmap;
        std::size_t character;
        int reach;
    };
    // Cells here are 4 bytes, of which the last 2 are the bottom band. In "lowest of two columns"
    // 0x10 and 0x04 combine to 0x14, whose lowest set bit is 2, giving 8 - 2 = 6. In the last case
    // the band is bytes 6 and 7, and byte 7, past the end, counts as empty.
    const Case cases[] = {
        {"empty bottom band, full top band", {0xFF, 0xFF, 0, 0}, 0, 0},
        {"bottom row", {0, 0, 0, 0x01}, 0, 8},
        {"top row of the band", {0, 0, 0x80, 0}, 0, 1},
        {"lowest of two columns", {0, 0, 0x10, 0x04}, 0, 6},
        {"own cell only", {0, 0, 0x01, 0x01, 0, 0, 0x20, 0}, 1, 3},
        {"cell past the bitmap", {0, 0, 0x01, 0x01}, 1, 0},
        {"cell partly past the bitmap", {0, 0, 0, 0, 0, 0, 0x02}, 1, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lsspacing::glyph_bottom_reach(c.bitmap, 2, 4, c.character), c.reach) << c.what;
}

TEST(OldStyleValues, EightBitDotHeights) {
    struct Case {
        OldStyleInfo info;
        std::vector<BottomDots> dots;
        int dot_height;
        int minimum;
    };
    // The info fields are cell width, band count, spacing, rest and character count. Dot height is
    // 8 rows for each band above the bottom one plus the rest, so 3 bands and a rest of 5 give 16
    // + 5 = 21. The minimum puts the deepest reach in place of the rest: 0x10 reaches row 4,
    // giving 16 + 4 = 20.
    const Case cases[] = {
        {{4, 3, 2, 5, 10}, {{3, 0x10}, {5, 0x40}}, 21, 20},
        {{4, 3, 2, 5, 10}, {}, 21, 16}, // no dot in any bottom band
        {{1, 1, 0, 8, 2}, {}, 8, 1},    // one band: the top dot is the bottom band's
        {{2, 17, 0, 3, 3}, {{1, 0x01}}, 131, 136},
        {{1, 2, 0, 8, 200}, {{199, 0x02}}, 16, 15}, // the deepest is the last character
        {{1, 33, 0, 5, 1}, {{0, 0x01}}, 5, 8},      // 8 x 32 wraps to 0
        {{1, 40, 0, 200, 1}, {{0, 0x01}}, 0, 64},   // 312 + 200 wraps to 0, 312 + 8 to 64
    };
    for (const Case& c : cases) {
        Bytes file = old_style_file(c.info, c.dots);
        std::optional<lsspacing::OldStyleValues> v = lsspacing::old_style_values(file);
        // Has to be an ASSERT, as the lines below dereference the optional.
        ASSERT_TRUE(v);
        EXPECT_EQ(v->spacing, c.info.char_spacing);
        // The cast makes a failure print the band count as a number; a std::uint8_t would be
        // streamed as a character.
        EXPECT_EQ(v->dot_height, c.dot_height) << int(c.info.band_count);
        EXPECT_EQ(v->minimum_dot_height, c.minimum) << int(c.info.band_count);
        EXPECT_EQ(v->band_count, c.info.band_count);
        // raw_header has to hold the bytes as they stand in the file, since patching starts from
        // them and changes two.
        EXPECT_TRUE(std::equal(v->raw_header.begin(), v->raw_header.end(), file.begin()));
    }
    const std::string text = "Just some text.\n";
    EXPECT_FALSE(lsspacing::old_style_values(Bytes(text.begin(), text.end())));
}

TEST(PatchedOldStyleHeader, OnlySpacingAndRestChange) {
    struct Case {
        std::uint8_t band_count;
        int spacing;
        int dot_height;
        int stored_spacing;
        int stored_rest;
    };
    // The stored rest is the dot height less the rows of the upper bands: 30 - 16 = 14 for 3
    // bands, and 200 - 0 for a single one.
    const Case cases[] = {
        {3, 44, 30, 44, 14},
        {3, 255, 16, 255, 0},
        {1, 0, 200, 0, 200}, // below the cell's bands: the rest exceeds 8
        {33, 9, 8, 9, 8},    // 8 x 32 is 0 in 8 bits
    };
    for (const Case& c : cases) {
        // Spacing and rest both start at 7, a value no case expects, so a byte left unpatched
        // shows up as a failure.
        OldStyleInfo info{1, c.band_count, 7, 7, 2};
        Bytes file = old_style_file(info, {});
        lsspacing::OldStyleHeader raw;
        std::copy_n(file.begin(), raw.size(), raw.begin());
        lsspacing::OldStyleHeader patched = lsspacing::patched_old_style_header(
            raw, c.spacing, static_cast<std::uint8_t>(c.dot_height), c.band_count);
        // Only the six bytes before the spacing can be compared raw. The two patched ones are
        // stored scrambled, so they are checked further down by putting the header back into the
        // file and reading it.
        EXPECT_TRUE(std::equal(raw.begin(), raw.begin() + 6, patched.begin()));
        std::copy(patched.begin(), patched.end(), file.begin());
        OldStyleInfo after = read_info(file);
        EXPECT_EQ(after.char_spacing, c.stored_spacing);
        EXPECT_EQ(after.dot_height_rest, c.stored_rest);
        EXPECT_EQ(after.band_count, c.band_count);
    }
}

// Each test gets its own directory and a freshly written original. The members depend on their
// order: path needs dir, and original needs info.
struct OldStyleRun : testing::Test {
    lstest::TempDir dir;
    std::string path = dir.file("old.kv");
    // Three bands with 5 rows used in the last: dot height 21; the deepest glyph reaches
    // the fourth row of its bottom band, so 20 is the least allowed.
    OldStyleInfo info{4, 3, 2, 5, 10};
    Bytes original = old_style_file(info, {{3, 0x10}, {5, 0x40}});

    lstest::RunOptions in_dir() const {
        lstest::RunOptions options;
        options.cwd = dir.path;
        return options;
    }

    void SetUp() override { lstest::write_file(path, original); }

    // Runs the program with "old" followed by the extra arguments. The file is named old.kv, so
    // the program has to find it from the bare name, and the working directory has to be the
    // temporary one. Values left out of extra are asked for and answered from input.
    lstest::RunResult run(const std::vector<std::string>& extra, const std::string& input = {}) {
        std::vector<std::string> args{"old"};
        args.insert(args.end(), extra.begin(), extra.end());
        lstest::RunOptions options;
        options.input = input;
        options.cwd = dir.path;
        return lstest::run_program("lsspacing", args, options);
    }
};

TEST_F(OldStyleRun, EmptyAnswersLeaveTheFileAlone) {
    // The file is made a year old first, so that even a rewrite with identical bytes would show as
    // a newer time.
    const auto old_time = std::filesystem::last_write_time(path) - std::chrono::hours(24 * 365);
    std::filesystem::last_write_time(path, old_time);
    lstest::RunResult r = run({}, "\n\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner + shown(2, 21, 20));
    EXPECT_EQ(lstest::read_file(path), original);
    EXPECT_EQ(std::filesystem::last_write_time(path), old_time);
}

TEST_F(OldStyleRun, PatchesOnlyBytesSixAndSeven) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string shown;
        int spacing;
        int rest;
    };
    // With both values on the command line nothing is asked, so shown is empty. With "7" alone
    // just the dot height is asked for, and the blank answer keeps 21, stored as 21 - 16 = 5. In
    // the fourth case 10 becomes 20, stored as 4. In the last, 129 is above 128, so the question
    // comes again; the input ends there and the old values stay.
    const Case cases[] = {
        {{"44", "30"}, "", "", 44, 14},
        {{}, "44\n30\n", shown(2, 21, 20), 44, 14},
        {{"7"}, "\n", "Dot height is 21 \n  Enter new dot height (20-128)=> ", 7, 5},
        {{"1", "10"}, "", "", 1, 4}, // raised to the least allowed
        {{}, "\n129\n", shown(2, 21, 20) + "  Enter new dot height (20-128)=> ", 2, 5},
    };
    for (const Case& c : cases) {
        lstest::write_file(path, original);
        lstest::RunResult r = run(c.args, c.input);
        EXPECT_EQ(r.status, 0) << c.input;
        EXPECT_EQ(r.out, banner + c.shown) << c.input;
        Bytes after = lstest::read_file(path);
        // Checked before the loop, which indexes original by the positions of after.
        ASSERT_EQ(after.size(), original.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (i == 6 || i == 7)
                continue;
            ASSERT_EQ(after[i], original[i]) << "byte " << i;
        }
        OldStyleInfo changed = read_info(after);
        EXPECT_EQ(changed.char_spacing, c.spacing) << c.input;
        EXPECT_EQ(changed.dot_height_rest, c.rest) << c.input;
    }
}

TEST_F(OldStyleRun, MinimumAboveTheLargestOffered) {
    // 17 bands and a dot in a bottom row: 136 at least, more than any typed value may be.
    lstest::write_file(path, old_style_file({2, 17, 0, 3, 3}, {{1, 0x01}}));
    // 130 lies below the minimum and above 128, so it is turned down and the question repeated
    // until the input ends. The dot height then goes from 131 to 136, which is stored as 136 - 128
    // = 8 in place of the 3 from before.
    lstest::RunResult r = run({}, "\n130\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner + shown(0, 131, 136) + "  Enter new dot height (136-128)=> ");
    EXPECT_NE(r.err.find("no dot height can be typed here: the tallest glyph needs 136 rows"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_info(lstest::read_file(path)).dot_height_rest, 8);
}

TEST_F(OldStyleRun, DeepestOfMoreThan128Characters) {
    // The only bottom-band dot belongs to character 199, so the scan has to cover all 200
    // characters. 0x02 reaches row 7, which makes the minimum 8 + 7 = 15; a scan that stopped
    // early would give 8.
    lstest::write_file(path, old_style_file({1, 2, 0, 8, 200}, {{199, 0x02}}));
    lstest::RunResult r = run({}, "\n\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner + shown(0, 16, 15));
}

TEST_F(OldStyleRun, RefusedFilesStayAsTheyWere) {
    const std::string text = "A letter, not a letterset.\r\n";
    Bytes too_long = original;
    // The header and data are still those of a good letterset; the added zero bytes alone make the
    // file unacceptable.
    too_long.resize(40000, 0);
    for (const Bytes& file : {Bytes(text.begin(), text.end()), too_long}) {
        lstest::write_file(path, file);
        // Both values are given, so a question printed before the format check would show up in
        // the output.
        lstest::RunResult r = run({"5", "30"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, banner + "Incorrect letterset format\n");
        EXPECT_EQ(lstest::read_file(path), file);
    }
}

TEST_F(OldStyleRun, FileGoneWhileAskingCannotBeUpdated) {
    // The file is closed while the user answers; by the time of the patch its place may
    // hold a directory, or nothing, and neither may be created or written.
    for (bool make_directory : {false, true}) {
        lstest::write_file(path, original);
        lstest::RunResult r =
            lstest::run_dialogue("lsspacing", {"old"}, in_dir(), "=> ",
                                 [&](pid_t, int times) -> std::optional<std::string> {
                                     // At the first question the program has already read the
                                     // file, so removing it here affects the later write alone.
                                     // The answer 5 differs from the stored spacing of 2 and makes
                                     // that write necessary.
                                     if (times == 1) {
                                         std::filesystem::remove(path);
                                         if (make_directory)
                                             std::filesystem::create_directory(path);
                                     }
                                     return times == 1 ? "5\n" : "\n";
                                 });
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, banner + shown(2, 21, 20) + "Cannot open output file\n");
        EXPECT_EQ(std::filesystem::is_directory(path), make_directory);
        // Without the directory nothing may exist at path, which shows that opening for the patch
        // did not create a new file.
        EXPECT_EQ(std::filesystem::exists(path), make_directory);
        // Clears the directory away; where nothing exists, remove just returns false.
        std::filesystem::remove(path);
    }
}

TEST_F(OldStyleRun, ReadOnlyFileCannotBeUpdated) {
    lstest::make_read_only(path);
    lstest::RunResult r = run({"5", "30"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner + "Cannot open output file\n");
    EXPECT_EQ(lstest::read_file(path), original);
}

TEST_F(OldStyleRun, ShortWriteIsAWriteError) {
    LS_POSIX_ONLY("a file-size limit");
    lstest::RunOptions options = in_dir();
    // The spacing and rest are bytes 6 and 7, so a limit of 4 lets the file be opened but makes
    // the write itself fail.
    options.file_size_limit = 4; // the patched bytes lie past the limit
    lstest::RunResult r = lstest::run_program("lsspacing", {"old", "5", "30"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner + "Write error\n");
    EXPECT_EQ(lstest::read_file(path), original);
}

} // namespace
