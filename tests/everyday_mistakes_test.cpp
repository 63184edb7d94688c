// SPDX-License-Identifier: GPL-2.0-or-later
// The mistakes that users make every day, tried on every program they apply to: each is
// refused with a clear line and an exit status of 1, and no letterset changes.
#include "lssample/sample_font.hpp"
#include "posix_only.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes sample(int width) {
    lssample::SampleStyle style;
    style.width = width;
    style.height = 8;
    style.record_count = 8;
    return lssample::make_sample_letterset(style);
}

// Every file of a folder and its bytes, folders included, so that any change shows.
std::map<std::string, Bytes> snapshot(const std::string& dir) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        std::string name = fs::relative(entry.path(), dir).string();
        files[name] = entry.is_regular_file() ? lstest::read_file(entry.path().string()) : Bytes{};
    }
    return files;
}

// A path as the messages show it: with '\\' on Windows, as its users write paths.
std::string shown(std::string path) {
#ifdef _WIN32
    std::replace(path.begin(), path.end(), '/', '\\');
#endif
    return path;
}

// What made a third name of a pattern, in the terms of the user's shell.
#ifdef _WIN32
const std::string expanded_how =
    ": cmd splits a name with blanks into several unless it is in double quotes, as in ";
#else
const std::string expanded_how = ", as a pattern the shell expanded would: quote patterns, as in ";
#endif

struct Mistake {
    const char* what;
    std::vector<std::string> programs;
    std::vector<std::string> args;
    std::string out_line;          // a line standard output must hold; empty: none asked for
    std::string err_part;          // a part of standard error
    bool needs_case_twins = false; // two files whose names differ only in case
};

void PrintTo(const Mistake& m, std::ostream* os) {
    *os << m.what;
}

class EverydayMistake : public testing::TestWithParam<Mistake> {};

// The folder every mistake is made in: two lettersets, one whose name differs from another
// file only in case, a folder of lettersets and another folder spelt like it in capitals.
void make_folder(const lstest::TempDir& dir) {
    lstest::write_file(dir.file("a.kv"), sample(8));
    lstest::write_file(dir.file("b.kv"), sample(9));
    lstest::write_file(dir.file("twice.kv"), sample(10));
#ifndef _WIN32 // one file there: Windows ignores case
    lstest::write_file(dir.file("Twice.kv"), sample(11));
#endif
    fs::create_directory(dir.file("in"));
    lstest::write_file(dir.file("in/c.kv"), sample(12));
    lstest::write_file(dir.file("in/d.kv"), sample(13));
}

TEST_P(EverydayMistake, IsRefusedAndLosesNothing) {
    const Mistake& m = GetParam();
    if (m.needs_case_twins)
        LS_POSIX_ONLY("two names that differ only in case");
    for (const std::string& program : m.programs) {
        lstest::TempDir dir;
        make_folder(dir);
        const auto before = snapshot(dir.path);
        lstest::RunResult r = lstest::run_program(program, m.args, {"", dir.path, {}});
        EXPECT_EQ(r.status, 1) << program << "\n" << r.out << r.err;
        EXPECT_EQ(snapshot(dir.path), before) << program;
        if (!m.out_line.empty()) {
            EXPECT_NE(r.out.find(m.out_line + "\n"), std::string::npos) << program << "\n" << r.out;
        }
        EXPECT_NE(r.err.find(m.err_part), std::string::npos) << program << "\n" << r.err;
        if (!m.err_part.empty()) {
            EXPECT_EQ(r.err.rfind(program + ": ", 0), 0u) << program << "\n" << r.err;
        }
    }
}

const std::vector<std::string> batch = {"lsresize", "lsoldstyle"};
const std::vector<std::string> every_letterset_reader = {"lsresize", "lsoldstyle", "lsspacing",
                                                         "lsview"};

