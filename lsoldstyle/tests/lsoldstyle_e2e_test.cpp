// SPDX-License-Identifier: GPL-2.0-or-later
// lsoldstyle run as a user runs it, on real files in a temporary folder.
#include "letterset_builder.hpp"
#include "posix_only.hpp"
#include "program_banner.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include "lscore/format/old_style.hpp"
#include "lscore/format/spacing_record.hpp"

#include <gtest/gtest.h>

namespace {

using lscore::LettersetForm;
using lstest::Bytes;

// Runs the built lsoldstyle as a separate process and checks what it prints, its exit status and
// the files it leaves. Tests that need files write lettersets into a temporary folder of their
// own, run the program there and read the results back. `small` and small_old_style are a matching
// pair, the input and the exact file expected of it. Where the old style cannot hold a letterset,
// the tests look for the notice on standard output, the reason on standard error, or the \"KWV\"
// file itself.
const std::string banner =
    lstest::program_banner("Change new style KARVELO lettersets to old style");

// Spacing 7, dot height 10; '!' a single dot; '"' three blank rows.
const std::vector<Bytes> small = {{10, 9, 1, 0x01}, {1, 0, 1, 0x80}, {3, 3}};

// The old-style image of `small`. The widths are 1 for '!', whose dot is in the first column, and
// 0 for the blank '"'. Cells shrink from the 8 columns of a one-byte row to the widest used, 1, so
// the bitmap is one byte a glyph: 0x80, the top row's bit, and 0x00.
Bytes small_old_style() {
    lscore::OldStyleInfo info{1, 1, 7, 10, 2};
    return lscore::build_old_style_image(info, Bytes{1, 0}, Bytes{0x80, 0x00});
}

// The DOS text as it was, and for today's user the way to the help.
TEST(Lsoldstyle, NoArgumentShowsUsage) {
    lstest::RunResult r = lstest::run_program("lsoldstyle", {});
    EXPECT_EQ(r.out, banner + "Enter names of input and output files on command line\n");
    EXPECT_EQ(r.err, "lsoldstyle: no INPUT given; lsoldstyle --help shows the usage\n");
    EXPECT_EQ(r.status, 1);
}

// The example of an output is one of the old style, in the quotes of the user's shell.
TEST(Lsoldstyle, AnEmptyOutputIsRefusedWithAnOldStyleExample) {
    lstest::TempDir dir;
    // The input exists, so the refusal can only be about the empty output.
    lstest::write_file(dir.file("O.kv"), lstest::make_letterset(LettersetForm::kws_short, small));
    lstest::RunResult r = lstest::run_program("lsoldstyle", {"O.kv", ""}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 1);
#ifdef _WIN32
    const std::string example = "\"*.v2\"";
#else
    const std::string example = "'*.v2'";
#endif
    EXPECT_EQ(r.err, "lsoldstyle: an empty output pattern names no output: give one, such as " +
                         example + ", or none to rewrite the lettersets in place\n");
}

// FONT is given without its extension and without an output, so FONT.kv is both read and replaced.
TEST(Lsoldstyle, ConvertsInPlaceAndReadsBackThroughLsspacing) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"),
                       lstest::make_letterset(LettersetForm::kws_short, small));
    lstest::RunResult r = lstest::run_program("lsoldstyle", {"FONT"}, {"", dir.path, {}});
    EXPECT_EQ(r.out, banner + "FONT.kv\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lstest::read_file(dir.file("FONT.kv")), small_old_style());
    // lsspacing gets two empty lines as its input. The dot height of 10 is more than the 8 rows of
    // the single band, so it can only come from the info, not from the cells.
    r = lstest::run_program("lsspacing", {"FONT"}, {"\n\n", dir.path, {}});
    EXPECT_NE(r.out.find("Character spacing is 7 \n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Dot height is 10 \n  Enter new dot height (1-128)=> "), std::string::npos)
        << r.out;
}

