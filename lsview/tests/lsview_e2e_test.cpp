// SPDX-License-Identifier: GPL-2.0-or-later
// lsview run as a user runs it, on letterset files of every form in a temporary folder.
#include "fixtures.hpp"
#include "letterset_builder.hpp"
#include "lsview/work/png_sheet.hpp"
#include "lsview/work/sheet_text.hpp"
#include "posix_only.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include "lscore/format/spacing_record.hpp"
#include "lscore/host/host_file.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using lscore::LettersetForm;
using lsview_test::Bytes;

// Runs the lsview program on letterset files written to a fresh temporary folder and compares its
// output, its exit status and the files left behind with what is expected. Three parameterised
// suites cover drawing as text, failing and writing a PNG sheet; the single tests after them cover
// chosen characters, sheets that outgrow memory or size limits, and a write that breaks off.
// Expected texts are put together from strings at namespace scope, which are built from top to
// bottom, so one that uses another must stand below it.
std::string lines(const std::vector<std::string>& text) {
    std::string joined;
    for (const std::string& line : text)
        joined += line + "\n";
    return joined;
}

// Only the form's name varies, because the new-style files hold the same glyphs and spacing. The
// fourth record is the spacing record, hence 4 records but 3 glyphs.
std::string new_style_summary(const std::string& form) {
    return lines({"Form: " + form, "Records: 4 (3 glyphs)", "Dot height: 7", "Character spacing: 9",
                  "Tallest glyph: 6 rows", "Widest row: 24 dots (3 bytes)"});
}

// Both records are glyphs here, as the old style has no record for the spacing. The dot height is
// one full band of 8 rows plus 3 rows of the second, 11.
const std::string old_style_summary =
    lines({"Form: old style", "Records: 2 (2 glyphs)", "Cell: 3 dots x 2 bands", "Dot height: 11",
           "Character spacing: 4", "Tallest glyph: 10 rows", "Widest row: 3 dots (1 byte)"});

// Glyph 34 of the sample in '#' and '.', over its own 3 columns and the dot height of 7.
const std::string sample_34_ascii = lines({"", "Character '\"' (34, 0x22): 3 dots wide, 4 rows",
                                           "...", "...", "#.#", ".#.", "...", "...", "..."});

// All three glyphs of the sample: 33 is wider than spacing + 1, 35 is blank and one column.
const std::string sample_ascii =
    lines({"", "Character '!' (33, 0x21): 24 dots wide, 6 rows", "........................",
           "########################", ".#.#.#.#................", "#......................#",
           "#......................#", "########################", "........................"}) +
    sample_34_ascii +
    lines({"", "Character '#' (35, 0x23): 0 dots wide, 4 rows", ".", ".", ".", ".", ".", ".", "."});

// Each glyph is padded with blank rows to the dot height of 11: one row under the 10 of glyph 33,
// three under the 8 of glyph 34. The columns stop at the glyph's own width, so glyph 34 is one
// character across.
const std::string old_style_ascii = lines({"",
                                           "Character '!' (33, 0x21): 3 dots wide, 10 rows",
                                           "#..",
                                           "...",
                                           "...",
                                           "...",
                                           "...",
                                           "...",
                                           "...",
                                           ".#.",
                                           "...",
                                           "..#",
                                           "...",
                                           "",
                                           "Character '\"' (34, 0x22): 1 dot wide, 8 rows",
                                           "#",
                                           "#",
                                           "#",
                                           "#",
                                           "#",
                                           "#",
                                           "#",
                                           "#",
                                           ".",
                                           ".",
                                           "."});

// One file and the whole standard output expected for it. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct FormCase {
    const char* name;
    Bytes file;
    std::string out;
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside FormCase. Without it
// a failure would print the raw bytes of the struct.
void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

class EveryForm : public testing::TestWithParam<FormCase> {};

