// SPDX-License-Identifier: GPL-2.0-or-later
// lsfont run as a user runs it, on real files in a temporary folder: its command line, its
// one-line reasons on standard error, and files written only when the run succeeds.
#include "letterset_builder.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include "font_test_tools.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/old_style.hpp"
#include "lscore/host/host_file.hpp"
#include "lscore/run/report.hpp"
#include "lsoldstyle/conversion_tool.hpp"
#include "lssample/sample_font.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using lstest::Bytes;

Bytes text_bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The tests give bare file names, since the program runs with the temporary folder as its working
// directory, and check the results through dir.file().
lstest::RunResult run(const lstest::TempDir& dir, const std::vector<std::string>& args) {
    return lstest::run_program("lsfont", args, {"", dir.path, {}});
}

TEST(LsfontProgram, ExportsAndImportsFilesByTheirLettersetNames) {
    lstest::TempDir dir;
    const Bytes sample = lssample::make_sample_letterset({});
    lstest::write_file(dir.file("sample.kv"), sample);
    lstest::write_file(dir.file("back.kv"), {}); // empty, so replaced without --force

    // "sample" finds sample.kv; "back" becomes back.kv.
    lstest::RunResult r = run(dir, {"export", "sample", "sample.bdf"});
    // The report of a successful run goes to standard error too, so standard output must stay
    // empty even when the export works.
    EXPECT_EQ(r.err, "lsfont: sample.bdf: written: 99 glyphs, code page 437\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
    r = run(dir, {"import", "sample.bdf", "back"});
    EXPECT_EQ(r.err, "lsfont: sample.bdf: 99 records of a letterset, as lsfont wrote them\n"
                     "lsfont: back.kv: written: KWs, dot height 16, character spacing 4\n");
    EXPECT_EQ(r.status, 0);
    // Whole files are compared, not only dots: export followed by import has to bring back each
    // byte, the header record included.
    EXPECT_EQ(lstest::read_file(dir.file("back.kv")), sample);

    // The BDF came from a KWs letterset, yet asking for another form must give the very file the
    // sample builder makes in that form, so nothing of the source form may leak into the result.
    r = run(dir, {"import", "sample.bdf", "kwv.kv", "--form", "KWV"});
    EXPECT_EQ(r.status, 0) << r.err;
    lssample::SampleStyle kwv;
    kwv.form = lscore::LettersetForm::kwv;
    EXPECT_EQ(lstest::read_file(dir.file("kwv.kv")), lssample::make_sample_letterset(kwv));
}

TEST(LsfontProgram, OneGlyphIsOneGlyph) {
    lstest::TempDir dir;
    // Record 0 is the header, so these two records hold a single glyph, and the report has to say
    // "1 glyph" rather than "1 glyphs".
    lstest::write_file(dir.file("one.kv"),
                       lstest::make_letterset(lscore::LettersetForm::kws_short,
                                              {{5, 4, 1, 0x01}, {1, 0, 1, 0x80}}));
    lstest::RunResult r = run(dir, {"export", "one", "one.bdf"});
    EXPECT_EQ(r.err, "lsfont: one.bdf: written: 1 glyph, code page 437\n");
    EXPECT_EQ(r.status, 0);
}

// The rows of every glyph down to its lowest dot, the way an old-style cell keeps them.
std::vector<Bytes> trimmed_glyphs(const Bytes& file) {
    lscore::LoadResult loaded =
        lscore::parse_letterset(file, lscore::AcceptedForms::kws_and_kws_short);
    // EXPECT, not ASSERT: GoogleTest's fatal assertions return without a value and so do not
    // compile in a function that returns one.
    EXPECT_EQ(loaded.status, lscore::LoadStatus::loaded);
    std::vector<Bytes> glyphs;
    // One stride for all glyphs, in bytes, makes rows comparable between two lettersets whatever
    // the glyph widths. A row of 320 dots takes 40 of these bytes.
    constexpr std::size_t stride = 255;
    Bytes rows(257 * stride);
    for (std::size_t k = 1; k < lscore::record_count(loaded.image); ++k) {
        // The buffer is reused from glyph to glyph, so only the h rows just decoded are copied;
        // rows left further down by a taller glyph stay out of the result.
        const int h = lscore::decode_glyph(loaded.image, k, rows, stride);
        Bytes glyph(rows.begin(), rows.begin() + h * static_cast<long>(stride));
        // Drops one whole blank row at a time from the bottom. A glyph of 14 rows whose lowest dot
        // is in the 11th shrinks from 3570 bytes to 2805. The empty test must come first, as a
        // glyph without dots loses all its rows and end() - stride would then point before the
        // start.
        while (!glyph.empty() && std::all_of(glyph.end() - stride, glyph.end(),
                                             [](std::uint8_t b) { return b == 0; }))
            glyph.resize(glyph.size() - stride);
        // A blank glyph still adds an entry, though an empty one, so record k is at index k - 1 in
        // both lists and a missing glyph shows as a difference.
        glyphs.push_back(glyph);
    }
    return glyphs;
}

TEST(LsfontProgram, ExportsAnOldStyleLettersetWithItsDots) {
    lstest::TempDir dir;
    lssample::SampleStyle style;
    style.width = 12;
    style.height = 14;
    const Bytes sample = lssample::make_sample_letterset(style);
    lscore::LoadResult loaded =
        lscore::parse_letterset(sample, lscore::AcceptedForms::kws_and_kws_short);
    ASSERT_EQ(loaded.status, lscore::LoadStatus::loaded);
    std::vector<std::uint8_t> rows;
    lsoldstyle::Conversion conversion;
    ASSERT_EQ(lsoldstyle::convert_letterset(loaded.image, rows, conversion),
              lsoldstyle::ConvertStatus::converted);
    // The converted status alone does not tell which style came out, so this is checked before
    // conversion.old is used to build the file.
    ASSERT_TRUE(conversion.old_style);
    const lsoldstyle::OldStyleLetterset& old = conversion.old;
    // The name is written in capitals while the command below asks for old.v2: on a file system
    // that tells the cases apart, the program has to match the two itself.
    lstest::write_file(dir.file("OLD.V2"),
                       lscore::build_old_style_image(old.info, old.width_table, old.bitmap));

    lstest::RunResult r = run(dir, {"export", "old.v2", "old.bdf"});
    EXPECT_EQ(r.status, 0) << r.err;
    r = run(dir, {"import", "old.bdf", "new.kv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Blank rows at the foot of a glyph may differ after the way through the old style, so the
    // files are not compared byte for byte. The number of glyphs, their order and their dots must
    // agree.
    EXPECT_EQ(trimmed_glyphs(lstest::read_file(dir.file("new.kv"))), trimmed_glyphs(sample));
}

// A BDF font of someone else's (no LETTERSET_ properties, so FreeType reads it) whose
// glyphs are one row each: (code, x offset, width), every dot set.
Bytes foreign_bdf(const std::vector<std::array<int, 3>>& glyphs) {
    std::string text = "STARTFONT 2.1\nFONT -x-test-medium-r-normal--8-80-72-72-p-40-iso10646-1\n"
                       "SIZE 8 72 72\nFONTBOUNDINGBOX 400 2 -4 0\nSTARTPROPERTIES 4\n"
                       "FONT_ASCENT 2\nFONT_DESCENT 0\nCHARSET_REGISTRY \"ISO10646\"\n"
                       "CHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS " +
                       std::to_string(glyphs.size()) + "\n";
    // Each glyph advances by 4 dots whatever its width, so the width of its dots and its offset
    // can be chosen freely. Its one row has offset 0 and stands right on the baseline, the lower
    // of the two rows that the ascent of 2 and descent of 0 give.
    for (const auto& [code, x, width] : glyphs) {
        text += "STARTCHAR c" + std::to_string(code) + "\nENCODING " + std::to_string(code) +
                "\nSWIDTH 500 0\nDWIDTH 4 0\nBBX " + std::to_string(width) + " 1 " +
                std::to_string(x) + " 0\nBITMAP\n";
        std::string row;
        // Each pass writes one byte as two hex digits, since BDF pads rows to whole bytes. A width
        // of 330 gives 41 passes of FF and a last one for the 2 dots left.
        for (int left = width; left > 0; left -= 8) {
            // Shifting brings as many ones into the low byte as there are dots left, set from its
            // high end. For 5 dots 0xFF00 >> 5 is 0x07F8, masked to 0xF8; for 8 or more it is
            // 0xFF.
            const int byte = (0xFF00 >> std::min(left, 8)) & 0xFF;
            row += "0123456789ABCDEF"[byte >> 4];
            row += "0123456789ABCDEF"[byte & 15];
        }
        text += row + "\nENDCHAR\n";
    }
    return text_bytes(text + "ENDFONT\n");
}

// No dot is lost: a glyph reaching left of its pen origin is moved right whole and named;
// one wider than a letterset holds refuses the font by name, or is cut when asked.
TEST(LsfontProgram, GlyphsOutsideTheCellAreMovedOrRefused) {
    lstest::TempDir dir;
    // A covers columns -3 to 1, so a move of 3 puts it in columns 0 to 4. B starts at the pen
    // origin and must not be named as moved.
    lstest::write_file(dir.file("left.bdf"), foreign_bdf({{'A', -3, 5}, {'B', 0, 2}}));
    lstest::RunResult r = run(dir, {"import", "left.bdf", "left"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The two missing ranges hold 32 and 65 codes, which with A and B make the 99 codes from 33 to
    // 131. The escaped bytes are the UTF-8 form of code page 437's character 131.
    EXPECT_EQ(r.err, "lsfont: left.bdf: 2 glyphs at 8 pixels per em, its bitmaps\n"
                     "lsfont: left.bdf: lacks 33 (!) to 64 (@), 67 (C) to 131 (\xC3\xA2)\n"
                     "lsfont: left.bdf: moved 65 (A) right by 3 columns: its dots reach left of "
                     "its pen origin\n"
                     "lsfont: left.bdf: character spacing 4: the font has no space: the widest "
                     "glyph's width, 5 dots, less one\n"
                     "lsfont: left.kv: written: KWs, dot height 2, character spacing 4\n");
    lscore::LoadResult loaded = lscore::parse_letterset(lstest::read_file(dir.file("left.kv")),
                                                        lscore::AcceptedForms::kws_and_kws_short);
    ASSERT_EQ(loaded.status, lscore::LoadStatus::loaded);
    Bytes rows(2 * 8);
    // Record 1 is code 33, so a code's record is the code less 32, here 33 for A. With a stride of
    // 8 bytes, rows[8] begins the second row, where the dots on the baseline are.
    ASSERT_EQ(lscore::decode_glyph(loaded.image, 'A' - 32, rows, 8), 2);
    EXPECT_EQ(rows[8], 0xF8); // all five dots, from the cell's left edge

    // B has only 319 dots from the pen origin on, but 321 in all. It is moved whole and never cut
    // at the origin, so the full width counts and is one dot too many.
    lstest::write_file(dir.file("wide.bdf"), foreign_bdf({{'A', 0, 330}, {'B', -2, 321}}));
    r = run(dir, {"import", "wide.bdf", "wide"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lsfont: wide.bdf: wider than the 320 dots a letterset glyph holds, in "
                     "dots: 65 (A) 330, 66 (B) 321: give a smaller font, or --clip to cut "
                     "them\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("wide.kv")));
    r = run(dir, {"import", "wide.bdf", "wide", "--clip"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Searched for rather than compared whole, because the report has other lines as well, such as
    // those on missing codes.
    EXPECT_NE(r.err.find("lsfont: wide.bdf: clipped 65 (A): 330 dots wide, cut at the 320 a "
                         "letterset glyph holds\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("clipped 66 (B): 321 dots wide"), std::string::npos) << r.err;
}

TEST(LsfontProgram, HelpAndVersion) {
    lstest::TempDir dir;
    // Help that was asked for is a result, not an error: it goes to standard output with status 0
    // and leaves standard error empty.
    for (const char* help : {"--help", "-h"}) {
        lstest::RunResult r = run(dir, {help});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.starts_with("Usage: lsfont import FONTFILE OUT")) << r.out;
        EXPECT_EQ(r.err, "");
    }
    lstest::RunResult r = run(dir, {"--version"});
    EXPECT_EQ(r.status, 0);
    // LS_VERSION has to be a macro for a string literal, as it is joined to its neighbours by the
    // compiler; the expected text thus follows the version of the build.
    EXPECT_EQ(r.out, "lsfont " LS_VERSION "\n");
}

// The rule of the advances is said of the font made: of none when the font is refused or
// cannot be written.
TEST(LsfontProgram, SaysTheAdvancesOnlyOfAFontWritten) {
    lstest::TempDir dir;
    const Bytes sample = lssample::make_sample_letterset({});
    lstest::write_file(dir.file("sample.kv"), sample);
    lstest::write_file(dir.file("kept.ttf"), sample);
    lstest::RunResult r = run(dir, {"export", "sample.kv", "new.ttf"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "lsfont: new.ttf: letters step by their used width and a gap of 2 dots (the "
                     "default for a dot height of 16), the space by the character spacing + 1: 5 "
                     "dots\n"
                     "lsfont: new.ttf: written: 99 glyphs, exact, code page 437\n");
    for (const char* out : {"kept.ttf", "none/new.ttf"}) {
        r = run(dir, {"export", "sample.kv", out});
        EXPECT_EQ(r.status, 1) << out;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.find("letters step"), std::string::npos) << r.err;
    }
    EXPECT_EQ(lstest::read_file(dir.file("kept.ttf")), sample);
}

// A wrong value is told in its one line; the usage is for a command line of the wrong shape.
TEST(LsfontProgram, AWrongValueIsOneLineAndAMissingFileShowsTheUsage) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("sample.kv"), lssample::make_sample_letterset({}));
    const struct {
        std::vector<std::string> args;
        std::string err; // all of it; empty: a line, then the usage
    } cases[] = {
        {{"import", "F", "", "--size", "16"},
         "lsfont: an empty name is no file name: give the output's name\n"},
        {{"import", "F", "x", "--size", "16", "--dot-height", "20"},
         "lsfont: give --size or --dot-height, not both\n"},
        {{"export", "sample.kv", "x.ttf", "--gap", "2", "--advance", "bdf"},
         "lsfont: give --gap or --advance bdf, not both\n"},
        {{"export", "sample.kv", "x.bdf", "--smooth"},
         "lsfont: --smooth, --gap, --advance and --family are options of the TrueType export "
         "(OUT.ttf)\n"},
        {{}, ""},
        {{"import", "F"}, ""},
    };
    for (const auto& c : cases) {
        const lstest::RunResult r = run(dir, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        if (c.err.empty())
            EXPECT_NE(r.err.find("\nUsage: lsfont import FONTFILE OUT"), std::string::npos)
                << r.err;
        else
            EXPECT_EQ(r.err, c.err);
    }
}

// The cap is the file's measured length, before a byte is read: a sparse file of 65 MiB costs
// the test nothing.
TEST(LsfontProgram, RefusesAFontOver64MiBUnread) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("big.ttf"), {});
    std::filesystem::resize_file(dir.file("big.ttf"), (64u << 20) + 1);
    lstest::RunResult r = run(dir, {"import", "big.ttf", "out", "--size", "16"});
    EXPECT_EQ(r.err, "lsfont: big.ttf: is larger than 64 MiB, too large for a font of a "
                     "letterset's characters\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.kv")));
}

// A Windows bitmap font (FNT 2.0) of codes 32 to 255 with the charset byte given, 8 x 8 dots,
// whose glyph of code c has c itself as its top row: which code became a letterset's glyph
// shows in the letterset.
Bytes windows_font(std::uint8_t charset) {
    constexpr std::size_t header = 118, first = 32, last = 255, glyphs = last - first + 1;
    constexpr std::size_t table_end = header + (glyphs + 1) * 4, bits = table_end + 2;
    Bytes font(bits + glyphs * 8, 0);
    auto put = [&font](std::size_t at, std::size_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            font[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(0, 0x200, 2);       // version
    put(2, font.size(), 4); // file size
    put(68, 8, 2);          // points
    put(70, 96, 2);         // vertical resolution
    put(72, 96, 2);         // horizontal resolution
    put(74, 7, 2);          // ascent
    put(83, 400, 2);        // weight
    font[85] = charset;
    put(86, 8, 2); // pixel width
    put(88, 8, 2); // pixel height
    put(91, 8, 2); // average width
    put(93, 8, 2); // widest
    font[95] = first;
    font[96] = last;
    put(99, 2, 2);          // bytes a row of the whole strike
    put(105, table_end, 4); // the face's name, "T"
    put(113, bits, 4);      // the glyphs' dots
    font[table_end] = 'T';
    for (std::size_t k = 0; k <= glyphs; ++k) { // the last, one past the end, closes the table
        put(header + k * 4, 8, 2);
        put(header + k * 4 + 2, bits + k * 8, 2);
    }
    for (std::size_t k = 0; k < glyphs; ++k)
        font[bits + k * 8] = static_cast<std::uint8_t>(first + k);
    return font;
}

// The top row of the letterset's glyph of the code, as one byte; -1 for a glyph of no rows.
int top_row(const Bytes& letterset, int code) {
    const std::vector<fonttest::Dots> glyphs = fonttest::letterset_glyphs(letterset);
    const fonttest::Dots& g = glyphs.at(static_cast<std::size_t>(code - 33));
    if (g.rows == 0)
        return -1;
    int byte = 0;
    for (int x = 0; x < 8; ++x)
        byte |= g.at(x, 0) << (7 - x);
    return byte;
}

TEST(LsfontProgram, AWindowsFontTakesItsCodesThroughTheCharsetItDeclares) {
    struct Case {
        std::uint8_t charset;
        std::string code_page;
        int code_128; // the font's code that the letterset's 128 (Ç in 437 and 850) gets
        std::string note;
    };
    const std::string no_map = "lsfont: in.fnt: has no Unicode character map";
    for (const Case& c : {
             Case{255, "437", 0x80,
                  no_map + ": its codes were read as code page 437, the OEM "
                           "charset it declares\n"},
             Case{0, "437", 0xC7,
                  no_map + ": its codes were read as Windows-1252, the ANSI "
                           "charset it declares\n"},
             Case{0, "850", 0xC7,
                  no_map + ": its codes were read as Windows-1252, the ANSI "
                           "charset it declares\n"},
             // Latin-1's 128 is a control code, which neither charset draws.
             Case{0, "latin1", -1, "lsfont: in.fnt: lacks 128 to 131\n"},
             Case{204, "437", 0x80,
                  no_map + ", and its charset 204 is none that --codepage can apply to: its "
                           "own codes were taken\n"},
         }) {
        SCOPED_TRACE(std::to_string(c.charset) + " " + c.code_page);
        lstest::TempDir dir;
        lstest::write_file(dir.file("in.fnt"), windows_font(c.charset));
        lstest::RunResult r = run(dir, {"import", "in.fnt", "out", "--codepage", c.code_page});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.note), std::string::npos) << r.err;
        const Bytes letterset = lstest::read_file(dir.file("out.kv"));
        EXPECT_EQ(top_row(letterset, 'A'), 'A');
        if (c.code_128 >= 0) {
            EXPECT_EQ(top_row(letterset, 128), c.code_128);
        } else {
            // It ends with 127, the last code the font has a glyph for.
            EXPECT_EQ(fonttest::letterset_glyphs(letterset).size(), std::size_t{127 - 32});
        }
    }
}

// One row of the table: a command line, the contents of its input files and the reason expected.
// The first_line text includes its newline.
struct Refusal {
    const char* what;
    std::vector<std::string> args;
    Bytes input;            // written as in.kv and in.bdf
    std::string first_line; // of standard error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal.
// It makes a failure show the row's description instead of raw bytes.
void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.what;
}

class LsfontRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(LsfontRefuses, WithOneLineAndNoOutput) {
    const Refusal& c = GetParam();
    lstest::TempDir dir;
    // Both names get the same bytes, so a row can feed any contents to either command, even a
    // letterset to import.
    lstest::write_file(dir.file("in.kv"), c.input);
    lstest::write_file(dir.file("in.bdf"), c.input);
    // Empty, so that only the refusal under test can keep it from being written.
    lstest::write_file(dir.file("out"), {});
    lstest::RunResult r = run(dir, c.args);
    // Takes the text up to and including the first newline. If there is none, npos + 1 wraps to 0
    // and the result is empty, which matches no row.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.first_line);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
    // The folder must hold just the three files made above, so a partial or temporary file left
    // behind by a refused run fails the test.
    EXPECT_EQ(lstest::list_names(dir.path), (std::vector<std::string>{"in.bdf", "in.kv", "out"}));
    EXPECT_EQ(lstest::read_file(dir.file("out")), Bytes{});
}

// The LETTERSET_ property sends this font to the reader for lsfont's own files, not to FreeType.
// Its 13th line is the bitmap row "8", a single hex digit where a whole byte needs two.
const Bytes bad_bdf = text_bytes("STARTFONT 2.1\nFONT x\nSIZE 8 72 72\nFONTBOUNDINGBOX 4 4 0 0\n"
                                 "STARTPROPERTIES 1\nLETTERSET_FORM \"KWs\"\nENDPROPERTIES\n"
                                 "CHARS 1\nSTARTCHAR A\nENCODING 65\nBBX 4 1 0 0\nBITMAP\n8\n"
                                 "ENDCHAR\nENDFONT\n");
// The last two rows of the table read this font, so it has to be installed at this path.
const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The system's own words for a missing file: ENOENT on POSIX, ERROR_FILE_NOT_FOUND on Windows.
const std::string missing = lscore::describe_host_error({2});

INSTANTIATE_TEST_SUITE_P(
    Table, LsfontRefuses,
    testing::Values(
        Refusal{"no arguments", {}, {}, "lsfont: import or export?\n"},
        Refusal{"an unknown command",
                {"show", "in.kv"},
                {},
                "lsfont: show: the commands are import and export\n"},
        Refusal{"an unknown form",
                {"import", "in.bdf", "out", "--form", "KWX"},
                {},
                "lsfont: --form KWX: the forms are KWS, KWs and KWV\n"},
        Refusal{"an unknown code page",
                {"export", "in.kv", "out", "--codepage", "1252"},
                {},
                "lsfont: --codepage 1252: the code pages are 437, 850 and latin1\n"},
        Refusal{"a size of none",
                {"import", "in.bdf", "out", "--size", "0"},
                {},
                "lsfont: --size 0: the size is a number of pixels per em from 1 to 2000\n"},
        Refusal{"size and dot height",
                {"import", "in.bdf", "out", "--size", "9", "--dot-height", "9"},
                {},
                "lsfont: give --size or --dot-height, not both\n"},
        Refusal{"an option export does not take",
                {"export", "in.kv", "out", "--size", "9"},
                {},
                "lsfont: --size: an option of import only; lsfont --help shows the usage\n"},
        Refusal{"a file too few", {"export", "in.kv"}, {}, "lsfont: a file is missing\n"},
        Refusal{"something else than a letterset",
                {"export", "in.kv", "out"},
                Bytes(300, 0x20),
                "lsfont: in.kv: is not a letterset\n"},
        Refusal{"a damaged letterset whose font would not read back",
                {"export", "in.kv", "out"},
                // A glyph of one row of 61 bytes, wider than any letterset's.
                lstest::make_letterset(lscore::LettersetForm::kws,
                                       {{8, 7, 1, 0x01}, {1, 0, 61, 0x55, 61, 0xFF}}),
                "lsfont: in.kv: is damaged: its BDF font would not read back (glyph "
                "33 is 488 dots wide; a letterset glyph holds at most 320): nothing written\n"},
        Refusal{"a missing letterset",
                {"export", "none", "out"},
                {},
                "lsfont: none.kv: cannot be opened: " + missing + "\n"},
        Refusal{"a missing font",
                {"import", "none.ttf", "out"},
                {},
                "lsfont: none.ttf: cannot be opened: " + missing + "\n"},
        Refusal{"no font at all",
                {"import", "in.kv", "out"},
                text_bytes("just some text\n"),
                "lsfont: in.kv: this file is not a font FreeType reads\n"},
        Refusal{"a letterset given to import",
                {"import", "in.kv", "out"},
                lssample::make_sample_letterset({}),
                "lsfont: in.kv: this is a letterset, not a font: lsfont export makes a font of "
                "it\n"},
        Refusal{"a malformed letterset font",
                {"import", "in.bdf", "out"},
                bad_bdf,
                "lsfont: in.bdf: Line 13: BITMAP row has an odd number of hex digits\n"},
        Refusal{"an outline font without a size",
                {"import", dejavu, "out"},
                {},
                "lsfont: " + lscore::quoted_name(dejavu) +
                    ": an outline font needs a size: give --size N (pixels per em) or "
                    "--dot-height N (rows)\n"},
        Refusal{"a cell beyond 255 rows",
                {"import", dejavu, "out", "--size", "300"},
                {},
                "lsfont: " + lscore::quoted_name(dejavu) +
                    ": at 300 pixels per em the cell is 311 rows, more than the 255 of a "
                    "letterset: the largest size that fits is 245\n"}));

} // namespace