INSTANTIATE_TEST_SUITE_P(
    Table, EverydayMistake,
    testing::Values(
        Mistake{"an empty first argument is no argument",
                {"lsresize", "lsoldstyle", "lsspacing", "lsview", "lssample"},
                {""},
                "",
                ""},
        Mistake{"patterns the shell expanded",
                batch,
                {"a.kv", "b.kv", "*.big"},
                "",
                std::string("*.big after the two patterns holds a wildcard") + expanded_how},
        Mistake{"an expanded name after the patterns",
                batch,
                {"a.kv", "b.big", "twice.kv"},
                "",
                "twice.kv after the two patterns names an existing file"},
        Mistake{"an expanded folder after the patterns",
                batch,
                {"a.kv", "b.big", "in"},
                "",
                "in after the two patterns names an existing folder"},
        Mistake{"several inputs written to one name",
                batch,
                {"in/*.kv", "R"},
                "",
                shown("in/c.kv and in/d.kv would both be written to R.kv: nothing written")},
        Mistake{"two inputs written over one of them",
                batch,
                {"?.kv", "b.kv"},
                "",
                "a.kv and b.kv would both be written to b.kv"},
        Mistake{"an empty output pattern is no pattern",
                batch,
                {"a.kv", ""},
                "",
                "an empty output pattern names no output"},
        Mistake{"an empty font or sheet name is no name",
                {"lsfont"},
                {"export", "a.kv", ""},
                "",
                "an empty name is no file name"},
        Mistake{"an empty letterset name is no name",
                {"lsfont"},
                {"export", "", "x.bdf"},
                "",
                "an empty name is no file name"},
        Mistake{"an empty name to import into is no name",
                {"lsfont"},
                {"import", "x.bdf", ""},
                "",
                "an empty name is no file name"},
        Mistake{"an empty letterset to compare with is no name",
                {"lsview"},
                {"a.kv", "--compare", ""},
                "Usage: lsview FILE [CHARACTER...] [--ascii]",
                ""},
        Mistake{"an empty sheet name is no name",
                {"lsview"},
                {"a.kv", "--png", ""},
                "",
                "an empty name is no file name"},
        Mistake{"a folder is no name to export to",
                {"lsfont"},
                {"export", "a.kv", "in"},
                "",
                "in is a folder: give the output's file name"},
        Mistake{"a folder is no name to import into",
                {"lsfont"},
                {"import", "x.bdf", "in/"},
                "",
                shown("in/ is a folder: give the output's file name")},
        Mistake{"a folder is no sheet name",
                {"lsview"},
                {"a.kv", "--png", "in"},
                "",
                "in is a folder: give the output's file name"},
        Mistake{"a plain name two files have in other case",
                every_letterset_reader,
                {"TWICE"},
                "Cannot open input file",
                "two files have this name in different letter case",
                true}),
    [](const auto& info) {
        std::string name;
        for (char ch : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// A batch whose output leads, through a link, to another of its inputs would destroy it.
TEST(EverydayMistakes, AnOutputThatLeadsToAnotherInputIsRefused) {
    LS_POSIX_ONLY("symbolic links");
    for (const char* program : {"lsresize", "lsoldstyle"}) {
        lstest::TempDir dir;
        make_folder(dir);
        fs::create_directory(dir.file("out"));
        fs::create_symlink("../in/d.kv", dir.file("out/c.kv"));
        const auto before = snapshot(dir.path);
        lstest::RunResult r = lstest::run_program(program, {"in/*.kv", "out"}, {"", dir.path, {}});
        EXPECT_EQ(r.status, 1) << program;
        EXPECT_EQ(snapshot(dir.path), before) << program;
        EXPECT_NE(r.err.find("in/c.kv would be written over in/d.kv"), std::string::npos)
            << program << ": " << r.err;
    }
}

// The programs that write something else than a letterset never write it over their input
// or over a letterset.
TEST(EverydayMistakes, NoPictureOrFontReplacesItsInputOrALetterset) {
    const std::vector<std::vector<std::string>> runs = {
        {"lsview", "a.kv", "--png", "a.kv"},
        {"lsview", "a.kv", "--png", "b.kv"},
        {"lsview", "a.kv", "--compare", "b.kv", "--png", "b.kv"},
        {"lsfont", "export", "a.kv", "a.kv"},
        {"lsfont", "export", "a.kv", "b.kv"},
        {"lsfont", "import", "a.bdf", "a.bdf"},
        {"lssign", "a.kv", "b.kv", "A"},
    };
    for (const auto& run : runs) {
        lstest::TempDir dir;
        make_folder(dir);
        ASSERT_EQ(
            lstest::run_program("lsfont", {"export", "a.kv", "a.bdf"}, {"", dir.path, {}}).status,
            0);
        const auto before = snapshot(dir.path);
        const std::vector<std::string> args(run.begin() + 1, run.end());
        lstest::RunResult r = lstest::run_program(run[0], args, {"", dir.path, {}});
        EXPECT_EQ(r.status, 1) << run[0] << " " << args.back();
        EXPECT_EQ(snapshot(dir.path), before) << run[0] << " " << args.back();
        EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
    }
}

// An output that exists and holds something else than what the program writes (a font, a
// picture, a letterset, a file of the user's) is refused with what it is, unless --force;
// one of the output's own kind is replaced as before.
TEST(EverydayMistakes, NoOutputReplacesAFileOfAnotherKindUnlessForced) {
    const struct {
        std::vector<std::string> run;
        const char* refusal; // nullptr: written without --force
    } cases[] = {
        {{"lsfont", "export", "a.kv", "my.bdf"}, "my.bdf: is a font, not a BDF font"},
        {{"lsview", "a.kv", "--png", "my.ttf"}, "my.ttf: is a font, not a PNG picture"},
        {{"lsfont", "import", "a.bdf", "my.ttf"}, "my.ttf: is a font, not a letterset"},
        {{"lsview", "a.kv", "--png", "a.bdf"}, "a.bdf: is a BDF font, not a PNG picture"},
        {{"lsfont", "export", "a.kv", "sheet.png"}, "sheet.png: is a PNG picture, not a BDF font"},
        {{"lsfont", "import", "a.bdf", "notes.txt"},
         "notes.txt: is a file of another kind, not a letterset"},
        {{"lssample", "my.ttf"}, "my.ttf: is a font, not a letterset"},
        {{"lssample", "notes.txt"}, "notes.txt: is a file of another kind, not a letterset"},
        // A few bytes are still a user's: only an empty file holds nothing to lose.
        {{"lsview", "a.kv", "--png", "key"}, "key: is a file of another kind, not a PNG picture"},
        {{"lssample", "empty"}, nullptr},
        {{"lsfont", "export", "b.kv", "a.bdf"}, nullptr},
        {{"lsfont", "export", "b.kv", "my.ttf"}, nullptr}, // a TrueType font over a font
        {{"lssample", "b.kv"}, nullptr},
        {{"lsfont", "import", "a.bdf", "b.kv"}, nullptr},
        {{"lsview", "a.kv", "--png", "sheet.png"}, nullptr},
        // lssign's text from a file, so that the output's name comes last.
        {{"lssign", "--text-file", "sign.txt", "a.kv", "font.plt"},
         "font.plt: is a font, not an HPGL plot"},
        {{"lssign", "--text-file", "sign.txt", "a.kv", "sheet.png"}, nullptr},
    };
    // The first bytes of a TrueType font: the kind is told by them, as the user's system does.
    const Bytes font = {0, 1, 0, 0, 0, 10, 0, 128, 0, 3, 0, 32, 'c', 'm', 'a', 'p'};
    const std::string notes = "my notes, which are no font\n";
    for (const auto& c : cases) {
        lstest::TempDir dir;
        make_folder(dir);
        lstest::write_file(dir.file("my.ttf"), font);
        lstest::write_file(dir.file("my.bdf"), font);
        lstest::write_file(dir.file("font.plt"), font);
        lstest::write_file(dir.file("sign.txt"), {'!', '#', '\n'}); // characters the samples have
        lstest::write_file(dir.file("notes.txt"), Bytes(notes.begin(), notes.end()));
        lstest::write_file(dir.file("key"), {'1', '2', '3', '4', '\n'});
        lstest::write_file(dir.file("empty"), {});
        ASSERT_EQ(
            lstest::run_program("lsfont", {"export", "a.kv", "a.bdf"}, {"", dir.path, {}}).status,
            0);
        ASSERT_EQ(lstest::run_program("lsview", {"a.kv", "--png", "sheet.png"}, {"", dir.path, {}})
                      .status,
                  0);
        const auto before = snapshot(dir.path);
        std::vector<std::string> args(c.run.begin() + 1, c.run.end());
        const std::string output = args.back();
        lstest::RunResult r = lstest::run_program(c.run[0], args, {"", dir.path, {}});
        if (c.refusal == nullptr) {
            EXPECT_EQ(r.status, 0) << output << ": " << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 1) << output;
        EXPECT_EQ(snapshot(dir.path), before) << output;
        EXPECT_NE(r.err.find(c.run[0] + ": " + c.refusal +
                             ", and would be lost: give another "
                             "name, or --force to replace it"),
                  std::string::npos)
            << r.err;
        args.push_back("--force");
        r = lstest::run_program(c.run[0], args, {"", dir.path, {}});
        EXPECT_EQ(r.status, 0) << output << ": " << r.err;
        EXPECT_NE(lstest::read_file(dir.file(output)), before.at(output)) << output;
    }
}

// The batch programs skip an output that holds anything but a letterset, as if it could
// not be opened, and go on with the batch; --force replaces it. A letterset is replaced.
TEST(EverydayMistakes, ABatchSkipsAnOutputOfAnotherKindUnlessForced) {
    const std::string notes = "my notes, which are no letterset\n";
    for (const std::string program : {"lsresize", "lsoldstyle"}) {
        lstest::TempDir dir;
        make_folder(dir);
        lstest::write_file(dir.file("a.big"), Bytes(notes.begin(), notes.end()));
        lstest::write_file(dir.file("b.big"), sample(14));
        const Bytes old_b = lstest::read_file(dir.file("b.big"));
        lstest::RunResult r = lstest::run_program(program, {"?.kv", "*.big"}, {"", dir.path, {}});
        EXPECT_EQ(r.status, 0) << program << ": " << r.err;
        EXPECT_NE(r.out.find("a.kv\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Cannot open output file\n"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(program + ": " + shown("a.big") +
                             ": is a file of another kind, not a letterset, and would be lost: "
                             "give another name, or --force to replace it"),
                  std::string::npos)
            << r.err;
        const Bytes kept = lstest::read_file(dir.file("a.big"));
        EXPECT_EQ(std::string(kept.begin(), kept.end()), notes) << program;
        EXPECT_NE(lstest::read_file(dir.file("b.big")), old_b) << program << ": b.big replaced";
        r = lstest::run_program(program, {"?.kv", "*.big", "--force"}, {"", dir.path, {}});
        EXPECT_EQ(r.status, 0) << program << ": " << r.err;
        EXPECT_EQ(r.out.find("Cannot open output file"), std::string::npos) << r.out;
        const Bytes forced = lstest::read_file(dir.file("a.big"));
        EXPECT_NE(std::string(forced.begin(), forced.end()), notes) << program;
    }
}

// '\' separates folders in every name a program reads or writes, as '/' does: each file is
// read from and written into the folder, and shown with the separator of the system. Each run
// reads what one before it wrote.
TEST(EverydayNames, BackslashSeparatesFoldersInEveryName) {
    const struct {
        std::vector<std::string> run;
        std::string written;  // in the folder
        std::string out_part; // of standard output; empty: standard error holds err_part
        std::string err_part = {};
    } cases[] = {
        {{"lssample", "in\\s.kv"}, "in/s.kv", "Wrote in/s.kv ("},
        {{"lsview", "in\\s.kv", "--png", "in\\s.png"}, "in/s.png", "Wrote in/s.png ("},
        {{"lsview", "in\\s", "--compare", "in\\c.kv", "--png", "in\\cmp.png"},
         "in/cmp.png",
         "in/s:\n"},
        {{"lsfont", "export", "in\\s", "in\\s.bdf"}, "in/s.bdf", "", "lsfont: in/s.bdf: written"},
        {{"lsfont", "import", "in\\s.bdf", "in\\imp"},
         "in/imp.kv",
         "",
         "lsfont: in/imp.kv: written"},
    };
    lstest::TempDir dir;
    make_folder(dir);
    for (const auto& c : cases) {
        const std::vector<std::string> args(c.run.begin() + 1, c.run.end());
        lstest::RunResult r = lstest::run_program(c.run[0], args, {"", dir.path, {}});
        EXPECT_EQ(r.status, 0) << c.written << ": " << r.err;
        EXPECT_TRUE(lstest::file_exists(dir.file(c.written))) << c.written;
        if (!c.out_part.empty())
            EXPECT_NE(r.out.find(shown(c.out_part)), std::string::npos) << r.out;
        else
            EXPECT_NE(r.err.find(shown(c.err_part)), std::string::npos) << r.err;
    }
    for (const std::string& name : lstest::list_names(dir.path))
        EXPECT_EQ(name.find('\\'), std::string::npos) << name;
}

// A pattern's '*' and '?' take whole characters in any script, on Windows as on Linux, and
// the name a pattern made is written and shown as it is.
TEST(EverydayNames, PatternsTakeWholeCharactersInAnyScript) {
    const struct {
        std::string input;
        std::string pattern;
        std::string written;
    } cases[] = {
        {"\u0416\u0443\u043a.kv", "X*.kv", "X\u0443\u043a.kv"},
        {"\u5b57\u4f53.kv", "X*.*", "X\u4f53.kv"},
        {"\u5b57\u4f53.kv", "?X.kv", "\u5b57X.kv"},
        {"\u5b57\u4f53.kv", "\u0416??.big", "\u0416\u4f53.big"},
    };
    for (const auto& c : cases) {
        lstest::TempDir dir;
        lstest::write_file(dir.file(c.input), sample(8));
        lstest::RunResult r =
            lstest::run_program("lsresize", {c.input, c.pattern}, {"", dir.path, {}});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "lsresize: " + c.input + " -> " + c.written + "\n");
        std::vector<std::string> expected{c.input, c.written};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lstest::list_names(dir.path), expected);
    }
}

// A name that only a pattern reaches on POSIX (a '\' typed is a folder separator) and one
// that is no UTF-8 are shown as they are on disk, the bytes that no terminal prints as \xNN.
TEST(EverydayNames, NamesFoundOnDiskAreShownAsTheyAre) {
    LS_POSIX_ONLY("no Windows name holds a '\\' or bytes that are no UTF-8");
    lstest::TempDir dir;
    lstest::write_file(dir.file("back\\slash.kv"), sample(8));
    lstest::write_file(dir.file("\xff.kv"), sample(9));
    lstest::RunResult r = lstest::run_program("lsresize", {"*.kv", "*.big"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "lsresize: back\\slash.kv -> back\\slash.big\n"
                     "lsresize: '\\xFF.kv' -> '\\xFF.big'\n");
    EXPECT_TRUE(lstest::file_exists(dir.file("back\\slash.big")));
    EXPECT_TRUE(lstest::file_exists(dir.file("\xff.big")));
}

// A device is no file, not even with --force: every writer says so of the device, never of
// its folder, and writes nothing.
TEST(EverydayMistakes, ADeviceIsRefusedAsADevice) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("a.kv"), sample(8));
#ifdef _WIN32
    const std::string device = "NUL";
    const std::string batch_output = "NUL"; // NUL.kv is the device too
#else
    const std::string device = "/dev/null";
    const std::string batch_output = "x.big"; // a link to it, followed as every link is
    fs::create_symlink(device, dir.file(batch_output));
#endif
    std::vector<std::vector<std::string>> runs = {
        {"lssample", device, "--force"},
        {"lsview", "a.kv", "--png", device, "--force"},
        {"lsfont", "export", "a.kv", device, "--force"},
        {"lsresize", "a.kv", batch_output},
    };
#ifdef _WIN32
    runs.push_back({"lssample", "con.kv", "--force"});
    runs.push_back({"lsresize", "a.kv", "CON"});
#endif
    const auto before = snapshot(dir.path);
    for (const std::vector<std::string>& run : runs) {
        const std::vector<std::string> args(run.begin() + 1, run.end());
        lstest::RunResult r = lstest::run_program(run[0], args, {"", dir.path, {}});
        EXPECT_EQ(r.status, 1) << run[0];
        EXPECT_NE(r.err.find(": is a device, not a file: give a file's name"), std::string::npos)
            << run[0] << ": " << r.err;
        EXPECT_EQ(r.err.find("folder"), std::string::npos) << run[0] << ": " << r.err;
    }
    EXPECT_EQ(snapshot(dir.path), before);
}

// A read that fails is no end of file: what came before it is not the letterset, and a
// program that took it for one would write it back cut short. /proc/self/mem fails to
// read at its start, a real fault where a test can have one.
TEST(EverydayMistakes, AFailedReadIsNotTheEndOfTheFile) {
    LS_POSIX_ONLY("/proc/self/mem");
    if (!fs::exists("/proc/self/mem"))
        GTEST_SKIP() << "needs Linux's /proc";
    const std::vector<std::vector<std::string>> runs = {
        {"lsresize", "/proc/self/./mem", "out.*"},
        {"lsoldstyle", "/proc/self/./mem", "out.*"},
        {"lsspacing", "/proc/self/./mem", "3", "30"},
        {"lsview", "/proc/self/./mem"}};
    for (const auto& run : runs) {
        lstest::TempDir dir;
        const std::vector<std::string> args(run.begin() + 1, run.end());
        lstest::RunResult r = lstest::run_program(run[0], args, {"", dir.path, {}});
        // A batch skips the file with its message and goes on, as it does any it cannot read.
        const bool batch = run[0] == "lsresize" || run[0] == "lsoldstyle";
        EXPECT_EQ(r.status, batch ? 0 : 1) << run[0];
        EXPECT_NE(r.out.find("Cannot open input file\n"), std::string::npos) << run[0] << r.out;
        EXPECT_NE(r.err.find("/proc/self/./mem: Input/output error"), std::string::npos)
            << run[0] << ": " << r.err;
        EXPECT_TRUE(lstest::list_names(dir.path).empty()) << run[0];
    }
}

// A standard output that cannot be written is a failed run, whatever else went well.
TEST(EverydayMistakes, LostStandardOutputFailsTheRun) {
    LS_POSIX_ONLY("a full device, /dev/full");
    const struct {
        std::string program;
        std::vector<std::string> args;
    } runs[] = {{"lsresize", {"a.kv", "*.big"}},
                {"lsoldstyle", {"a.kv", "*.v2"}},
                {"lsspacing", {"a.kv", "9", "20"}},
                {"lsview", {"a.kv"}},
                {"lssample", {"new.kv"}}};
    for (const auto& run : runs) {
        lstest::TempDir dir;
        make_folder(dir);
        lstest::RunResult r =
            lstest::run_program_into(run.program, run.args, {"", dir.path, {}}, "/dev/full");
        EXPECT_EQ(r.status, 1) << run.program;
        EXPECT_NE(r.err.find("standard output: No space left on device"), std::string::npos)
            << run.program << ": " << r.err;
    }
}

} // namespace