// The program runs inside the temporary folder, so the bare file name is enough and nothing else
// lies around to be picked up.
TEST_P(EveryForm, PrintsTheValuesAndDrawsEveryGlyph) {
    const FormCase& c = GetParam();
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"), c.file);
    lstest::RunResult r = lstest::run_program("lsview", {"FONT.kv", "--ascii"}, {"", dir.path, {}});
    // These are EXPECTs, so that a wrong text does not hide the error output and the status, which
    // often tell why.
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// The three new-style forms share one drawing: they store the same pictures under different
// encodings, and a difference between them would be a decoding error. Two of the test names, KWS
// and KWs, differ only in letter case.
INSTANTIATE_TEST_SUITE_P(
    Forms, EveryForm,
    testing::Values(FormCase{"KWS", lsview_test::sample_new_style(LettersetForm::kws),
                             new_style_summary("KWS") + sample_ascii},
                    FormCase{"KWs", lsview_test::sample_new_style(LettersetForm::kws_short),
                             new_style_summary("KWs") + sample_ascii},
                    FormCase{"KWV", lsview_test::sample_new_style(LettersetForm::kwv),
                             new_style_summary("KWV") + sample_ascii},
                    FormCase{"old_style", lsview_test::sample_old_style(),
                             old_style_summary + old_style_ascii}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST(Lsview, DrawsTheChosenCharactersInHalfBlocks) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"),
                       lsview_test::sample_new_style(LettersetForm::kws_short));
    // A line of half blocks carries two rows of dots. The 7 rows make 4 lines: rows 0 and 1 are
    // blank, rows 2 and 3 (#.# over .#.) give ▀▄▀, rows 4 and 5 are blank, and row 6 has a line to
    // itself.
    const std::string glyph_34 = lines({"", "Character '\"' (34, 0x22): 3 dots wide, 4 rows",
                                        "┌───┐", "│   │", "│▀▄▀│", "│   │", "│   │", "└───┘"});
    // The name as the other programs take it: ".kv" added, letter case ignored.
    lstest::RunResult r = lstest::run_program("lsview", {"font", "\"", "0x22"}, {"", dir.path, {}});
    // The quote and 0x22 name the same code, and it is drawn twice: the arguments are followed one
    // by one, with repeats kept.
    EXPECT_EQ(r.out, new_style_summary("KWs") + glyph_34 + glyph_34);
    EXPECT_EQ(r.status, 0);
}

// The error text stands last with an empty default, so that the cases that only print the usage
// can leave it out.
struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    int status;
    std::string err = {};
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class Failures : public testing::TestWithParam<FailureCase> {};

// Every case gets the same three files and differs only in its arguments, so a new case must not
// rely on a file of its own.
TEST_P(Failures, SayWhyInOneLineOrShowTheUsage) {
    const FailureCase& c = GetParam();
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"), lsview_test::sample_new_style(LettersetForm::kws));
    lstest::write_file(dir.file("OTHER.bin"), Bytes(300, 0xA5));
    // The cut leaves the first bytes as they were, so the file is still known as a letterset and
    // gets the message about its header, unlike OTHER.bin, which is refused as foreign.
    Bytes cut = lsview_test::sample_new_style(LettersetForm::kwv);
    cut.resize(350); // shorter than its header
    lstest::write_file(dir.file("CUT.kv"), cut);
    lstest::RunResult r = lstest::run_program("lsview", c.args, {"", dir.path, {}});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    // A failed run must leave the folder as it was. This matters for the cases that name s.png: no
    // sheet, not even an empty one, may appear.
    EXPECT_EQ(lstest::list_names(dir.path),
              (std::vector<std::string>{"CUT.kv", "FONT.kv", "OTHER.bin"}));
}

// The usage goes to standard output both when it is asked for and when there are no arguments;
// only the exit status, 0 or 1, tells the two apart.
const std::string usage = lines(
    {"Usage: lsview FILE [CHARACTER...] [--ascii]",
     "       lsview FILE --png SHEET.png [--scale N] [--force] [CHARACTER...]",
     "       lsview FILE --compare OTHER [--png SHEET.png [--scale N]] [CHARACTER...] [--ascii]",
     "Shows a letterset's values and draws its glyphs, or the chosen ones: a CHARACTER is",
     "a character (A) or a code (65, 0x41). --ascii draws with '#' and '.'; --png writes",
     "all glyphs on one picture, N pixels a dot (1 to 16, default 4). --compare sets OTHER's",
     "glyphs beside FILE's, each in a frame of its own width. A SHEET.png that holds",
     "something else than a picture is refused unless --force is given."});

#ifdef _WIN32
// The options of every program and where the manual is, after the usage.
const std::string manual_line =
    "  -h, --help   this help (also /?)\n"
    "  --version    the version\n"
    "  --           ends the options: the arguments after it are names\n"
    "More in the manual: manual\\lsview.txt in the folder of lsview.exe\n";
#else
// Both branches define the same name, so the table of cases below needs no condition of its own.
// The texts differ in how /? is described and in where the manual is found.
const std::string manual_line =
    "  -h, --help   this help (on Windows also /?)\n"
    "  --version    the version\n"
    "  --           ends the options: the arguments after it are names\n"
    "Manual page: man lsview, or man -l build/man/lsview.1 after a build\n";
#endif

// Mistakes in the arguments print nothing on standard output, while a file that cannot be opened
// or decoded also puts a short line there. In the cases with "!" the first character is valid, yet
// neither the summary nor its drawing appears: all the characters are checked before anything is
// printed. "65" is read as a code, "AB" is neither a code nor one character, and é becomes 130,
// its place in code page 437. The scale of 17 is one past the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Failures,
    testing::Values(
        FailureCase{"no_argument", {}, usage, 1},
        FailureCase{"help", {"--help"}, usage + "Options:\n" + manual_line, 0},
        FailureCase{"unknown_option",
                    {"FONT.kv", "--pgn", "s.png"},
                    "",
                    1,
                    "lsview: --pgn: no such option; lsview --help shows the usage\n"},
        FailureCase{"png_without_name",
                    {"FONT.kv", "--png"},
                    "",
                    1,
                    "lsview: --png needs a value: the name of the sheet to write; lsview --help "
                    "shows the usage\n"},
        FailureCase{"scale_without_png",
                    {"FONT.kv", "--scale", "2"},
                    "",
                    1,
                    "lsview: --scale 2: the scale is that of a sheet: give --png SHEET.png; "
                    "lsview --help shows the usage\n"},
        FailureCase{"missing_file",
                    {"NOPE.kv"},
                    "Cannot open input file\n",
                    1,
                    // The system's own words: ENOENT on POSIX, ERROR_FILE_NOT_FOUND on Windows.
                    "lsview: NOPE.kv: " + lscore::describe_host_error({2}) + "\n"},
        FailureCase{"foreign_file",
                    {"OTHER.bin"},
                    "Incorrect letterset format\n",
                    1,
                    "lsview: OTHER.bin: neither a new-style nor an old-style letterset\n"},
        FailureCase{"cut_file",
                    {"CUT.kv"},
                    "Incorrect letterset format\n",
                    1,
                    "lsview: CUT.kv: a letterset cut short in its header\n"},
        FailureCase{"code_outside",
                    {"FONT.kv", "!", "65"},
                    "",
                    1,
                    "lsview: FONT.kv: character 65 (0x41) is not in this letterset, which has "
                    "codes 33 to 35\n"},
        FailureCase{
            "not_a_character", {"FONT.kv", "AB"}, "", 1, "lsview: not a character or a code: AB\n"},
        FailureCase{"character_through_the_code_page",
                    {"FONT.kv", "!", "é"},
                    "",
                    1,
                    "lsview: FONT.kv: character 130 (0x82) is not in this letterset, which has "
                    "codes 33 to 35\n"},
        FailureCase{"character_beyond_the_code_page",
                    {"FONT.kv", "ß"},
                    "",
                    1,
                    "lsview: ß is none of a letterset's characters (code page 437)\n"},
        FailureCase{"scale_too_big",
                    {"FONT.kv", "--png", "s.png", "--scale", "17"},
                    "",
                    1,
                    "lsview: --scale 17: give a number from 1 to 16\n"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The summary is only the first part of the expected output; the test adds the line about the
// sheet, whose size it takes from the layout.
struct SheetCase {
    const char* name;
    Bytes file;
    std::string summary;
};

void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.name;
}

class Sheet : public testing::TestWithParam<SheetCase> {};

// The expected sheet comes from the same layout and row functions that the test links in, so this
// checks that the program writes those rows unchanged. The single pixels checked first pin down
// the picture itself, which a comparison of the rows alone would not.
TEST_P(Sheet, IsTheViewsRowsAsAGreyPng) {
    const SheetCase& c = GetParam();
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"), c.file);
    lscore::LettersetView view = *lscore::view_letterset_bytes(c.file);
    // The scale must equal the one given to the program below, or the sizes and every row would
    // differ.
    lsview::SheetLayout layout = lsview::layout_sheet(view, 3);
    lstest::RunResult r = lstest::run_program(
        "lsview", {"FONT.kv", "--png", "sheet.png", "--scale", "3"}, {"", dir.path, {}});
    EXPECT_EQ(r.out, c.summary + "Wrote sheet.png (" + std::to_string(layout.width) + " x " +
                         std::to_string(layout.height) + " pixels)\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lstest::list_names(dir.path), (std::vector<std::string>{"FONT.kv", "sheet.png"}));

    // ASSERT is needed here and for the sizes: the pixel checks below index into the picture
    // without a bounds check.
    std::optional<lsview_test::GreyPicture> png = lsview_test::read_grey_png(dir.file("sheet.png"));
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, layout.width);
    ASSERT_EQ(png->height, layout.height);
    EXPECT_EQ(png->at(0, 0), lsview::SHADE_GRID);
    // Glyph 33's top left dot: row 1 of the new style's glyph, row 0 of the old style's.
    const unsigned dot_y = view.form == LettersetForm::old_style ? 0 : 1;
    // Across, this passes the left grid line, the cell of code 32 and the next grid line, then
    // goes one pixel in, to the middle of a dot 3 pixels wide. For the new style that is 1 + 24 x
    // 3 + 1 + 1 = 75.
    EXPECT_EQ(
        png->at(1 + layout.cell_columns * 3 + 1 + 1, 1 + (lsview::LABEL_ROWS + dot_y) * 3 + 1),
        lsview::SHADE_DOT);
    // The outermost pixels are grid, so the last cell is reached one pixel further in. A grid row
    // has 16 cells, and 32 + 15 is past the last code of both samples.
    EXPECT_EQ(png->at(png->width - 2, png->height - 2), lsview::SHADE_ABSENT); // code 47
    std::vector<std::uint8_t> row(layout.width);
    // The loop stops at the first row that differs and names it, rather than reporting every row
    // after it.
    for (unsigned y = 0; y < png->height; ++y) {
        lsview::sheet_row(view, layout, y, row);
        ASSERT_TRUE(std::equal(row.begin(), row.end(), png->pixels.begin() + y * png->width))
            << "row " << y;
    }
}

// One new-style form is enough here, since the decoding of each form is tested elsewhere; the old
// style is added for its different cell size and its first glyph row.
INSTANTIATE_TEST_SUITE_P(
    Forms, Sheet,
    testing::Values(SheetCase{"KWS", lsview_test::sample_new_style(LettersetForm::kws),
                              new_style_summary("KWS")},
                    SheetCase{"old_style", lsview_test::sample_old_style(), old_style_summary}),
    [](const testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

TEST(Lsview, DrawsTheChosenCharactersAfterTheSheet) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"), lsview_test::sample_new_style(LettersetForm::kws));
    lstest::RunResult r = lstest::run_program(
        "lsview", {"FONT.kv", "--png", "sheet.png", "--ascii", "34"}, {"", dir.path, {}});
    // At the default scale of 4 the width is 16 x (24 x 4 + 1) + 1 = 1553, and the height, with 7
    // label rows over 7 dot rows, is 14 x 4 + 1 + 1 = 58. The line about the sheet comes before
    // the drawing, though the character is the last argument.
    EXPECT_EQ(r.out,
              new_style_summary("KWS") + "Wrote sheet.png (1553 x 58 pixels)\n" + sample_34_ascii);
    EXPECT_EQ(r.status, 0);
}

TEST(Lsview, ASheetWithoutMemoryForItSaysSo) {
    LS_POSIX_ONLY("a limit of the address space");
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#endif
    // Cells as wide and tall as a damaged spacing record can make them: a sheet of at least
    // 30 million pixels where the program may have 24 MB in all.
    const Bytes file = lstest::make_letterset(
        LettersetForm::kws,
        {lscore::build_spacing_record(LettersetForm::kws, 2031, 255), {1, 0, 1, 0x80, 0}});
    const lscore::LettersetView view = *lscore::view_letterset_bytes(file);
    // Looks for the largest scale that still fits, so that the run fails for memory and not for
    // size. Cells of 2032 dots make a sheet 65041 pixels wide at scale 2, but 97553 at scale 3.
    // The loop also ends at scale 1 without having checked it, hence the assertion after it.
    int scale = lsview::MAX_SCALE;
    while (scale > 1 && !lsview::sheet_fits(lsview::layout_sheet(view, scale)))
        --scale;
    const lsview::SheetLayout layout = lsview::layout_sheet(view, scale);
    ASSERT_TRUE(lsview::sheet_fits(layout));
    // Keeps the test meaningful: at a byte a pixel, 30 million pixels are more than the limit of
    // 24 x 1048576 = 25165824 bytes, so the sheet cannot be held whole.
    ASSERT_GE(layout.width * layout.height, 30'000'000u);
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"), file);
    lstest::RunOptions limited{"", dir.path, {}};
    // The limit is passed with the run's options and applies to the program; the test has already
    // made its own view and layout.
    limited.memory_limit = 24L << 20;
    lstest::RunResult r = lstest::run_program(
        "lsview", {"FONT.kv", "--png", "sheet.png", "--scale", std::to_string(scale)}, limited);
    EXPECT_EQ(r.err, "lsview: sheet.png: a sheet of " + std::to_string(layout.width) + " x " +
                         std::to_string(layout.height) +
                         " pixels finds not enough memory: try a smaller --scale\n");
    EXPECT_EQ(r.status, 1);
    // The sheet must not leave an empty or partial file behind when memory runs out.
    EXPECT_EQ(lstest::list_names(dir.path), std::vector<std::string>{"FONT.kv"});
}

// A sheet too big at the default scale is drawn smaller, and says so; one asked for at a
// scale is still refused when it is too big.
TEST(Lsview, ASheetTooBigAtTheDefaultScaleIsDrawnToFit) {
    lstest::TempDir dir;
    // One glyph of a row of 130 bytes, its last dot at column 1032: 16 cells of 1033 dots
    // pass 65535 pixels across at 4 pixels a dot.
    lstest::write_file(
        dir.file("WIDE.kv"),
        lstest::make_letterset(LettersetForm::kws_short,
                               {lscore::build_spacing_record(LettersetForm::kws_short, 7, 1),
                                {1, 0, 130, 0x55, 127, 0x00, 0x00, 0x00, 0x80}}));
    lstest::RunResult r =
        lstest::run_program("lsview", {"WIDE.kv", "--png", "s.png"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "lsview: s.png: drawn at 3 pixels a dot, so that the sheet fits\n");
    // 16 x (1033 x 3 + 1) + 1 = 49601 across, and 7 label rows with 1 dot row give 8 x 3 + 2 = 26
    // down. At 4 pixels a dot the width would be 66129. Only the end is compared, because the
    // summary comes first.
    EXPECT_TRUE(r.out.ends_with("Wrote s.png (49601 x 26 pixels)\n")) << r.out;

    // 4 is also the default, so the two runs differ only in the scale being asked for: then it is
    // not lowered silently.
    r = lstest::run_program("lsview", {"WIDE.kv", "--png", "t.png", "--scale", "4"},
                            {"", dir.path, {}});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("t.png")));

    // The comparison sheet has to step down in the same way, so it is tried with the same wide
    // file on both sides.
    r = lstest::run_program("lsview", {"WIDE.kv", "--compare", "WIDE.kv", "--png", "c.png"},
                            {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "lsview: c.png: drawn at 3 pixels a dot, so that the sheet fits\n");
}

TEST(Lsview, ASheetThatCannotBeWrittenWholeLeavesTheOldOne) {
    LS_POSIX_ONLY("a file-size limit");
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"), lsview_test::sample_new_style(LettersetForm::kws));
    // The first 8 bytes are the PNG signature. They make the old file pass as a picture, so that
    // it may be replaced without --force and the run gets as far as writing.
    const Bytes old_sheet = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 'o', 'l', 'd'};
    lstest::write_file(dir.file("sheet.png"), old_sheet);
    // Writes past 100 bytes fail as on a full disk.
    lstest::RunResult r =
        lstest::run_program("lsview", {"FONT.kv", "--png", "sheet.png"}, {"", dir.path, 100});
    // The summary is printed before the sheet is written, but the line "Wrote sheet.png" must be
    // absent.
    EXPECT_EQ(r.out, new_style_summary("KWS"));
    EXPECT_EQ(r.err, "lsview: sheet.png: cannot be written whole: File too large\n");
    EXPECT_EQ(r.status, 1);
    // The old bytes must survive exactly, which rules out writing over the file in place. The
    // listing after it shows that no half-written file under another name stays behind either.
    EXPECT_EQ(lstest::read_file(dir.file("sheet.png")), old_sheet);
    EXPECT_EQ(lstest::list_names(dir.path), (std::vector<std::string>{"FONT.kv", "sheet.png"}));
}

} // namespace
