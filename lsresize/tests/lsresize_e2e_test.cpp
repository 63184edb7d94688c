// SPDX-License-Identifier: GPL-2.0-or-later
// lsresize run as a user runs it, on real files in a temporary folder; the expected files
// are worked out by hand from the row codes.
#include "letterset_builder.hpp"
#include "posix_only.hpp"
#include "program_banner.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include "lscore/format/byte_access.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using lscore::LettersetForm;
using lstest::Bytes;

// The exact checks of standard output in these tests expect this text first, including for runs
// that end with status 1.
const std::string banner = lstest::program_banner("Resize new style KARVELO fonts");

// Spacing 7, dot height 10; a glyph of one row holding one dot; a blank glyph of 3 rows.
const std::vector<Bytes> small = {{10, 9, 1, 0x01}, {1, 0, 1, 0x80}, {3, 3}};
// Enlarged: dot height 20; the dot row twice (a repeat); 6 blank rows.
const std::vector<Bytes> small_enlarged = {{20, 19, 1, 0x01}, {2, 0, 1, 0x80, 0, 1}, {6, 6}};
// Reduced: dot height 5; one row; 3 blank rows.
const std::vector<Bytes> small_reduced = {{5, 4, 1, 0x01}, {1, 0, 1, 0x80}, {3, 3}};

// Used mainly for expected files: the tests feed in the kws form, yet a converted letterset comes
// back as kws_short, so comparing against the input form would fail even with the right records.
Bytes kws_short(const std::vector<Bytes>& records) {
    return lstest::make_letterset(LettersetForm::kws_short, records);
}