namespace {

// The command line every program shares. `dash_run` works on a file whose name starts
// with a '-' after a "--", and leaves `dash_output`.
struct Frame {
    std::string program;
    std::string first_line; // of standard output, for --help and before any refusal
    bool dos_banner;        // the banner comes before anything, a refusal too
    std::vector<std::string> dash_run;
    std::string dash_output;
};

void PrintTo(const Frame& f, std::ostream* os) {
    *os << f.program;
}

class EveryProgramFrame : public testing::TestWithParam<Frame> {};

// Every case in a folder with lettersets named like the options, which must never be
// taken for them.
TEST_P(EveryProgramFrame, HelpVersionUnknownOptionsAndNamesAfterTheDashes) {
    const Frame& f = GetParam();
    lstest::TempDir dir;
    for (const char* name : {"-n.kv", "-x", "-x.kv", "--hlep", "--hlep.kv"})
        lstest::write_file(dir.file(name), sample(8));
    const auto before = snapshot(dir.path);
    const std::string banner =
        f.first_line + "\nLettersets tools " LS_VERSION " - free software, no warranty\n \n";

    lstest::RunResult help = lstest::run_program(f.program, {"--help"}, {"", dir.path, {}});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.out.starts_with(f.first_line + "\n")) << help.out;
    if (f.dos_banner) { // the DOS text, then the usage of today
        EXPECT_NE(help.out.find(std::string("\n\nUsage: ").append(f.program).append(" ")),
                  std::string::npos)
            << help.out;
#ifdef _WIN32
        EXPECT_NE(help.out.find("in double quotes, as in"), std::string::npos) << help.out;
#else
        EXPECT_NE(help.out.find("Quote"), std::string::npos) << help.out;
#endif
    }
    // Every program names the options that every program takes.
    for (const char* option : {"\n  -h, --help   this help", "\n  --version    the version\n",
                               "\n  --           ends the options: "})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
        // Where to read more, as the system's users find it: the Windows zip has no manual pages.
#ifdef _WIN32
    const std::string manual = "\nMore in the manual: manual\\" + f.program +
                               ".txt in the folder of " + f.program + ".exe\n";
#else
    const std::string manual = "\nManual page: man " + f.program + ", or man -l build/man/" +
                               f.program + ".1 after a build\n";
#endif
    EXPECT_TRUE(help.out.ends_with(manual)) << help.out;
    // Help wins wherever it stands, over an unknown option too.
    std::vector<std::vector<std::string>> other_helps = {{"-h"}, {"--hlep", "--help"}};
#ifdef _WIN32
    other_helps.push_back({"/?"});
#endif
    for (const std::vector<std::string>& args : other_helps) {
        lstest::RunResult r = lstest::run_program(f.program, args, {"", dir.path, {}});
        EXPECT_EQ(r.out, help.out) << args[0];
        EXPECT_EQ(r.status, 0) << args[0];
    }

