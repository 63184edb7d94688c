// SPDX-License-Identifier: GPL-2.0-or-later
// lsspacing run as a user runs it: real files in a temporary folder, answers on standard
// input, and the bytes of the file compared afterwards.
#include "letterset_builder.hpp"
#include "posix_only.hpp"
#include "program_banner.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include "lscore/format/byte_access.hpp"
#include "lscore/work/shown_text.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using lscore::LettersetForm;
using lstest::Bytes;

// Runs the real lsspacing program on small made-up lettersets and checks what a user could see:
// both output streams, the exit status, the bytes of the file and the names left in the folder. A
// table of cases goes through one parameterised test; the tests after it cover what a row cannot
// express, such as name lookup, links, a FIFO or a disk that fills up. The function font joins a
// spacing record with two fixed glyphs, and expected files are built the same way, so that a row
// compares whole files rather than single fields.
const std::string banner =
    lstest::program_banner("Change character spacing and dot height of KARVELO lettersets");

// A glyph of 6 rows and one of 3 rows: the tallest is 6.
const Bytes glyph_a = {6, 0, 1, 0xF0, 0, 5};
// With 3 rows it stays below glyph_a, so the smallest dot height accepted at the prompt for these
// fonts is 6.
const Bytes glyph_b = {3, 1, 2, 0x81, 0x01, 0, 1};

