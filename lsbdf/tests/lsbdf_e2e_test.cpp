// lsbdf run as a user runs it, on real files in a temporary folder.
#include "letterset_builder.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include "sample_font.hpp"

#include <gtest/gtest.h>

namespace {

using lstest::Bytes;

// Compared with the whole of standard output, so it has to change together with usage() in the
// tool, line ends included.
const std::string usage = "Usage: lsbdf export LETTERSET OUT.bdf\n"
                          "       lsbdf import IN.bdf LETTERSET [--form KWS|KWs|KWV]\n";

Bytes text_bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The export runs first because both imports read the sample.bdf it writes. Comparing whole files
// shows that nothing of the letterset is lost on the way through BDF.
TEST(LsbdfProgram, ExportsAndImportsFiles) {
    lstest::TempDir dir;
    const Bytes sample = lssample::make_sample_letterset({});
    lstest::write_file(dir.file("sample.kv"), sample);
    lstest::write_file(dir.file("back.kv"), {1, 2, 3}); // replaced whole

    lstest::RunResult r =
        lstest::run_program("lsbdf", {"export", "sample.kv", "sample.bdf"}, {"", dir.path, {}});
    EXPECT_EQ(r.out, "Wrote sample.bdf (99 glyphs)\n");
    EXPECT_EQ(r.status, 0);
    r = lstest::run_program("lsbdf", {"import", "sample.bdf", "back.kv"}, {"", dir.path, {}});
    EXPECT_EQ(r.out, "Wrote back.kv (KWs, 99 glyphs, dot height 16, character spacing 18)\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lstest::read_file(dir.file("back.kv")), sample);

    // The same font imported with another form has to equal the sample built in that form
    // directly, so the option changes the form and nothing else.
    r = lstest::run_program("lsbdf", {"import", "sample.bdf", "kwv.kv", "--form", "KWV"},
                            {"", dir.path, {}});
    EXPECT_EQ(r.status, 0);
    lssample::SampleStyle kwv;
    kwv.form = lscore::LettersetForm::kwv;
    EXPECT_EQ(lstest::read_file(dir.file("kwv.kv")), lssample::make_sample_letterset(kwv));
    // r is assigned anew by each run, so this looks at the last import only.
    EXPECT_EQ(r.err, "");
}

struct Refusal {
    const char* what;
    std::vector<std::string> args;
    Bytes input; // written as in.kv and in.bdf
    std::string out;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Refusal's namespace; a
// failing case is then shown by its description.
void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.what;
}

class LsbdfRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(LsbdfRefuses, WithOneLineAndNoOutput) {
    const Refusal& c = GetParam();
    lstest::TempDir dir;
    lstest::write_file(dir.file("in.kv"), c.input);
    lstest::write_file(dir.file("in.bdf"), c.input);
    // The output exists beforehand with one known byte, so a refused run that empties, replaces or
    // removes it fails the checks below.
    lstest::write_file(dir.file("out"), {7});
    lstest::RunResult r = lstest::run_program("lsbdf", c.args, {"", dir.path, {}});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, 1);
    // An exact list of names also catches a temporary file left behind.
    EXPECT_EQ(lstest::list_names(dir.path), (std::vector<std::string>{"in.bdf", "in.kv", "out"}));
    EXPECT_EQ(lstest::read_file(dir.file("out")), Bytes{7});
}

// The parentheses matter: they give 300 bytes of 0x20, where braces would list the elements
// themselves.
const Bytes old_style(300, 0x20);
const Bytes bad_bdf = text_bytes("STARTFONT 2.1\nFONT x\nSIZE 8 72 72\nFONTBOUNDINGBOX 4 4 0 0\n"
                                 "CHARS 1\nSTARTCHAR A\nENCODING 65\nBBX 4 1 0 0\nBITMAP\nXY\n");

// Cases with an empty input are refused for their arguments or for a name that does not exist,
// before the content of in.kv or in.bdf could matter.
INSTANTIATE_TEST_SUITE_P(
    Table, LsbdfRefuses,
    testing::Values(
        Refusal{"no arguments", {}, {}, usage},
        Refusal{"an unknown command", {"show", "in.kv"}, {}, usage},
        Refusal{"an unknown form", {"import", "in.bdf", "out", "--form", "KWX"}, {}, usage},
        Refusal{"an old-style letterset",
                {"export", "in.kv", "out"},
                old_style,
                "Incorrect letterset format\n"},
        Refusal{
            "a missing letterset", {"export", "none.kv", "out"}, {}, "Cannot open input file\n"},
        Refusal{"a missing font", {"import", "none.bdf", "out"}, {}, "Cannot open input file\n"},
        Refusal{"a malformed font",
                {"import", "in.bdf", "out"},
                bad_bdf,
                "Line 10: BITMAP row XY is not hexadecimal\n"}));

} // namespace