TEST(Lsoldstyle, FallsBackToKwvWhereTheOldStyleCannotHoldIt) {
    // 32-byte rows: a cell of 256 dots does not fit the one-byte cell width.
    Bytes wide = {2, 0, 32, 0x55, 32, 0x11, 0, 1};
    lstest::TempDir dir;
    lstest::write_file(dir.file("W.kv"),
                       lstest::make_letterset(LettersetForm::kws, {small[0], wide}));
    lstest::RunResult r = lstest::run_program("lsoldstyle", {"W", "*.V2"}, {"", dir.path, {}});
    // The line after the notice shows the letterset's characters: '!' alone, since one glyph
    // follows the spacing record.
    EXPECT_EQ(r.out, banner + "W.kv\nCannot use with KARVELO version 2\n ! \n");
    EXPECT_EQ(r.err, "lsoldstyle: W.kv: a glyph wider than the 248 dots of an old-style cell: "
                     "written in the \"KWV\" form\nlsoldstyle: W.kv -> W.V2\n");
    // Falling back to the other form is still a success.
    EXPECT_EQ(r.status, 0);
    // Every row coded, the nine blank ones first, as the rows come.
    Bytes spacing = {10, 0};
    // Nine blank rows here and the row with the dot after them make up the 10 rows of the first
    // byte. The dot is in the eighth column, which is spacing 7.
    for (int i = 1; i < 10; ++i)
        spacing.insert(spacing.end(), {1, 0, 0});
    spacing.insert(spacing.end(), {1, 0, 0x01});
    Bytes glyph = {2, 0, 32, 0, 0x55, 32, 0x11, 32, 0, 0x55, 32, 0x11};
    EXPECT_EQ(lstest::read_file(dir.file("W.V2")),
              lstest::make_letterset(LettersetForm::kwv, {spacing, glyph}));
    // The output has another name, so the input must be left byte for byte as it was.
    EXPECT_EQ(lstest::read_file(dir.file("W.kv")),
              lstest::make_letterset(LettersetForm::kws, {small[0], wide}));
}

TEST(Lsoldstyle, CapacityDecidesTheForm) {
    // 5-byte rows, 72 rows (9 bands): 91 records fit, 92 do not.
    Bytes glyph = {72, 0, 5, 0x55, 5, 0x81, 0, 71};
    // A cell is 40 columns by 9 bands, 360 bytes. 91 cells take 32760 bytes, within the 32767, and
    // 92 take 33120. The spacing record counts as a cell here: 92 records are reported as 92
    // cells.
    for (int records : {91, 92}) {
        std::vector<Bytes> letterset(static_cast<std::size_t>(records), glyph);
        // The first copy of the glyph gives way to a spacing record: dot height 72, and a dot in
        // the first column, which is spacing 0.
        letterset[0] = {72, 71, 1, 0x80};
        lstest::TempDir dir;
        lstest::write_file(dir.file("F.kv"), lstest::make_letterset(LettersetForm::kws, letterset));
        lstest::RunResult r = lstest::run_program("lsoldstyle", {"F", "OUT"}, {"", dir.path, {}});
        Bytes out = lstest::read_file(dir.file("OUT.kv"));
        // The first three bytes tell the forms apart; the file has the same name either way.
        bool kwv = out[0] == 'K' && out[1] == 'W' && out[2] == 'V';
        EXPECT_EQ(kwv, records == 92) << records;
        EXPECT_EQ(r.out.find("Cannot use with KARVELO version 2") != std::string::npos,
                  records == 92);
        EXPECT_EQ(r.err.find("F.kv: 92 cells of 40 x 72 dots, more than the 32767 bytes of an "
                             "old-style bitmap: written in the \"KWV\" form\n") !=
                      std::string::npos,
                  records == 92)
            << r.err;
    }
}