// Spacing records as lsspacing writes them, named by spacing and dot height: H, H - 1 blank
// rows, then one row of spacing / 8 + 1 bytes with a dot at column spacing % 8 in each
// (0x55 n v: n bytes of v). "KWS" and "KWs" records are alike.
const Bytes record_7_4 = {4, 3, 1, 0x01};
// Spacing 7 needs 7 / 8 + 1 = 1 byte, and column 7 % 8 = 7 is its last bit, 0x01. Among the
// records of spacing 7 just the height and the count of blank rows differ, here 6 and 5.
const Bytes record_7_6 = {6, 5, 1, 0x01};
const Bytes record_7_10 = {10, 9, 1, 0x01};
const Bytes record_7_12 = {12, 11, 1, 0x01};
const Bytes record_7_200 = {200, 199, 1, 0x01};
// Spacing 8 starts a second byte: 8 / 8 + 1 = 2, and column 8 % 8 = 0 is bit 0x80. The record
// takes 6 bytes against 4 for spacing 7, which is where the offset shift of 2 in the tests comes
// from.
const Bytes record_8_10 = {10, 9, 2, 0x55, 2, 0x80};
const Bytes record_8_12 = {12, 11, 2, 0x55, 2, 0x80};
// Still 2 bytes, with the dot one column further: 9 % 8 = 1 gives 0x40.
const Bytes record_9_10 = {10, 9, 2, 0x55, 2, 0x40};
const Bytes record_9_12 = {12, 11, 2, 0x55, 2, 0x40};
const Bytes record_10_20 = {20, 19, 2, 0x55, 2, 0x20};
// 20 / 8 + 1 = 3 bytes, and 20 % 8 = 4 gives 0x08.
const Bytes record_20_10 = {10, 9, 3, 0x55, 3, 0x08};
// 44 % 8 is 4 as well, so the byte is the same as for spacing 20. The 44 / 8 + 1 = 6 bytes of the
// row are written as a run, so the record itself stays at 6 bytes.
const Bytes record_44_10 = {10, 9, 6, 0x55, 6, 0x08};
// "KWV": H, 0, the dot row (code, spare byte, byte), then a blank row 1, 0, 0 for each of
// the others.
const Bytes kwv_record_7_10 = {10, 0, 1, 0, 0x01, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0,
                               0,  1, 0, 0, 1,    0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
// 2 + 3 * 14 = 44 bytes, against 32 for height 10: in this form the record grows with the height,
// and the records after it move by 12.
const Bytes kwv_record_7_14 = {14, 0, 1, 0, 0x01, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1,
                               0,  0, 1, 0, 0,    1, 0, 0, 1, 0, 0, 1, 0, 0, 1,
                               0,  0, 1, 0, 0,    1, 0, 0, 1, 0, 0, 1, 0, 0};

// The spacing record becomes entry 0 and the glyphs entries 1 and 2, so a change in the length of
// record0 has to move two offsets.
Bytes font(LettersetForm form, const Bytes& record0) {
    return lstest::make_letterset(form, {record0, glyph_a, glyph_b});
}

// Both questions run together because answers fed through standard input are not echoed and add
// nothing to the output. The text holds for a run in which no answer is refused; a refusal repeats
// its prompt, which the rows concerned add themselves.
std::string prompts(int spacing, int dot_height, int minimum = 6) {
    return "Character spacing is " + std::to_string(spacing) +
           " \n  Enter new character spacing => Dot height is " + std::to_string(dot_height) +
           " \n  Enter new dot height (" + std::to_string(minimum) + "-128)=> ";
}

// A typed text as the messages quote it for the shell of each system.
std::string q(const std::string& typed) {
    return lscore::quoted_text(typed);
}

// How the hint writes an empty argument: as the shells of each system take one.
#ifdef _WIN32
const std::string keep_it = "or \"\" to keep it\n";
#else
const std::string keep_it = "or '' to keep it\n";
#endif

// One row: the letterset before the run, what the user passes and types, and what must come out. A
// row that leaves err out expects standard error to be empty, so an unwanted message fails it.
struct Case {
    const char* what;
    LettersetForm form;
    Bytes before;
    std::vector<std::string> args; // after the name
    std::string input;
    std::string output; // after the banner
    Bytes after;
    int status;
    std::string err = {}; // standard error, whole
};

// GoogleTest finds this overload by the type of its argument and prints the text for a failing row
// instead of a dump of its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class LsspacingCase : public testing::TestWithParam<Case> {};

// Stores the letterset as FONT.kv but names it FONT, so the adding of the extension is exercised
// by each row as well.
TEST_P(LsspacingCase, RewritesTheLetterset) {
    const Case& c = GetParam();
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"), c.before);
    std::vector<std::string> args{"FONT"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    lstest::RunResult r = lstest::run_program("lsspacing", args, {c.input, dir.path, {}});
    EXPECT_EQ(r.out, banner + c.output);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    // Refused runs are compared too: their `after` equals `before`, so a partial write would show.
    EXPECT_EQ(lstest::read_file(dir.file("FONT.kv")), c.after);
    // A temporary file left behind by the rewrite would turn up in this list.
    EXPECT_EQ(lstest::list_names(dir.path), std::vector<std::string>{"FONT.kv"});
}

using F = LettersetForm;
// Built at program start from record_7_10 and the two glyphs, so it must stay below them: such
// variables of one source file are initialised in the order of their definition.
const Bytes kws_7_10 = font(F::kws, record_7_10);

// The success line goes to standard error, not to the output with the prompts, so rows put it into
// err, after the lines for refused answers or a raised height.
std::string written(int spacing, int dot_height) {
    return "lsspacing: FONT.kv: character spacing " + std::to_string(spacing) + ", dot height " +
           std::to_string(dot_height) + " written\n";
}

// The range is that of the prompt being answered: 0 to 255 for the spacing, 6 to 128 for the
// height of these fonts.
std::string asked_again(const std::string& problem, int low, int high) {
    return "lsspacing: " + problem + ": give a number from " + std::to_string(low) + " to " +
           std::to_string(high) + ", or press Enter to keep the value\n";
}

const std::string spacing_prompt = "  Enter new character spacing => ";

// A prompt comes back after each refusal, so three refused spacings and a fourth, accepted one
// take times(4, spacing_prompt).
std::string times(int n, const std::string& text) {
    std::string all;
    for (int i = 0; i < n; ++i)
        all += text;
    return all;
}

// Rows cover typed answers, command-line values, the letterset forms and refused files. With 12
// lines of y the run stops after ten, hence ten prompts, ten messages and status 1; after nine
// refusals the tenth prompt still accepts 8. The 3 << 20 bytes without a line end make three
// refused answers; the fourth spacing prompt and the height prompt then meet the end of input and
// keep both values. The text starting with two zero bytes carries its length, 16, because a plain
// C string would end at the first of them.
INSTANTIATE_TEST_SUITE_P(
    Table, LsspacingCase,
    testing::Values(
        Case{"arguments, no prompt; offsets move by 2",
             F::kws,
             kws_7_10,
             {"8", "12"},
             "",
             "",
             font(F::kws, record_8_12),
             0,
             written(8, 12)},
        Case{"empty answers change nothing",
             F::kws,
             kws_7_10,
             {},
             "\n\n",
             prompts(7, 10),
             kws_7_10,
             0},
        Case{"end of input is an empty answer",
             F::kws,
             kws_7_10,
             {},
             "",
             prompts(7, 10),
             kws_7_10,
             0},
        Case{"a line of blanks keeps the value",
             F::kws,
             kws_7_10,
             {},
             " \t\n  \n",
             prompts(7, 10),
             kws_7_10,
             0},
        Case{"an answer out of range is asked again, never wrapped",
             F::kws,
             kws_7_10,
             {},
             "300\n20\n\n",
             "Character spacing is 7 \n" + spacing_prompt + spacing_prompt +
                 "Dot height is 10 \n  Enter new dot height (6-128)=> ",
             font(F::kws, record_20_10),
             0,
             asked_again("300 is not from 0 to 255", 0, 255) + written(20, 10)},
        Case{"what is not a number is asked again",
             F::kws,
             kws_7_10,
             {},
             "-1\n12abc\n0x20\n 9 \n12\n",
             "Character spacing is 7 \n" + spacing_prompt + spacing_prompt + spacing_prompt +
                 spacing_prompt + "Dot height is 10 \n  Enter new dot height (6-128)=> ",
             font(F::kws, record_9_12),
             0,
             asked_again(q("-1") + " is not a number", 0, 255) +
                 asked_again(q("12abc") + " is not a number", 0, 255) +
                 asked_again(q("0x20") + " is not a number", 0, 255) + written(9, 12)},
        Case{"control bytes of a refused answer are shown as codes, never sent on",
             F::kws,
             kws_7_10,
             {},
             std::string("\0\0\n\x1b[2J\nit's\n9\n\n", 16),
             "Character spacing is 7 \n" + times(4, spacing_prompt) +
                 "Dot height is 10 \n  Enter new dot height (6-128)=> ",
             font(F::kws, record_9_10),
             0,
             asked_again(q(std::string("\0\0", 2)) + " is not a number", 0, 255) +
                 asked_again(q("\x1b[2J") + " is not a number", 0, 255) +
                 asked_again(q("it's") + " is not a number", 0, 255) + written(9, 10)},
        Case{"an answer is its first 79 characters; the rest of the line is dropped",
             F::kws,
             kws_7_10,
             {},
             "8" + std::string(78, ' ') + "x\n" + std::string(100000, 'x') + "\n\n",
             prompts(7, 10) + "  Enter new dot height (6-128)=> ",
             font(F::kws, record_8_10),
             0,
             asked_again(q(std::string(79, 'x')) + " is not a number", 6, 128) + written(8, 10)},
        Case{"a line without end is read a mebibyte at a time, each an answer",
             F::kws,
             kws_7_10,
             {},
             std::string(3 << 20, 'x'),
             "Character spacing is 7 \n" + times(4, spacing_prompt) +
                 "Dot height is 10 \n  Enter new dot height (6-128)=> ",
             kws_7_10,
             0,
             times(3, asked_again(q(std::string(79, 'x')) + " is not a number", 0, 255))},
        Case{"ten refusals in a row end the run, as with yes(1) for input",
             F::kws,
             kws_7_10,
             {},
             times(12, "y\n"),
             "Character spacing is 7 \n" + times(10, spacing_prompt),
             kws_7_10,
             1,
             times(10, asked_again(q("y") + " is not a number", 0, 255)) +
                 "lsspacing: 10 answers in a row were refused: nothing written\n"},
        Case{"nine refusals are still answered",
             F::kws,
             kws_7_10,
             {},
             times(9, "y\n") + "8\n\n",
             "Character spacing is 7 \n" + times(10, spacing_prompt) +
                 "Dot height is 10 \n  Enter new dot height (6-128)=> ",
             font(F::kws, record_8_10),
             0,
             times(9, asked_again(q("y") + " is not a number", 0, 255)) + written(8, 10)},
        Case{"a height out of range is asked again; end of input keeps it",
             F::kws,
             kws_7_10,
             {},
             "9\n5\n",
             prompts(7, 10) + "  Enter new dot height (6-128)=> ",
             font(F::kws, record_9_10),
             0,
             asked_again("5 is not from 6 to 128", 6, 128) + written(9, 10)},
        Case{"a refused answer sets no change",
             F::kws,
             kws_7_10,
             {},
             "\n129\n",
             prompts(7, 10) + "  Enter new dot height (6-128)=> ",
             kws_7_10,
             0,
             asked_again("129 is not from 6 to 128", 6, 128)},
        Case{"spacing argument: only the height is asked",
             F::kws,
             kws_7_10,
             {"44"},
             "\n",
             "Dot height is 10 \n  Enter new dot height (6-128)=> ",
             font(F::kws, record_44_10),
             0,
             written(44, 10)},
        Case{"an empty argument keeps the value without asking",
             F::kws,
             kws_7_10,
             {"", "12"},
             "",
             "",
             font(F::kws, record_7_12),
             0,
             written(7, 12)},
        Case{"an argument of only blanks keeps the value, as a blank answer does",
             F::kws,
             kws_7_10,
             {"   ", "12"},
             "",
             "",
             font(F::kws, record_7_12),
             0,
             written(7, 12)},
        Case{"so does a blank height argument, a tab among its blanks",
             F::kws,
             kws_7_10,
             {"44", " \t "},
             "",
             "",
             font(F::kws, record_44_10),
             0,
             written(44, 10)},
        Case{"a spacing argument out of range is refused",
             F::kws,
             kws_7_10,
             {"300"},
             "",
             "",
             kws_7_10,
             1,
             "lsspacing: character spacing: 300 is not from 0 to 255: give a number "
             "from 0 to 255, " +
                 keep_it},
        Case{"a number too long to hold is refused as typed",
             F::kws,
             kws_7_10,
             {"99999999999999999999"},
             "",
             "",
             kws_7_10,
             1,
             "lsspacing: character spacing: 99999999999999999999 is not from 0 to 255: give a "
             "number from 0 to 255, " +
                 keep_it},
        Case{"a height argument that is not a number is refused",
             F::kws,
             kws_7_10,
             {"8", "1A"},
             "",
             "",
             kws_7_10,
             1,
             "lsspacing: dot height: " + q("1A") +
                 " is not a number: give a number from 0 to "
                 "255, " +
                 keep_it},
        Case{"a control byte in an argument is shown as its code",
             F::kws,
             kws_7_10,
             {"8\x1b"},
             "",
             "",
             kws_7_10,
             1,
             "lsspacing: character spacing: " + q("8\x1b") +
                 " is not a number: give a number from 0 to "
                 "255, " +
                 keep_it},
        Case{"command-line height up to 255",
             F::kws,
             kws_7_10,
             {"7", "200"},
             "",
             "",
             font(F::kws, record_7_200),
             0,
             written(7, 200)},
        Case{"command-line height below the tallest is raised",
             F::kws,
             kws_7_10,
             {"7", "2"},
             "",
             "",
             font(F::kws, record_7_6),
             0,
             "lsspacing: FONT.kv: dot height 2 raised to 6, the height of the tallest glyph\n" +
                 written(7, 6)},
        Case{"stored height below the tallest is raised",
             F::kws,
             font(F::kws, record_7_4),
             {},
             "\n\n",
             prompts(7, 4),
             font(F::kws, record_7_6),
             0,
             "lsspacing: FONT.kv: dot height 4 raised to 6, the height of the tallest glyph\n" +
                 written(7, 6)},
        Case{"KWs: 16-bit offsets move by -2",
             F::kws_short,
             font(F::kws_short, record_8_10),
             {"7"},
             "\n",
             "Dot height is 10 \n  Enter new dot height (6-128)=> ",
             font(F::kws_short, record_7_10),
             0,
             written(7, 10)},
        Case{"KWV: 3 bytes a row of height",
             F::kwv,
             font(F::kwv, kwv_record_7_10),
             {"7", "14"},
             "",
             "",
             font(F::kwv, kwv_record_7_14),
             0,
             written(7, 14)},
        Case{"a record of several rows becomes canonical",
             F::kws,
             font(F::kws, {10, 2, 1, 0x40, 0, 3, 2, 0x80, 0x20, 0, 3}),
             {},
             "\n20\n",
             prompts(10, 10),
             font(F::kws, record_10_20),
             0,
             written(10, 20)},
        Case{"a spacing that cannot be stored is refused",
             F::kws,
             font(F::kws, {10, 9, 1, 0x00}),
             {},
             "\n12\n",
             prompts(-1, 10),
             font(F::kws, {10, 9, 1, 0x00}),
             1,
             "lsspacing: FONT.kv: character spacing -1 cannot be stored: give a spacing "
             "from 0 to 255\n"},
        Case{"a dot height of 0 is refused",
             F::kws,
             lstest::make_letterset(F::kws, {record_7_10, {0, 0}}),
             {"7", "0"},
             "",
             "",
             lstest::make_letterset(F::kws, {record_7_10, {0, 0}}),
             1,
             "lsspacing: FONT.kv: dot height 0 cannot be stored: give a dot height "
             "from 1 to 255\n"},
        Case{"too short to be a letterset",
             F::kws,
             Bytes{'K', 'W', 'S', 2, 0},
             {"1"},
             "",
             "Incorrect letterset format\n",
             Bytes{'K', 'W', 'S', 2, 0},
             1,
             "lsspacing: FONT.kv: not a letterset: shorter than 8 bytes\n"},
        Case{"no magic and no old style",
             F::kws,
             Bytes(20, 'a'),
             {"1"},
             "",
             "Incorrect letterset format\n",
             Bytes(20, 'a'),
             1,
             "lsspacing: FONT.kv: not a letterset: starts with 'aaaa'\n"}),
    [](const auto& info) {
        // GoogleTest takes letters, digits and underscores in a test name and needs each name to
        // be unique, so two `what` texts must differ in more than their punctuation.
        std::string name;
        for (char ch : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// A missing name counts as a failure, status 1, yet the usage lines go to standard output, after
// the banner.
TEST(Lsspacing, NoArgumentShowsUsage) {
    lstest::RunResult r = lstest::run_program("lsspacing", {});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner + "Enter name of letterset file on command line\n"
                              "Name may be followed by char spacing then dot height\n");
}

// The expected file is derived from the original byte by byte rather than through the builder, so
// that bytes the program has no reason to touch are checked as well.
TEST(Lsspacing, SpareEntriesAndTheRestOfTheBodyStayAsLoaded) {
    lstest::TempDir dir;
    Bytes before = kws_7_10;
    // The table of this form has 4-byte entries from byte 4 up to byte 403, room for 100. Three
    // are in use, so bytes 16 to 403 are spare; filled with their own positions, they would show
    // being cleared or shifted along with the real offsets.
    for (std::size_t pos = 4 + 4 * 3; pos < 404; ++pos)
        before[pos] = static_cast<std::uint8_t>(pos);
    before.insert(before.end(), {0xDE, 0xAD}); // bytes after the last record
    lstest::write_file(dir.file("F.kv"), before);
    // The spacing comes from the command line; the one empty line answers the height prompt and
    // keeps 10.
    lstest::RunResult r = lstest::run_program("lsspacing", {"F", "8"}, {"\n", dir.path, {}});
    ASSERT_EQ(r.status, 0);
    Bytes after = lstest::read_file(dir.file("F.kv"));
    Bytes expected = before;
    // Bytes 404 to 407 are the old 4-byte spacing record. The new one has 6 bytes, so the glyphs
    // and the two trailing bytes move up by 2.
    expected.erase(expected.begin() + 404, expected.begin() + 408);
    Bytes record = record_8_10;
    expected.insert(expected.begin() + 404, record.begin(), record.end());
    // Starts at 1 because entry 0 points to the spacing record itself, which still begins at 404;
    // the entries of the two glyphs grow by 2.
    for (std::size_t k = 1; k < 3; ++k)
        lscore::write_u32_le(expected, 4 + 4 * k, lscore::read_u32_le(before, 4 + 4 * k) + 2);
    EXPECT_EQ(after, expected);
}

TEST(Lsspacing, NamesFollowDosRules) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("font.kv"), kws_7_10);
    // Stored without an extension, so it is found just when the name given keeps .kv from being
    // added.
    lstest::write_file(dir.file("plain"), kws_7_10);
    // No file has the exact name: the one that differs only in case is meant.
    lstest::RunResult r = lstest::run_program("lsspacing", {"FONT", "8", "10"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lstest::read_file(dir.file("font.kv")), font(F::kws, record_8_10));
    // A name with a '.' gets no ".kv"; without one, it does.
    r = lstest::run_program("lsspacing", {"plain", "8", "10"}, {"", dir.path, {}});
    // The name became plain.kv, and the folder has no such file.
    EXPECT_EQ(r.out, banner + "Cannot open input file\n");
    EXPECT_EQ(r.status, 1);
    // The '.' of the leading "./" is enough to count as one in the name, so nothing is added and
    // the file plain is opened.
    r = lstest::run_program("lsspacing", {"./plain", "8", "10"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0);
    // Two names that differ only in case: neither is meant more than the other.
    LS_POSIX_ONLY("two names that differ only in case");
    // font.kv is still in the folder, so FONT now matches two files by letters and neither
    // exactly.
    lstest::write_file(dir.file("Font.kv"), kws_7_10);
    r = lstest::run_program("lsspacing", {"FONT", "9", "10"}, {"", dir.path, {}});
    EXPECT_EQ(r.out, banner + "Cannot open input file\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lstest::read_file(dir.file("Font.kv")), kws_7_10);
}

// This form has 2-byte entries, so its records start at 4 + 100 * 2 = 204. The spacing record
// takes 4 bytes and the filler 65327 from 208 on, which puts glyph_a at 65535, the largest offset
// 16 bits can hold. Spacing 8 lengthens the first record by 2; 65537 would wrap to 1, so the
// result has to come out in the form with 4-byte entries.
TEST(Lsspacing, ShortFormThatOutgrowsSixteenBitsMovesToTheLongForm) {
    // The last record starts at 65535: two more bytes of spacing record would wrap it.
    Bytes filler(65535 - 204 - 4, 0);
    filler[0] = 1;
    filler[1] = 1;
    Bytes before = lstest::make_letterset(F::kws_short, {record_7_10, filler, glyph_a});
    // Entry 2 lies at 4 + 2 * 2 = 8. This checks the setup: with the last record anywhere lower,
    // the test might pass without reaching the limit.
    ASSERT_EQ(lscore::read_u16_le(before, 8), 65535);
    lstest::TempDir dir;
    lstest::write_file(dir.file("BIG.kv"), before);
    lstest::RunResult r = lstest::run_program("lsspacing", {"BIG", "8", "10"}, {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(lstest::read_file(dir.file("BIG.kv")),
              lstest::make_letterset(F::kws, {record_8_10, filler, glyph_a}));
}

// A full disk, for real: the file-size limit makes the write fall short.
class LsspacingDiskFull : public testing::Test {
  protected:
    // Must stay the first member: name and options are built from it, and members are initialised
    // in the order of their declaration.
    lstest::TempDir dir;
    Bytes before = font(F::kws, record_7_10);
    Bytes after = font(F::kws, record_8_10);
    std::string name = dir.file("FONT.kv");
    // The limit of 300 is below the 404 bytes that come before the first record in this form, so
    // the rewritten file cannot be completed while it holds.
    lstest::RunOptions options{"", dir.path, 300};

    void SetUp() override {
        LS_POSIX_ONLY("a file-size limit");
#ifndef _WIN32
        lstest::write_file(name, before);
        // An unusual mode, which a file created with default rights would hardly get, so the retry
        // test can tell whether the rewrite carried it over.
        ASSERT_EQ(::chmod(name.c_str(), 0604), 0);
#endif
    }
    // The tests pass both values as arguments, so no prompt stands between the banner and the disk
    // message.
    const std::string asked = banner + "Disk Full!\nTry again (Y/N) ?\n";
};

TEST_F(LsspacingDiskFull, DecliningKeepsTheOriginal) {
    // The second pass works on the file the first one left, which is possible because declining
    // leaves the original in place. Both cases of the letter must decline.
    for (const char* answer : {"n\n", "N\n"}) {
        lstest::RunResult r =
            lstest::run_dialogue("lsspacing", {"FONT", "8", "10"}, options, "Try again (Y/N) ?\n",
                                 [&](pid_t, int) { return std::optional<std::string>(answer); });
        EXPECT_EQ(r.out, asked);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(lstest::read_file(name), before);
        EXPECT_EQ(lstest::list_names(dir.path), std::vector<std::string>{"FONT.kv"});
    }
}

// The input in options is empty, so the question meets the end of input. That has to count as
// declining: a retry would find the disk still full and the input still closed.
TEST_F(LsspacingDiskFull, ClosedInputGivesUp) {
    lstest::RunResult r = lstest::run_program("lsspacing", {"FONT", "8", "10"}, options);
    EXPECT_EQ(r.out, asked);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lstest::read_file(name), before);
    EXPECT_EQ(lstest::list_names(dir.path), std::vector<std::string>{"FONT.kv"});
}

// The callback runs when the question appears and gets the count of times so far. The first answer
// retries against the limit and brings the question back; the second follows the lifting of the
// limit, so that retry can finish.
TEST_F(LsspacingDiskFull, RetryAfterSpaceIsFreedWritesOneCompleteFile) {
    lstest::RunResult r = lstest::run_dialogue(
        "lsspacing", {"FONT", "8", "10"}, options, "Try again (Y/N) ?\n",
        [&](pid_t child, int times) -> std::optional<std::string> {
            if (times == 1)
                return "x\n"; // any answer but N retries: the disk is still full
            // Lifted while the child still waits for its answer; with the answer sent first, the
            // retry could run into the old limit.
            lstest::lift_file_size_limit(child);
            return "yes\n";
        });
    // The disk message appears twice, once for the first attempt and once for the retry after x; a
    // third would mean that the last retry failed too.
    EXPECT_EQ(r.out, asked + "Disk Full!\nTry again (Y/N) ?\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lstest::read_file(name), after);
    EXPECT_EQ(lstest::list_names(dir.path), std::vector<std::string>{"FONT.kv"});
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    // The mask drops the file type from st_mode and leaves the permission bits, which must be
    // those set in SetUp.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

} // namespace

namespace {

TEST(Lsspacing, HostFilesThatAreNoPlainLetterset) {
    LS_POSIX_ONLY("a FIFO, and drives that name nothing");
    lstest::TempDir dir;
#ifndef _WIN32
    // A FIFO is no letterset and must not make the program wait for a writer.
    ASSERT_EQ(::mkfifo(dir.file("pipe.kv").c_str(), 0600), 0);
#endif
    // Both values are in range, so the refusal can come from the file alone. No answers are
    // supplied either, as the run must end before it asks anything.
    lstest::RunResult r = lstest::run_program("lsspacing", {"pipe", "3", "30"}, {"", dir.path, {}});
    EXPECT_EQ(r.out, banner + "Cannot open input file\n");
    EXPECT_EQ(r.status, 1);
    // A drive names nothing here.
    lstest::write_file(dir.file("C:FONT.kv"), kws_7_10);
    // A file of exactly this name, with .kv added, was just written to the folder, so the refusal
    // is owed to the drive prefix and not to a missing file.
    r = lstest::run_program("lsspacing", {"C:FONT", "3", "30"}, {"", dir.path, {}});
    EXPECT_EQ(r.out, banner + "Cannot open input file\n");
}

TEST(Lsspacing, LinksAndLongNames) {
    lstest::TempDir dir;
    LS_POSIX_ONLY("symbolic links");
#ifndef _WIN32
    lstest::write_file(dir.file("real.kv"), kws_7_10);
    // The relative target is looked up from the folder of the link, so the link works wherever the
    // temporary folder lies.
    ASSERT_EQ(::symlink("real.kv", dir.file("link.kv").c_str()), 0);
    lstest::RunResult r = lstest::run_program("lsspacing", {"link", "8", "10"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0);
    // The file the link names is rewritten; the link stays a link.
    EXPECT_EQ(lstest::read_file(dir.file("real.kv")), font(F::kws, record_8_10));
    struct stat st {};
    // lstat describes the link itself. stat would follow it to real.kv, and the check below would
    // then fail even with the link intact.
    ASSERT_EQ(::lstat(dir.file("link.kv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // A name as long as the host allows can be rewritten in place.
    std::string name(251, 'n');
    // With .kv the name has 254 characters. Under the usual limit of 255 bytes this leaves almost
    // no room for a temporary name made by lengthening it.
    lstest::write_file(dir.file(name + ".kv"), kws_7_10);
    r = lstest::run_program("lsspacing", {name, "8", "10"}, {"", dir.path, {}});
    // Nothing but the banner: both values were given, so there is no prompt, and an error message
    // for the long name would show here.
    EXPECT_EQ(r.out, banner);
    EXPECT_EQ(lstest::read_file(dir.file(name + ".kv")), font(F::kws, record_8_10));
#endif
}

} // namespace
