// SPDX-License-Identifier: GPL-2.0-or-later
// lssign run as a user runs it, its files read back by programs no one here wrote:
// rsvg-convert draws the SVG, ezdxf reads the DXF, hp2xx takes the HPGL, which a small
// reader here also follows; each must give the dots of the sign's PNG, which is drawn from
// the dots themselves and not from their outlines.
#include "sign_fixture.hpp"

#include "lssign/work/sign_making.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

// The readers are Linux programs: under wine the suite has the work's cases alone.
#ifndef _WIN32
namespace {

using lssign_test::Picture;
using Polygons = std::vector<std::vector<lscore::OutlinePoint>>;

std::string text_of(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Runs a command of the system; its exit status.
int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    // A command ended by a signal has no exit status of its own; -1 keeps it apart from every
    // status a program can return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Collects standard output alone: a command whose messages matter has to add 2>&1. The exit status
// is dropped, and a pipe that cannot be opened gives an empty string, which the callers' checks
// then fail on.
std::string shell_output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, got);
        ::pclose(pipe);
    }
    return out;
}

// The frame of the cut files: x and y in mm or plotter units, y up from `bottom` dots down.
lscore::OutlinePoint to_dots(double x, double y, double units_per_dot, int bottom) {
    // Turns y around, since the cut files count up and the picture's rows count down. At 40 units
    // a dot with bottom 16, y = 640 is row 0 and y = 0 is row 16; x = 80 is column 2.
    return {x / units_per_dot, bottom - y / units_per_dot};
}

// A reader of the pen moves lssign writes: each PU starts a contour and the PD after it
// goes around; `open` counts the contours that do not end where they started.
Polygons hpgl_contours(const std::string& plot, double units_per_dot, int bottom, int& open) {
    Polygons polygons;
    open = 0;
    std::istringstream commands(plot);
    std::string command;
    while (std::getline(commands, command, ';')) {
        // Commands may stand on lines of their own, so what is left in front after splitting at
        // ';' is line ends and spaces.
        while (!command.empty() && (command.front() == '\n' || command.front() == ' '))
            command.erase(0, 1);
        if (command.size() < 2)
            continue;
        const std::string op = command.substr(0, 2);
        // IN and other commands without parameters leave this empty. std::stod throws on anything
        // that is no number, which fails the test.
        std::vector<double> numbers;
        std::istringstream values(command.substr(2));
        for (std::string number; std::getline(values, number, ',');)
            numbers.push_back(std::stod(number));
        // A PU without coordinates just lifts the pen and starts nothing. One with coordinates
        // that no PD follows leaves a contour of a single point, which is counted as open below.
        if (op == "PU" && numbers.size() == 2)
            polygons.push_back({to_dots(numbers[0], numbers[1], units_per_dot, bottom)});
        else if (op == "PD" && !polygons.empty())
            for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
                polygons.back().push_back(
                    to_dots(numbers[i], numbers[i + 1], units_per_dot, bottom));
    }
    for (auto& polygon : polygons) {
        // The smallest closed contour is a triangle, four points with the start repeated, hence
        // more than 3. Comparing doubles exactly is right here: equal numbers in the plot go
        // through the same arithmetic.
        const bool closed = polygon.size() > 3 && polygon.front().x == polygon.back().x &&
                            polygon.front().y == polygon.back().y;
        open += closed ? 0 : 1;
    }
    return polygons;
}

// What dxf_contours gathers from the script's output, with the points already in dots.
struct DxfRead {
    std::string version;
    std::string audit; // what ezdxf's audit found
    Polygons polygons;
    int open = 0;
    int others = 0; // entities that are no POLYLINE
};