TEST(Lsoldstyle, FallsBackToKwvWhenThePackedFileIsTooLongToRead) {
    // 65 glyphs of 31 x 16 dots pass the capacity test, but their column bytes alternate
    // between 0x55 and 0x54, and a lone 0x55 packs to three bytes: the old-style file would
    // outgrow the 32767 bytes that are read of it.
    Bytes glyph = {16, 1,   31, 0x55, 0x80 + 31, 1,  0,    255, 1,   255,
                   2,  255, 1,  255,  2,         31, 0x55, 31,  0xAA};
    // Rows 8 to 15 are the second band. A band's eighth row is the lowest bit of its column bytes,
    // so 0x55 and 0x54 differ in that row alone.
    for (int row = 8; row < 16; ++row)
        glyph.insert(glyph.end(), {255, static_cast<std::uint8_t>(row % 2 == 0 ? 2 : 1)});
    glyph.back() = 7;
    // A 31-byte row is 248 columns, and 16 rows are two bands, so a cell takes 496 bytes. Even 66
    // of them make 32736, just within 32767, so the capacity test cannot be what sends this
    // letterset to the other form.
    std::vector<Bytes> records(66, glyph);
    records[0] = small[0];
    lstest::TempDir dir;
    lstest::write_file(dir.file("C.kv"), lstest::make_letterset(LettersetForm::kws_short, records));
    lstest::RunResult r = lstest::run_program("lsoldstyle", {"C", "*.v2"}, {"", dir.path, {}});
    EXPECT_NE(r.out.find("C.kv\nCannot use with KARVELO version 2\n"), std::string::npos) << r.out;
    // The packed length itself is left open: only the words on both sides of the number are
    // matched.
    EXPECT_NE(r.err.find("C.kv: packed, the old-style file would take "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(" bytes, more than the 32767 that are read of it: written in the \"KWV\" "
                         "form\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.status, 0);
    Bytes out = lstest::read_file(dir.file("C.v2"));
    // Stops the test here on a shorter file, as the next line reads three bytes.
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 3), "KWV");
}

TEST(Lsoldstyle, ASpacingTheOldStyleCannotHoldIsKeptInTheKwvForm) {
    // The largest spacing the old style holds, and the smallest it does not (which a byte
    // would have taken as 0).
    for (int spacing : {255, 256}) {
        SCOPED_TRACE(spacing);
        // Spacing 255 puts the dot in column 256, a row of 32 bytes, while the glyphs' rows are
        // one byte long. The spacing must therefore be measured by its own row length, or it would
        // be cut to the glyphs' width.
        const std::vector<Bytes> wide_spacing = {
            lscore::build_spacing_record(LettersetForm::kws, spacing, 10), small[1], small[2]};
        lstest::TempDir dir;
        lstest::write_file(dir.file("S.kv"),
                           lstest::make_letterset(LettersetForm::kws, wide_spacing));
        lstest::RunResult r = lstest::run_program("lsoldstyle", {"S", "*.v2"}, {"", dir.path, {}});
        EXPECT_EQ(r.status, 0);
        Bytes out = lstest::read_file(dir.file("S.v2"));
        if (spacing == 255) {
            EXPECT_EQ(r.out, banner + "S.kv\n");
            lscore::OldStyleInfo info;
            Bytes widths, bitmap;
            // The info is looked at only once the file has been read as old style.
            ASSERT_EQ(lscore::read_old_style(out, info, widths, bitmap),
                      lscore::OldStyleStatus::read);
            EXPECT_EQ(info.char_spacing, 255);
            continue;
        }
        EXPECT_EQ(r.out, banner + "S.kv\nCannot use with KARVELO version 2\n !\" \n");
        EXPECT_EQ(r.err, "lsoldstyle: S.kv: character spacing 256, more than the 255 of the old "
                         "style: written in the \"KWV\" form\nlsoldstyle: S.kv -> S.v2\n");
        // The file is parsed again rather than compared byte by byte, to show that 256 comes back
        // whole and the dot height with it.
        lscore::LoadResult again =
            lscore::parse_letterset(out, lscore::AcceptedForms::every_form_and_style);
        ASSERT_EQ(again.status, lscore::LoadStatus::loaded);
        EXPECT_EQ(again.image.form, LettersetForm::kwv);
        EXPECT_EQ(lscore::read_spacing_record(again.image).spacing, 256);
        EXPECT_EQ(lscore::read_spacing_record(again.image).dot_height, 10);
    }
}

// Only the new style is converted: a \"KWV\" letterset and one already in the old style each get
// the message, and no .v2 file appears for either. The status stays 0, so a skipped file does not
// count as a failure.
TEST(Lsoldstyle, OtherFormsAreSkipped) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("A.kv"), lstest::make_letterset(LettersetForm::kwv, small));
    lstest::write_file(dir.file("B.kv"), small_old_style());
    lstest::RunResult r = lstest::run_program("lsoldstyle", {"*.kv", "*.v2"}, {"", dir.path, {}});
    EXPECT_EQ(r.out,
              banner + "A.kv\nIncorrect letterset format\nB.kv\nIncorrect letterset format\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lstest::list_names(dir.path), (std::vector<std::string>{"A.kv", "B.kv"}));
}