    lstest::RunResult r = lstest::run_program(f.program, {"--version"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, f.program + " " LS_VERSION "\n");

    for (const std::string option : {"--hlep", "-x"}) {
        r = lstest::run_program(f.program, {option}, {"", dir.path, {}});
        EXPECT_EQ(r.status, 1) << option;
        EXPECT_EQ(r.out, f.dos_banner ? banner : "") << option;
        EXPECT_EQ(r.err, f.program + ": " + option + ": no such option; " + f.program +
                             " --help shows the usage\n")
            << option;
        EXPECT_EQ(snapshot(dir.path), before) << option;
    }

    r = lstest::run_program(f.program, f.dash_run, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(fs::exists(dir.file(f.dash_output))) << r.err;
    auto after = snapshot(dir.path);
    after.erase(f.dash_output);
    auto unchanged = before;
    unchanged.erase(f.dash_output);
    EXPECT_EQ(after, unchanged);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EveryProgramFrame,
    testing::Values(Frame{"lsresize",
                          "Resize new style KARVELO fonts",
                          true,
                          {"--", "-n.kv", "-big.*"},
                          "-big.kv"},
                    Frame{"lsoldstyle",
                          "Change new style KARVELO lettersets to old style",
                          true,
                          {"--", "-n.kv", "-n.v2"},
                          "-n.v2"},
                    Frame{"lsspacing",
                          "Change character spacing and dot height of KARVELO lettersets",
                          true,
                          {"--", "-n.kv", "9", "20"},
                          "-n.kv"},
                    Frame{"lsview",
                          "Usage: lsview FILE [CHARACTER...] [--ascii]",
                          false,
                          {"--png", "-n.png", "--", "-n.kv", "!"},
                          "-n.png"},
                    Frame{"lsfont",
                          "Usage: lsfont import FONTFILE OUT [--size N | --dot-height N] "
                          "[--codepage 437|850|latin1]",
                          false,
                          {"export", "--", "-n.kv", "-n.bdf"},
                          "-n.bdf"},
                    Frame{"lssample",
                          "Usage: lssample FILE [--width DOTS] [--height ROWS] [--thickness DOTS]",
                          false,
                          {"--", "-new.kv"},
                          "-new.kv"}),
    [](const auto& info) { return info.param.program; });

// "--" ends the options, as everywhere on POSIX: the names after it are names, and it is
// no name itself (it once rewrote a letterset called "--.kv").
TEST(CommandLine, DoubleDashEndsTheOptions) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("--.kv"), sample(8));
    lstest::write_file(dir.file("-h.kv"), sample(9));
    const auto before = snapshot(dir.path);
    lstest::RunResult r = lstest::run_program("lsresize", {"--", "-h.kv"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "lsresize: -h.kv -> -h.kv\n");
    EXPECT_EQ(lstest::read_file(dir.file("--.kv")), before.at("--.kv"));
    EXPECT_NE(lstest::read_file(dir.file("-h.kv")), before.at("-h.kv"));
    r = lstest::run_program("lsview", {"--", "-h.kv", "!"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Character '!'"), std::string::npos) << r.out;
    r = lstest::run_program("lssample", {"--", "-new.kv"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(lstest::file_exists(dir.file("-new.kv")));
    r = lstest::run_program("lsfont", {"export", "--", "-h.kv", "--h.bdf"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(lstest::file_exists(dir.file("--h.bdf")));
    r = lstest::run_program("lsspacing", {"--"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 1); // no name after all: the usage
    EXPECT_EQ(lstest::read_file(dir.file("--.kv")), before.at("--.kv"));
}

// In every program's help the options' words start in one column, the rows of every
// program's own options and those of the frame alike, and so do the lines that go on.
TEST(CommandLine, EveryHelpSetsItsOptionsInOneColumn) {
    for (const char* program :
         {"lsresize", "lsoldstyle", "lsspacing", "lsview", "lsfont", "lssample", "lssign"}) {
        const lstest::RunResult help = lstest::run_program(program, {"--help"}, {});
        const std::size_t options = help.out.find("\nOptions:\n");
        ASSERT_NE(options, std::string::npos) << program;
        std::istringstream rows(help.out.substr(options + 10));
        std::set<std::size_t> columns;
        for (std::string row; std::getline(rows, row) && row.starts_with("  ");) {
            // An option's row: its words after the first two blanks past the option.
            const std::size_t gap = row[2] == '-' ? row.find("  ", 2) : 0;
            columns.insert(row.find_first_not_of(' ', gap));
        }
        EXPECT_EQ(columns.size(), 1u) << program << "\n" << help.out;
    }
}

// One wrong value gets its one line on standard error, and no usage.
TEST(CommandLine, AWrongValueIsToldInOneLine) {
    lstest::TempDir dir;
    make_folder(dir);
    const std::vector<std::string> runs[] = {
        {"lssample", "F.kv", "--width", "321"},
        {"lssample", "F.kv", "--form", "KWX"},
        {"lsfont", "import", "a.kv", "", "--size", "16"},
        {"lsfont", "import", "a.kv", "x", "--size", "16", "--dot-height", "20"},
        {"lsview", "a.kv", "--png", "a.png", "--scale", "17"},
        {"lssign", "a.kv", "a.svg", "--gap", "x", "A"},
    };
    for (const std::vector<std::string>& run : runs) {
        const lstest::RunResult r = lstest::run_program(
            run[0], std::vector<std::string>(run.begin() + 1, run.end()), {"", dir.path, {}});
        EXPECT_EQ(r.status, 1) << run[0] << " " << run[1];
        EXPECT_EQ(r.out, "") << run[0] << " " << run[1];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.err.starts_with(run[0] + ": ")) << r.err;
    }
    // A command line of nothing at all shows the usage.
    const lstest::RunResult none = lstest::run_program("lssample", {}, {"", dir.path, {}});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.out.starts_with("Usage: lssample FILE")) << none.out;
}

} // namespace

namespace {

// A spacing is given in one range to every program that takes one, the range lsspacing and
// the old style hold: 255 is taken, 256 refused with that range named.
TEST(CommandLine, EveryProgramTakesASpacingFrom0To255) {
    const struct {
        std::string program;
        std::vector<std::string> args; // the spacing follows
    } runs[] = {{"lsspacing", {"a.kv"}},
                {"lssample", {"new.kv", "--spacing"}},
                {"lsfont", {"import", "a.bdf", "out.kv", "--spacing"}}};
    for (const auto& run : runs) {
        lstest::TempDir dir;
        make_folder(dir);
        const std::vector<std::string> before = lstest::list_names(dir.path);
        std::vector<std::string> args = run.args;
        args.push_back("256");
        lstest::RunResult r = lstest::run_program(run.program, args, {"", dir.path, {}});
        EXPECT_EQ(r.status, 1) << run.program;
        EXPECT_NE(r.err.find("from 0 to 255"), std::string::npos) << run.program << ": " << r.err;
        EXPECT_EQ(lstest::list_names(dir.path), before) << run.program; // nothing written
        EXPECT_EQ(lstest::read_file(dir.file("a.kv")), sample(8)) << run.program;
    }
    lstest::TempDir dir;
    lstest::RunResult r =
        lstest::run_program("lssample", {"new.kv", "--spacing", "255"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.err;
}

} // namespace