// The script prints the version, then the audit, then the entities: a line "closed" or "open"
// begins a polygon and the lines of "x y" after it are its points. The DXF is in mm, so dot_mm is
// the number of units in a dot.
DxfRead dxf_contours(const std::string& path, double dot_mm, int bottom) {
    std::istringstream lines(
        shell_output("/usr/bin/python3 " LSSIGN_TEST_DIR "/dxf_contours.py '" + path + "'"));
    DxfRead read;
    // These two lines are taken by position and must be read before the loop, which would take
    // them for points.
    std::getline(lines, read.version);
    std::getline(lines, read.audit);
    for (std::string line; std::getline(lines, line);) {
        if (line == "closed" || line == "open") {
            read.polygons.emplace_back();
            read.open += line == "open";
        } else if (line.rfind("other", 0) == 0) {
            // Counted and not drawn, so a test can demand that the sign is made of polylines
            // alone.
            ++read.others;
        } else if (!read.polygons.empty()) {
            // Reached when a polygon has been begun; back() below needs one.
            std::istringstream xy(line);
            double x = 0, y = 0;
            xy >> x >> y;
            read.polygons.back().push_back(to_dots(x, y, dot_mm, bottom));
        }
    }
    return read;
}

// The package of the first reader that is not installed; empty when all are.
std::string missing_reader() {
    if (shell("command -v rsvg-convert >/dev/null") != 0)
        return "rsvg-convert (package librsvg2-bin)";
    if (shell("command -v hp2xx >/dev/null") != 0)
        return "hp2xx (package hp2xx)";
    // Asks the same /usr/bin/python3 that dxf_contours runs, as another Python on the path might
    // have other packages.
    if (shell("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
        return "ezdxf (package python3-ezdxf)";
    return {};
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: in a
// helper it would leave the helper and the test would go on. Use it in the body of a test.
#define NEEDS_THE_READERS()                                                                        \
    if (const std::string missing = missing_reader(); !missing.empty())                            \
    GTEST_SKIP() << "needs " << missing

// Each test gets a directory of its own with two sample lettersets: A.kv in the default style, 16
// dots high, and S.kv, slanted, 18 wide and 24 high. The numbers the tests expect rest on these
// sizes.
class LssignFiles : public testing::Test {
  protected:
    lstest::TempDir dir;

    void SetUp() override {
        // A fatal failure in SetUp keeps the test's body from running, so no test has to check
        // that its lettersets are there.
        ASSERT_EQ(run("lssample", {"A.kv"}).status, 0);
        ASSERT_EQ(
            run("lssample", {"S.kv", "--slant", "0.3", "--height", "24", "--width", "18"}).status,
            0);
    }

    lstest::RunResult run(const std::string& program, const std::vector<std::string>& args) {
        lstest::RunOptions options;
        // Programs run inside the directory, so a bare name such as A.kv in the arguments and
        // dir.file("A.kv") in a check are the same file.
        options.cwd = dir.path;
        return lstest::run_program(program, args, options);
    }

    // Writes the sign; its dots by the PNG, and the options' file of each other kind.
    Picture sign(const std::string& name, std::vector<std::string> args) {
        // The list starts with the letterset and must not be empty; the output's name goes in
        // after it: {"A.kv", "Hi"} becomes {"A.kv", "sign.png", "Hi"}. `args` is a copy, so one
        // list serves all the kinds.
        args.insert(args.begin() + 1, name);
        const lstest::RunResult r = run("lssign", args);
        EXPECT_EQ(r.status, 0) << r.err;
        // The other kinds have no dots to read directly; the test reads their files by its own
        // means.
        if (name.size() < 4 || name.substr(name.size() - 4) != ".png")
            return {};
        int width = 0, height = 0;
        return lssign_test::png_dots(lstest::read_file(dir.file(name)), width, height);
    }

    // Draws the SVG at one pixel a dot, the size of `like`, so that the two pictures can be
    // compared dot by dot. `like` must have a row, as at(0) throws on an empty one. The white
    // ground stands for dots that are not set.
    Picture svg_drawn(const std::string& name, const Picture& like) {
        const std::string png = dir.file(name + ".drawn.png");
        EXPECT_EQ(shell("rsvg-convert -b white -w " + std::to_string(like.at(0).size()) + " -h " +
                        std::to_string(like.size()) + " -o '" + png + "' '" + dir.file(name) + "'"),
                  0);
        int width = 0, height = 0;
        return lssign_test::png_dots(lstest::read_file(png), width, height);
    }
};

// The line (or lines) and options of a sign, and where the last line's dot height ends.
struct SignCase {
    // `dot_height` turns a --height in mm into the size of a dot; `bottom` is the row where y = 0
    // of the cut files lies. Both have to agree with the letterset and the gaps in `args`.
    const char* what;
    std::vector<std::string> args; // after the output's name
    int dot_height;
    int bottom; // dots
};

TEST_F(LssignFiles, EveryKindGivesExactlyTheDotsOfTheSign) {
    NEEDS_THE_READERS();
    // Three lines in UTF-8, with é as two bytes: the first ends in CR LF, the second is empty, and
    // the newline at the end starts no fourth.
    lstest::write_file(dir.file("menu.txt"), {'C', 'a', 'f', 0xC3, 0xA9, '\r', '\n', '\n', 'O', 'P',
                                              'E', 'N', ' ', '2', '4', 'h', '\n'});
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!lstest::file_exists(dejavu))
        GTEST_SKIP() << "needs " << dejavu << " (package fonts-dejavu-core)";
    ASSERT_EQ(run("lsfont", {"import", dejavu, "D.kv", "--dot-height", "40"}).status, 0);
    // The bottoms of the menu cases are two line steps and one dot height. A.kv has the default
    // line gap of 16 / 4 = 4 dots, so 2 * 20 + 16 = 56; S.kv is given a gap of 1, so 2 * 25 + 24 =
    // 74.
    const std::vector<SignCase> cases = {
        {"a font of today imported", {"D.kv", "Hamburgefonts, Ça & 42%"}, 39, 39},
        {"a sample letterset", {"A.kv", "OPEN 24h,", "Hello", "(world)!"}, 16, 16},
        {"dots that touch at their corners", {"S.kv", "Wavy &", "%@#"}, 24, 24},
        {"three lines centred, mirrored, 0.7 mm a dot",
         {"A.kv", "--text-file", "menu.txt", "--align", "center", "--mirror", "--dot-size", "0.7"},
         16,
         2 * (16 + 4) + 16},
        {"right, with gaps of our own",
         {"S.kv", "--text-file", "menu.txt", "--align", "right", "--gap", "0", "--line-gap", "1",
          "--height", "30"},
         24,
         2 * 25 + 24},
    };
    for (const SignCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        // The PNG is the measure for the other three kinds, so it is made first and must not be
        // empty: its first row gives the width.
        const Picture dots = sign("sign.png", args);
        ASSERT_FALSE(dots.empty());
        const int width = static_cast<int>(dots[0].size());
        const int height = static_cast<int>(dots.size());
        // The size of a dot that the options lead to, 1 mm without any. --height 30 on 24 dots
        // gives 1.25 mm. The loop stops before the last argument, since a value has to follow the
        // option.
        double dot_mm = 1;
        for (std::size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == "--dot-size")
                dot_mm = std::stod(args[i + 1]);
            else if (args[i] == "--height")
                dot_mm = std::stod(args[i + 1]) / c.dot_height;
        sign("sign.svg", args);
        EXPECT_EQ(svg_drawn("sign.svg", dots), dots);

        sign("sign.plt", args);
        const std::string plot = text_of(lstest::read_file(dir.file("sign.plt")));
        EXPECT_EQ(plot.rfind("IN;", 0), 0u);
        int open = 0;
        // HPGL counts 40 units to the mm, so a dot of 0.7 mm is 28 units and one of 1.25 mm is 50.
        const Polygons pen = hpgl_contours(plot, dot_mm * 40, c.bottom, open);
        // An open contour would leave a cutter's piece hanging, and dots_inside alone might not
        // show it.
        EXPECT_EQ(open, 0);
        EXPECT_EQ(lssign_test::dots_inside(pen, width, height), dots);
        // hp2xx draws it, every command known to it.
        const std::string drawn = shell_output("hp2xx -m pbm -f '" + dir.file("sign.pbm") + "' '" +
                                               dir.file("sign.plt") + "' 2>&1");
        // hp2xx reports what it did not understand in its messages, not necessarily by its status,
        // so the counts in its text are checked.
        EXPECT_NE(drawn.find("HPGL command(s) ignored: 0\n"), std::string::npos) << drawn;
        EXPECT_NE(drawn.find("Unexpected event(s):  0\n"), std::string::npos) << drawn;
        EXPECT_FALSE(lstest::read_file(dir.file("sign.pbm")).empty());

        sign("sign.dxf", args);
        const DxfRead dxf = dxf_contours(dir.file("sign.dxf"), dot_mm, c.bottom);
        EXPECT_EQ(dxf.version, "AC1009");
        EXPECT_EQ(dxf.audit, "0 found by the audit");
        EXPECT_EQ(dxf.open, 0);
        // The comparison below sees the polylines alone; anything else in the drawing would go
        // unnoticed without this.
        EXPECT_EQ(dxf.others, 0);
        EXPECT_EQ(lssign_test::dots_inside(dxf.polygons, width, height), dots);
    }
}

// Smooth curves leave the edges of the dots, so equality cannot be asked for. Nine dots in ten
// have to agree, set or empty, and every contour still has to close.
TEST_F(LssignFiles, SmoothCurvesAreClosedAndFollowTheDots) {
    NEEDS_THE_READERS();
    const Picture dots = sign("sign.png", {"S.kv", "Sabo 9"});
    ASSERT_FALSE(dots.empty());
    const int width = static_cast<int>(dots[0].size());
    const int height = static_cast<int>(dots.size());
    // Divides by the area of the whole sign and not by the dots compared, so a drawing that came
    // out too small loses its share instead of passing.
    auto agreeing = [&](const Picture& drawn) {
        std::size_t same = 0;
        for (std::size_t y = 0; y < dots.size() && y < drawn.size(); ++y)
            for (std::size_t x = 0; x < dots[y].size() && x < drawn[y].size(); ++x)
                same += dots[y][x] == drawn[y][x];
        return static_cast<double>(same) / static_cast<double>(width * height);
    };
    sign("sign.svg", {"S.kv", "Sabo 9", "--smooth"});
    EXPECT_GT(agreeing(svg_drawn("sign.svg", dots)), 0.9);
    sign("sign.plt", {"S.kv", "Sabo 9", "--smooth"});
    int open = 0;
    // Without a size option a dot is 1 mm, that is 40 units, and the single line of S.kv ends at
    // its dot height, 24.
    const Polygons pen =
        hpgl_contours(text_of(lstest::read_file(dir.file("sign.plt"))), 40, 24, open);
    EXPECT_EQ(open, 0);
    EXPECT_GT(agreeing(lssign_test::dots_inside(pen, width, height)), 0.9);
    sign("sign.dxf", {"S.kv", "Sabo 9", "--smooth"});
    const DxfRead dxf = dxf_contours(dir.file("sign.dxf"), 1, 24);
    EXPECT_EQ(dxf.open, 0);
    EXPECT_GT(agreeing(lssign_test::dots_inside(dxf.polygons, width, height)), 0.9);
}

TEST_F(LssignFiles, TwoRunsGiveTheSameBytes) {
    for (const char* name : {"a.svg", "a.dxf", "a.plt", "a.png"}) {
        const std::vector<std::string> smooth = {"--smooth"};
        const bool png = std::string(name) == "a.png";
        // 17.3 mm on 24 dots is 0.7208333... mm a dot, a size without a short decimal form, so the
        // rounding of the numbers written is tried as well.
        std::vector<std::string> args = {"S.kv", name, "Twice", "--height", "17.3"};
        // The program refuses --smooth for a PNG, so that kind goes without it.
        if (!png)
            args.push_back("--smooth");
        ASSERT_EQ(run("lssign", args).status, 0);
        const std::vector<std::uint8_t> first = lstest::read_file(dir.file(name));
        // The second run replaces a file of its own kind, which needs no --force.
        ASSERT_EQ(run("lssign", args).status, 0);
        EXPECT_EQ(lstest::read_file(dir.file(name)), first) << name;
    }
}

// Makes each sign twice, by calling sign_file here and by running the program, and asks for the
// same bytes. The options set here and the arguments below must therefore say the same.
TEST_F(LssignFiles, ThePagesEntryMakesTheProgramsBytes) {
    const std::vector<std::uint8_t> letterset = lstest::read_file(dir.file("S.kv"));
    lssign::SignOptions options;
    options.dot_mm = 0.8;
    options.style = lssign::OutlineStyle::smooth;
    options.mirror = true;
    for (lssign::SignKind kind : {lssign::SignKind::svg, lssign::SignKind::dxf,
                                  lssign::SignKind::hpgl, lssign::SignKind::png}) {
        const char* name = kind == lssign::SignKind::svg    ? "p.svg"
                           : kind == lssign::SignKind::dxf  ? "p.dxf"
                           : kind == lssign::SignKind::hpgl ? "p.plt"
                                                            : "p.png";
        options.kind = kind;
        // The change outlasts this pass of the loop, so PNG has to stay last in the list: a kind
        // after it would be made exact here but smooth by the program.
        if (kind == lssign::SignKind::png)
            options.style = lssign::OutlineStyle::exact;
        // Three words, which the program joins with spaces to the one line that sign_file is given
        // below.
        std::vector<std::string> args = {"S.kv",    name,         "Page", "&",
                                         "program", "--dot-size", "0.8",  "--mirror"};
        if (kind != lssign::SignKind::png)
            args.push_back("--smooth");
        const lstest::RunResult r = run("lssign", args);
        ASSERT_EQ(r.status, 0) << r.err;
        const lscore::WorkResult page = lssign::sign_file(letterset, {"Page & program"}, options);
        ASSERT_FALSE(page.failure);
        EXPECT_EQ(page.joined(), lstest::read_file(dir.file(name))) << name;
        // The program's first line is its name, OUT and the spacing rule; the remark must be that
        // rule word for word. The second line, on the size written, is cut off.
        EXPECT_EQ("lssign: " + std::string(name) + ": " + page.remark + "\n",
                  r.err.substr(0, r.err.find('\n') + 1));
    }
    // Three bytes are no letterset, so the failure is one of format and not of the text.
    const lscore::WorkResult none = lssign::sign_file({'K', 'W', 'S'}, {"A"}, options);
    ASSERT_TRUE(none.failure);
    EXPECT_EQ(none.failure->problem, lscore::Problem::incorrect_format);
    const lscore::WorkResult lacking = lssign::sign_file(letterset, {"€"}, options);
    ASSERT_TRUE(lacking.failure);
    // The detail names no file; the program puts the letterset's name in front of it, as the next
    // test shows.
    EXPECT_EQ(lacking.failure->detail, "lacks \"€\": nothing written");
}

TEST_F(LssignFiles, ALackingCharacterIsRefusedBeforeAnythingIsWritten) {
    // An SVG already, which a new SVG may replace without --force, so nothing but the lacking
    // character keeps it.
    lstest::write_file(dir.file("kept.svg"), {'<', 's', 'v', 'g', '/', '>'});
    for (const char* name : {"kept.svg", "new.plt"}) {
        const lstest::RunResult r = run("lssign", {"A.kv", name, "Grüße", "für", "5 €"});
        EXPECT_EQ(r.status, 1);
        // The 99 glyphs of a default sample cover the codes 33 to 131. In code page 437 ü is 129
        // and is found, ß is 225 and lies beyond them, and € is not in the page at all. Every
        // lacking character is listed, not just the first.
        EXPECT_EQ(r.err, "lssign: A.kv: lacks \"ß\", \"€\": nothing written\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(text_of(lstest::read_file(dir.file("kept.svg"))), "<svg/>");
    EXPECT_FALSE(lstest::file_exists(dir.file("new.plt")));
}

TEST_F(LssignFiles, SaysTheRuleAndWhatItWrote) {
    const lstest::RunResult r = run("lssign", {"A.kv", "a.svg", "--height", "32", "A", "B"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // A --height of 32 mm on 16 dots makes a dot of 2 mm, so 38 x 16 dots are 76.0 x 32.0 mm. The
    // whole text is compared, so a change of wording in the tool has to be made here too.
    EXPECT_EQ(r.err, "lssign: a.svg: letters step by their used width and a gap of 2 dots (the "
                     "default for a dot height of 16), the space by the character spacing + 1: 5 "
                     "dots\n"
                     "lssign: a.svg: written: 38 x 16 dots, 76.0 x 32.0 mm\n");
    const std::string svg = text_of(lstest::read_file(dir.file("a.svg")));
    // The viewBox counts in dots and the size is in mm, so the outlines keep whole dots at any
    // scale.
    EXPECT_NE(svg.find("width=\"76mm\" height=\"32mm\" viewBox=\"0 0 38 16\""), std::string::npos);
    // Of a sign not written, the one line that tells why, and no rule.
    lstest::write_file(dir.file("font.svg"), lstest::read_file(dir.file("A.kv")));
    // Two ways to fail after the sign itself was made: font.svg holds a letterset, and the
    // directory of none/a.svg does not exist. The rule must wait for the write, or it would be a
    // second line here.
    for (const char* name : {"font.svg", "none/a.svg"}) {
        const lstest::RunResult refused = run("lssign", {"A.kv", name, "A", "B"});
        EXPECT_EQ(refused.status, 1) << name;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_EQ(refused.err.find("letters step"), std::string::npos) << refused.err;
    }
}

TEST_F(LssignFiles, AnOutputOfAnotherKindIsKeptUnlessForced) {
    ASSERT_EQ(run("lssign", {"A.kv", "old.plt", "A"}).status, 0);
    // A plot is replaced by a plot; a letterset, a picture or a drawing by none other.
    EXPECT_EQ(run("lssign", {"A.kv", "old.plt", "B"}).status, 0);
    lstest::write_file(dir.file("font.svg"), lstest::read_file(dir.file("A.kv")));
    // A plot under the name of a drawing: what the file holds decides, not its ending.
    lstest::write_file(dir.file("plot.dxf"), lstest::read_file(dir.file("old.plt")));
    for (const char* name : {"font.svg", "plot.dxf"}) {
        const std::vector<std::uint8_t> before = lstest::read_file(dir.file(name));
        const lstest::RunResult r = run("lssign", {"A.kv", name, "A"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("give another name, or --force to replace it"), std::string::npos)
            << r.err;
        // The refusal must come before OUT is opened for writing, as opening it could already
        // empty the file.
        EXPECT_EQ(lstest::read_file(dir.file(name)), before);
        EXPECT_EQ(run("lssign", {"A.kv", name, "A", "--force"}).status, 0);
    }
    const lstest::RunResult input = run("lssign", {"A.kv", "A.kv", "A", "--force"});
    EXPECT_EQ(input.status, 1);
}

TEST_F(LssignFiles, CommandLinesThatDoNotFit) {
    lstest::write_file(dir.file("t.txt"), {'A'});
    // The byte 0xFF occurs nowhere in UTF-8.
    lstest::write_file(dir.file("bad.txt"), {'A', 0xFF});
    // `says` is a part of what standard error must hold, not the whole of it.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Each case has one thing wrong, so that the message looked for is the one that ends the run.
    // The text " " counts as given but has nothing to draw, so make_sign refuses it and not parse.
    const std::vector<Case> cases = {
        {{"A.kv", "a.eps", "A"},
         "lssign: a.eps: the kinds of sign are .svg, .dxf, .plt (HPGL) and .png: nothing "
         "written\n"},
        {{"A.kv", "a.svg"}, "no text: give it after OUT, or --text-file FILE"},
        {{"A.kv", "a.svg", "A", "--text-file", "t.txt"}, "give the text or --text-file, not both"},
        {{"A.kv", "a.svg", "A", "--scale", "2"}, "--scale is the pixels of a dot in a PNG"},
        {{"A.kv", "a.png", "A", "--smooth"}, "a PNG shows the dots themselves"},
        {{"A.kv", "a.svg", "A", "--height", "3", "--dot-size", "1"},
         "give --dot-size or --height, not both"},
        {{"A.kv", "a.svg", "A", "--dot-size", "0"}, "--dot-size 0: give a size in mm above 0"},
        {{"A.kv", "a.svg", "A", "--align", "middle"}, "--align middle: give left, center or right"},
        {{"A.kv", "a.svg", "A", "--gap", "-1"}, "--gap -1: give a number from 0 to 1000"},
        {{"A.kv", "a.svg", "--text-file", "bad.txt"},
         "lssign: bad.txt: is not UTF-8: nothing written\n"},
        {{"A.kv", "a.svg", " "}, "the text has no letter to set: nothing written"},
        {{"missing.kv", "a.svg", "A"}, "missing.kv"},
        {{"A.kv"}, "no output named"},
    };
    for (const Case& c : cases) {
        const lstest::RunResult r = run("lssign", c.args);
        EXPECT_EQ(r.status, 1) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Looked at after all the cases, which share these names: a file left behind by any of them
    // shows here.
    for (const char* name : {"a.eps", "a.svg", "a.png"})
        EXPECT_FALSE(lstest::file_exists(dir.file(name))) << name;
}

} // namespace
#endif