TEST(Lsoldstyle, RowsLongerThanTheCodesHoldAreSkipped) {
    // A 128-byte row sends the letterset to the "KWV" form, whose codes hold 127 bytes a row.
    const Bytes too_long = {1, 0, 128, 0x55, 64, 0x11, 0x55, 64, 0x22};
    lstest::TempDir dir;
    lstest::write_file(dir.file("A.kv"),
                       lstest::make_letterset(LettersetForm::kws, {small[0], too_long}));
    // B.kv comes after the refused A.kv, to show that the batch goes on and still writes B.v2.
    lstest::write_file(dir.file("B.kv"), lstest::make_letterset(LettersetForm::kws, small));
    lstest::RunResult r = lstest::run_program("lsoldstyle", {"*.kv", "*.v2"}, {"", dir.path, {}});
    EXPECT_EQ(r.out, banner + "A.kv\nIncorrect letterset format\nB.kv\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lstest::list_names(dir.path), (std::vector<std::string>{"A.kv", "B.kv", "B.v2"}));
}

TEST(Lsoldstyle, DiskFullRetryWritesTheSameImage) {
    LS_POSIX_ONLY("a file-size limit");
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"), lstest::make_letterset(LettersetForm::kws, small));
    // The 10 is a file-size limit in bytes, too small for the output, and stands in for a full
    // disk.
    lstest::RunResult r = lstest::run_dialogue("lsoldstyle", {"FONT", "NEW"}, {"", dir.path, 10},
                                               "Try again (Y/N) ?\n",
                                               [](pid_t child, int) -> std::optional<std::string> {
                                                   // The limit must be lifted before the answer is
                                                   // sent, or the second try could fail as the first
                                                   // did.
                                                   lstest::lift_file_size_limit(child);
                                                   return "y\n";
                                               });
    EXPECT_EQ(r.out, banner + "FONT.kv\nDisk Full!\nTry again (Y/N) ?\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lstest::read_file(dir.file("NEW.kv")), small_old_style());
    // Nothing but the input and the finished output may remain, so the failed try leaves no
    // partial file under another name.
    EXPECT_EQ(lstest::list_names(dir.path), (std::vector<std::string>{"FONT.kv", "NEW.kv"}));

    // Here the output is the input itself and the answer is N: the run ends with status 1, and the
    // letterset must survive the failed write unchanged.
    r = lstest::run_program("lsoldstyle", {"FONT", "FONT"}, {"N\n", dir.path, 10});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lstest::read_file(dir.file("FONT.kv")),
              lstest::make_letterset(LettersetForm::kws, small));
}

} // namespace