// One row of the argument table. Each row converts the same records, and reducing changes only the
// first of them: 10, 9 becomes 5, 4, while both glyph records stay as they are.
struct Case {
    const char* what;
    std::vector<std::string> args;
    // Relative to the temporary folder, and it may be the input itself when the run rewrites in
    // place.
    std::string output_name;
    std::vector<Bytes> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing row would be reported as raw bytes instead of its description.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class LsresizeArguments : public testing::TestWithParam<Case> {};

TEST_P(LsresizeArguments, ChooseModeAndName) {
    const Case& c = GetParam();
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"), lstest::make_letterset(LettersetForm::kws, small));
    lstest::RunResult r = lstest::run_program("lsresize", c.args, {"", dir.path, {}});
    // The name printed is the one on disk, even when the argument was font.KV. After it comes one
    // character per glyph starting at '!' (33), so two glyphs give !" and then a space; the record
    // with the dot height prints nothing.
    EXPECT_EQ(r.out, banner + "FONT.kv\n!\" \n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lstest::read_file(dir.file(c.output_name)), kws_short(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LsresizeArguments,
    testing::Values(
        Case{"one argument rewrites in place", {"FONT"}, "FONT.kv", small_enlarged},
        Case{"r reduces", {"FONT", "FONT", "r"}, "FONT.kv", small_reduced},
        Case{"e enlarges", {"FONT", "NEW*.*", "e"}, "NEWT.kv", small_enlarged},
        Case{"x enlarges", {"FONT", "*.BIG", "x"}, "FONT.BIG", small_enlarged},
        Case{"either of two letters", {"FONT", "OUT", "e", "Reduce"}, "OUT.kv", small_reduced},
        Case{"a second argument R is a name", {"FONT", "R"}, "R.kv", small_enlarged},
        Case{"pattern and case", {"font.KV", "??X.*"}, "FOX.kv", small_enlarged}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Lsresize, NoArgumentShowsUsage) {
    // An empty first argument must not turn into '*' and rewrite every letterset.
    lstest::TempDir dir;
    // Gives a wildcard something to match, so that an unwanted rewrite would show in the last
    // check.
    lstest::write_file(dir.file("FONT.kv"), lstest::make_letterset(LettersetForm::kws, small));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{""}}) {
        lstest::RunResult r = lstest::run_program("lsresize", args, {"", dir.path, {}});
        EXPECT_EQ(r.out, banner + "Enter names of input and output files on command line\n"
                                  "Follow names by E to enlarge (default)\n"
                                  "Follow names by R to reduce\n");
        // Both calls show the same usage on standard output; only the diagnostic tells a missing
        // argument from an empty one.
        EXPECT_EQ(r.err, std::string("lsresize: ") +
                             (args.empty() ? "no INPUT given" : "an empty INPUT names nothing") +
                             "; lsresize --help shows the usage\n");
        EXPECT_EQ(r.status, 1);
    }
    // The comparison is in the kws form, so a rewrite would show through the change of form as
    // well as through the scaled records.
    EXPECT_EQ(lstest::read_file(dir.file("FONT.kv")),
              lstest::make_letterset(LettersetForm::kws, small));
}

TEST(Lsresize, NoFilesFound) {
    lstest::TempDir dir;
    lstest::RunResult r = lstest::run_program("lsresize", {"*.kv"}, {"", dir.path, {}});
    EXPECT_EQ(r.out, banner + "No files found\n");
    // Finding nothing is a failure, whereas a batch that finds files but skips some of them ends
    // with status 0.
    EXPECT_EQ(r.status, 1);
}

TEST(Lsresize, DotHeightScales) {
    struct Scale {
        int before, enlarged, reduced;
    };
    // Enlarging doubles the height but stops at 128, so 100 gives 128 and not 200. Reducing halves
    // and rounds up, so 7 gives 4 and 9 gives 5.
    const Scale scales[] = {{40, 80, 20}, {100, 128, 50}, {128, 128, 64}, {7, 14, 4}, {9, 18, 5}};
    lstest::TempDir dir;
    for (const Scale& s : scales) {
        for (bool reduce : {false, true}) {
            std::vector<Bytes> records = small;
            // Only the first byte changes; the second stays 9 whatever the height. The check for
            // expected - 1 therefore proves that the program derives the second byte from the new
            // height: 40 with 9 must come out as 80 with 79.
            records[0][0] = static_cast<std::uint8_t>(s.before);
            // Written afresh on each pass, because the run replaces F.kv and the next scale would
            // otherwise start from an already scaled file.
            lstest::write_file(dir.file("F.kv"),
                               lstest::make_letterset(LettersetForm::kws, records));
            std::vector<std::string> args{"F"};
            if (reduce)
                args = {"F", "F", "R"};
            // A fatal check, so that a failed run ends the test before the output is indexed.
            ASSERT_EQ(lstest::run_program("lsresize", args, {"", dir.path, {}}).status, 0);
            Bytes out = lstest::read_file(dir.file("F.kv"));
            int expected = reduce ? s.reduced : s.enlarged;
            // The first record of the short form starts at byte 204, so this is the dot height and
            // the next byte goes with it.
            EXPECT_EQ(out[204], expected) << s.before << (reduce ? " reduced" : " enlarged");
            EXPECT_EQ(out[205], expected - 1);
        }
    }
}

// A glyph of `rows` rows whose first row is `width` bytes of 0x81.
Bytes tall_glyph(int rows, int width) {
    // For 64 rows of 40 bytes this builds 64, 0, 40, 0x55, 40, 0x81, 0, 63. The 0x55 opens a run
    // of count and value, and the closing 0 repeats the previous row 63 times. Those eight bytes
    // are the longest result. Counts are cut to one byte, so rows and width must stay within 255.
    Bytes g;
    g.reserve(8);
    g.push_back(static_cast<std::uint8_t>(rows));
    g.push_back(0);
    g.push_back(static_cast<std::uint8_t>(width));
    if (width > 1) {
        g.push_back(0x55);
        g.push_back(static_cast<std::uint8_t>(width));
    }
    g.push_back(0x81);
    // A single row has nothing to repeat, and the count would be 0.
    if (rows > 1) {
        g.push_back(0);
        g.push_back(static_cast<std::uint8_t>(rows - 1));
    }
    return g;
}

TEST(Lsresize, LimitsSkipTheFileAndTheBatchGoesOn) {
    struct Limit {
        const char* what;
        Bytes glyph;
        bool enlarge_ok, reduce_ok;
    };
    // Enlarged glyphs may have at most 128 rows: 64 rows just fit, while 65 would need 130. The
    // width limit lies between 40 and 41 bytes and holds in both modes, so reducing does not
    // rescue a 41-byte row.
    const Limit limits[] = {
        {"64 rows", tall_glyph(64, 40), true, true},
        {"65 rows", tall_glyph(65, 1), false, true},
        {"128 rows", tall_glyph(128, 1), false, true},
        {"41-byte rows", tall_glyph(2, 41), false, false},
    };
    for (const Limit& l : limits) {
        for (bool reduce : {false, true}) {
            // A new folder for each pass, so that an OUT/B.kv from an earlier pass can't be
            // mistaken for output of this one.
            lstest::TempDir dir;
            // A and C are fine; B carries the glyph under test.
            lstest::write_file(dir.file("A.kv"), lstest::make_letterset(LettersetForm::kws, small));
            lstest::write_file(dir.file("B.kv"),
                               lstest::make_letterset(LettersetForm::kws, {small[0], l.glyph}));
            lstest::write_file(dir.file("C.kv"), lstest::make_letterset(LettersetForm::kws, small));
            std::vector<std::string> args{"*", "OUT/"};
            if (reduce)
                args.push_back("r");
            std::filesystem::create_directory(dir.file("OUT"));
            lstest::RunResult r = lstest::run_program("lsresize", args, {"", dir.path, {}});
            bool ok = reduce ? l.reduce_ok : l.enlarge_ok;
            // B holds one glyph, hence a single '!' on success. On refusal the message replaces
            // the progress line entirely, so the limit is found before any glyph is reported.
            EXPECT_EQ(r.out, banner + "A.kv\n!\" \nB.kv\n" +
                                 (ok ? "! \n" : "Magnification too big for letterset\n") +
                                 "C.kv\n!\" \n")
                << l.what << (reduce ? " reduced" : " enlarged");
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(lstest::file_exists(dir.file("OUT/B.kv")), ok) << l.what;
            EXPECT_TRUE(lstest::file_exists(dir.file("OUT/C.kv")));
        }
    }
}

TEST(Lsresize, BadFilesAreSkipped) {
    lstest::TempDir dir;
    // Three ways to be refused: a letterset of another form, a file cut off after three bytes, and
    // 500 bytes of filler. D comes last to show that the batch reaches it.
    lstest::write_file(dir.file("A.kv"), lstest::make_letterset(LettersetForm::kwv, small));
    lstest::write_file(dir.file("B.kv"), Bytes{'K', 'W', 'S'});
    lstest::write_file(dir.file("C.kv"), Bytes(500, 'k'));
    lstest::write_file(dir.file("D.kv"), lstest::make_letterset(LettersetForm::kws, small));
    lstest::RunResult r = lstest::run_program("lsresize", {"*.KV"}, {"", dir.path, {}});
    EXPECT_EQ(r.out, banner + "A.kv\nIncorrect letterset format\nB.kv\nIncorrect letterset "
                              "format\nC.kv\nIncorrect letterset format\nD.kv\n!\" \n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lstest::read_file(dir.file("D.kv")), kws_short(small_enlarged));
    EXPECT_EQ(lstest::read_file(dir.file("C.kv")), Bytes(500, 'k'));
}

TEST(Lsresize, ProgressShowsEveryGlyphCharacter) {
    // 96 records are the dot height record and 95 glyphs, which matches the 95 characters from 33
    // to 127.
    std::vector<Bytes> records(96, Bytes{1, 1});
    records[0] = small[0];
    lstest::TempDir dir;
    lstest::write_file(dir.file("F.kv"), lstest::make_letterset(LettersetForm::kws, records));
    lstest::RunResult r = lstest::run_program("lsresize", {"F"}, {"", dir.path, {}});
    std::string progress;
    for (int c = 33; c <= 127; ++c)
        progress.push_back(static_cast<char>(c));
    EXPECT_EQ(r.out, banner + "F.kv\n" + progress + " \n");
}

// Standard output is buffered and diagnostics are not: where both streams meet, in one pipe
// or one file, each diagnostic must still come after the lines written before it.
TEST(Lsresize, DiagnosticsKeepTheirPlaceWhereBothStreamsMeet) {
    LS_POSIX_ONLY("standard error joined to standard output");
    lstest::TempDir dir;
    // The input is already in the short form here, which is accepted just like the long one.
    lstest::write_file(dir.file("A.kv"), kws_short(small));
    // Nine bytes, of which the diagnostic quotes the first four, with the zero written out as
    // \x00.
    lstest::write_file(dir.file("B.kv"), Bytes{'X', 'Y', 'Z', 0, 0, 0, 0, 0, 0});
    lstest::write_file(dir.file("C.kv"), kws_short(small));
    std::filesystem::create_directory(dir.file("out"));
    const std::string expected = banner + "A.kv\n!\" \nlsresize: A.kv -> out/A.kv\nB.kv\n" +
                                 "Incorrect letterset format\n" +
                                 "lsresize: B.kv: not a letterset: starts with 'XYZ\\x00'\n" +
                                 "C.kv\n!\" \nlsresize: C.kv -> out/C.kv\n";
    lstest::RunOptions joined{"", dir.path, {}};
    joined.errors_with_output = true;
    lstest::RunResult piped = lstest::run_program("lsresize", {"*.kv", "out/*.*"}, joined);
    EXPECT_EQ(piped.out, expected);
    // Clears the results of the first run so that the second, which writes to a file instead of a
    // pipe, starts from the same state and must give the same text.
    std::filesystem::remove_all(dir.file("out"));
    std::filesystem::create_directory(dir.file("out"));
    lstest::RunResult filed =
        lstest::run_program_into("lsresize", {"*.kv", "out/*.*"}, joined, dir.file("log"));
    EXPECT_EQ(filed.status, 0);
    const Bytes log = lstest::read_file(dir.file("log"));
    EXPECT_EQ(std::string(log.begin(), log.end()), expected);
}

TEST(Lsresize, LongFormOnlyWhenAStartPassesSixteenBits) {
    // Glyphs of 64 different rows of 40 bytes, so that a few enlarged ones pass 64 KiB.
    auto wide_glyph = [](int seed) {
        // Each row starts 7 further along the cycle of 200 values and neighbouring bytes differ,
        // so neither repeats nor runs can shrink the glyph. At 64 rows of 40 bytes it is also the
        // largest size that can still be enlarged.
        Bytes g = {64, 0};
        for (int r = 0; r < 64; ++r) {
            g.push_back(40);
            for (int i = 0; i < 40; ++i) {
                auto b = static_cast<std::uint8_t>(1 + (r * 7 + i + seed) % 200);
                // A plain 0x55 would be read as the start of a run, so the value itself is written
                // as a run of one.
                if (b == 0x55)
                    g.insert(g.end(), {0x55, 1, 0x55});
                else
                    g.push_back(b);
            }
        }
        return g;
    };
    bool seen_short_past_64k = false, seen_long = false;
    // The range is chosen to straddle the switch between forms; the two flags checked after the
    // loop fail the test if either side was not reached.
    for (int glyphs = 10; glyphs <= 16; ++glyphs) {
        std::vector<Bytes> records = {small[0]};
        for (int k = 0; k < glyphs; ++k)
            records.push_back(wide_glyph(k * 64));
        lstest::TempDir dir;
        lstest::write_file(dir.file("F.kv"), lstest::make_letterset(LettersetForm::kws, records));
        ASSERT_EQ(lstest::run_program("lsresize", {"F"}, {"", dir.path, {}}).status, 0);
        Bytes out = lstest::read_file(dir.file("F.kv"));
        lscore::LoadResult loaded =
            lscore::parse_letterset(out, lscore::AcceptedForms::kws_and_kws_short);
        ASSERT_EQ(loaded.status, lscore::LoadStatus::loaded);
        bool short_form = loaded.image.form == LettersetForm::kws_short;
        // Where the last record would start in the long form decides.
        std::uint32_t last = lscore::record_offset(loaded.image, static_cast<std::size_t>(glyphs)) +
                             (short_form ? 200 : 0);
        EXPECT_EQ(short_form, last <= 65535) << glyphs << " glyphs, last at " << last;
        // Shows that the start of the last record decides, not the file size: a short file may run
        // past 64 KiB as long as that record begins early enough.
        seen_short_past_64k |= short_form && out.size() > 65536;
        seen_long |= !short_form;
    }
    EXPECT_TRUE(seen_short_past_64k);
    EXPECT_TRUE(seen_long);
}

TEST(Lsresize, DiskFullDeclinedStopsTheBatch) {
    LS_POSIX_ONLY("a file-size limit");
    lstest::TempDir dir;
    lstest::write_file(dir.file("A.kv"), lstest::make_letterset(LettersetForm::kws, small));
    lstest::write_file(dir.file("B.kv"), lstest::make_letterset(LettersetForm::kws, small));
    // The short form puts its first record at byte 204, so no output fits under the limit of 100.
    // The answer n comes from standard input.
    lstest::RunResult r = lstest::run_program("lsresize", {"*", "*.NEW"}, {"n\n", dir.path, 100});
    // B.kv is not mentioned: declining ends the whole batch, unlike a bad letterset, which is only
    // skipped.
    EXPECT_EQ(r.out, banner + "A.kv\n!\" \nDisk Full!\nTry again (Y/N) ?\n");
    EXPECT_EQ(r.status, 1);
    // No A.NEW may remain, not even a partial one.
    EXPECT_EQ(lstest::list_names(dir.path), (std::vector<std::string>{"A.kv", "B.kv"}));
}

TEST(Lsresize, DiskFullAnsweredForEverEndsAfterTenRetries) {
    LS_POSIX_ONLY("a file-size limit");
    lstest::TempDir dir;
    lstest::write_file(dir.file("A.kv"), lstest::make_letterset(LettersetForm::kws, small));
    lstest::write_file(dir.file("B.kv"), lstest::make_letterset(LettersetForm::kws, small));
    std::string yes; // what `yes` answers, more than any run may take
    for (int i = 0; i < 1000; ++i)
        yes += "y\n";
    lstest::RunResult r = lstest::run_program("lsresize", {"*", "*.NEW"}, {yes, dir.path, 100});
    std::string expected = banner + "A.kv\n!\" \n";
    // Ten questions allow ten retries after the first attempt. The eleventh failure prints its
    // message without asking again, although plenty of answers are left, and the glyph progress is
    // not repeated between tries.
    for (int i = 0; i < 10; ++i)
        expected += "Disk Full!\nTry again (Y/N) ?\n";
    EXPECT_EQ(r.out, expected + "Disk Full!\n");
    EXPECT_NE(r.err.find("lsresize: A.NEW: still full after 10 tries again in a row"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lstest::list_names(dir.path), (std::vector<std::string>{"A.kv", "B.kv"}));
}

} // namespace
