// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/run/batch_naming.hpp"

#include "captured_output.hpp"
#include "posix_only.hpp"
#include "temp_dir.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The files stay empty, as the expected results rest on the name and the kind of an entry.
void touch(const std::string& path) {
    lstest::write_file(path, {});
}

// Chains the two steps that lead from an output argument to a path. The result can depend on the
// current folder, because an argument that names an existing directory is treated as one.
std::string output_for(std::string_view output_argument, std::string_view entry) {
    return lscore::batch_output_path(lscore::prepare_output_pattern(output_argument), entry);
}

struct Expansion {
    lscore::BatchStatus status;
    lscore::FileBatch batch;
    std::string printed;
};

// The capture starts right before the call and is fetched right after it, so printed holds the
// output of the expansion alone.
Expansion expand(std::string_view argument) {
    Expansion e{};
    testing::internal::CaptureStdout();
    e.status = lscore::expand_input_pattern(argument, e.batch);
    e.printed = lstest::captured_stdout();
    return e;
}

// Works inside a fresh folder, with relative paths as a user types them. The folder's own
// absolute path holds a '.', which would keep any directory under it from being detected.
class BatchInFolder : public testing::Test {
  protected:
    // The old folder has to be saved before the move, or TearDown could not go back.
    void SetUp() override {
        old_cwd_ = fs::current_path();
        fs::current_path(dir_.path);
    }
    // Runs before the members are destroyed, so the process has already left the folder when dir_
    // goes.
    void TearDown() override { fs::current_path(old_cwd_); }

    // A folder of every kind of entry, of which only the ordinary files count.
    static void make_mixed_folder() {
        fs::create_directory("fonts");
        // Upper and lower case are mixed so that byte order shows: "Zeta.kv" sorts before
        // "alpha.kv". The names with a leading dot are ordinary files that a listing must still
        // leave out.
        for (const char* name :
             {"Zeta.kv", "alpha.kv", "Beta.KV", "notes.txt", "README", ".hidden.kv", ".profile"})
            touch(std::string("fonts/") + name);
        // Its name fits "*.kv", so only its kind can keep it out of a batch.
        fs::create_directory("fonts/sub.kv");
#ifndef _WIN32
        // A failed ASSERT here leaves only this helper; the test that called it goes on.
        ASSERT_EQ(::mkfifo("fonts/pipe.kv", 0600), 0);
        // A relative link target is looked up from the link's own folder, so this one leads to
        // fonts/alpha.kv.
        fs::create_symlink("alpha.kv", "fonts/link.kv");
        fs::create_directory_symlink("sub.kv", "fonts/dirlink.kv");
        // The target is never created, which leaves a link that leads nowhere.
        fs::create_symlink("missing.kv", "fonts/gone.kv");
#endif
    }

  private:
    lstest::TempDir dir_;
    fs::path old_cwd_;
};

// The directory keeps its last separator and the extension keeps its dot, so the four parts put
// end to end give the path again, with '/' for '\'. "OUT." and "OUT" must stay distinct, with
// extensions "." and "", because output patterns treat them differently.
TEST(SplitPath, PartsOfDosAndHostPaths) {
    struct Case {
        const char* path;
        lscore::DosPath parts;
    };
    const std::string long_name(200, 'n');
    const Case cases[] = {
        {"ABC.KV", {"", "", "ABC", ".KV"}},
        {"C:\\FONTS\\ABC.KV", {"C:", "/FONTS/", "ABC", ".KV"}},
        {"c:ABC", {"c:", "", "ABC", ""}},
        {"D:\\NEW\\", {"D:", "/NEW/", "", ""}},
        {"fonts/sub\\abc.kv", {"", "fonts/sub/", "abc", ".kv"}},
        {"V1.0\\FONTS", {"", "V1.0/", "FONTS", ""}}, // a '.' in the directory is no extension
        {"archive.tar.gz", {"", "", "archive.tar", ".gz"}},
        {"OUT.", {"", "", "OUT", "."}},
        {".kv", {"", "", "", ".kv"}},
        {"/abs/Long_File_Name.extension", {"", "/abs/", "Long_File_Name", ".extension"}},
        {"12:x", {"", "", "12:x", ""}}, // only a letter makes a drive
        {"", {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        lscore::DosPath got = lscore::split_path(c.path);
        EXPECT_EQ(got.drive, c.parts.drive) << c.path;
        EXPECT_EQ(got.directory, c.parts.directory) << c.path;
        EXPECT_EQ(got.name, c.parts.name) << c.path;
        EXPECT_EQ(got.extension, c.parts.extension) << c.path;
    }
    // Neither part may be cut to a DOS length: both come back with all 200 characters.
    lscore::DosPath got = lscore::split_path("d/" + long_name + "." + long_name);
    EXPECT_EQ(got.name, long_name);
    EXPECT_EQ(got.extension, "." + long_name);
}

TEST(MergePath, AddsOneSeparatorAndNothingForTheCurrentDirectory) {
    struct Case {
        lscore::DosPath parts;
        const char* path;
    };
    const Case cases[] = {
        {{"", "", "ABC", ".KV"}, "ABC.KV"},
        {{"", "fonts", "ABC", ".KV"}, "fonts/ABC.KV"},
        {{"", "fonts/", "ABC", ".KV"}, "fonts/ABC.KV"},
        {{"", "fonts\\sub\\", "ABC", ""}, "fonts/sub/ABC"},
        {{"C:", "", "*", ".kv"}, "C:*.kv"},
        {{"D:", "/NEW/", "ABC", "."}, "D:/NEW/ABC."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lscore::merge_path(c.parts), c.path);
    // No length cap: a path far beyond 79 characters comes back whole.
    std::string deep =
        std::string(120, 'd') + "/" + std::string(120, 'e') + "/" + std::string(100, 'f') + ".kv";
    // Splitting and merging must be inverse here, for a path of 120 + 1 + 120 + 1 + 100 + 3 = 345
    // characters.
    EXPECT_EQ(lscore::merge_path(lscore::split_path(deep)), deep);
}

TEST(MakeOutputName, WalksPatternAndInputPositionByPosition) {
    struct Case {
        const char* pattern;
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        {"*", "ABC", "ABC"},
        {"NEW*", "OLDFONT", "NEWFONT"}, // the '*' at position 3 takes "FONT"
        {"??X", "ABCD", "ABX"},
        {"A?C", "X", "A"},          // the '?' falls past the input's end and ends the part
        {"A*B", "XYZ", "AYZ"},      // what follows a '*' is dropped
        {"ABCDEF", "AB", "ABCDEF"}, // plain characters go on past the input's end
        {"?", "", ""},
        {"", "ABC", ""},
        {".*", ".KV", ".KV"},
        {".BAK", ".KV", ".BAK"},
        {".", ".KV", "."},
        {".?", ".KV", ".K"},
        {".*", "", "."},
        {".*", ".tar.gz", ".tar.gz"},
        // A position is a character in any script, never a byte of one.
        {"X*", "Жук", "Xук"},
        {"X?", "Жук", "Xу"},
        {"??Ц", "Жук", "ЖуЦ"},
        {"X*", "字体", "X体"},
        {"Я?", "字体", "Я体"},
        {"?X", "😀ab", "😀X"}, // beyond 16 bits: one position, as on Windows a surrogate pair
        // A byte that is no UTF-8 is a character of its own and keeps its value.
        {"?*",
         "\xff\xfe"
         "ab",
         "\xff\xfe"
         "ab"},
        {"X?",
         "\xff"
         "ab",
         "Xa"},
        {"X?", "\xe5\xad", "X\xad"}, // a sequence cut short is bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(lscore::make_output_name(c.pattern, c.input), c.output)
            << c.pattern << " on " << c.input;
}

TEST_F(BatchInFolder, OutputNamesFromPatterns) {
    // Has to exist before the cases run: otherwise "NEW" would be a name pattern, as "OUT" is, and
    // give "NEW.KV".
    fs::create_directory("NEW");
    struct Case {
        const char* pattern;
        const char* input;
        const char* output;
    };
    // The table keeps pointers into this string, so it has to outlive the loop and stay unchanged.
    const std::string long_name = std::string(150, 'L') + ".kv";
    const Case cases[] = {
        {"*.*", "ABC.KV", "ABC.KV"},
        {"NEW", "ABC.KV", "NEW/ABC.KV"}, // an existing directory
        {"NEW/", "ABC.KV", "NEW/ABC.KV"},
        {"OUTDIR\\", "ABC.KV", "OUTDIR/ABC.KV"}, // a trailing separator, existing or not
        {"NEW*.*", "OLDFONT.KV", "NEWFONT.KV"},
        {"??X.*", "ABCD.KV", "ABX.KV"},
        {"A?C.*", "X.KV", "A.KV"},
        {"*.BAK", "ABC.KV", "ABC.BAK"},
        {"OUT", "ABC.KV", "OUT.KV"},
        {"OUT.", "ABC.KV", "OUT."},
        {"D:\\NEW\\", "ABC.KV", "D:/NEW/ABC.KV"},
        {"ABCDEF.*", "AB.KV", "ABCDEF.KV"},
        // One argument serving as both patterns rewrites each file under its own name.
        {"FONT", "FONT.kv", "FONT.kv"},
        {"*.kv", "Font.KV", "Font.kv"},
        // Names with several dots: only the last one starts the extension.
        {"*.*", "a.b.kv", "a.b.kv"},
        {"NEW*.*", "old.v1.kv", "NEW.v1.kv"},
        // Inputs without extension get none unless the pattern spells one out.
        {"*.*", "README", "README"},
        {"OUT", "README", "OUT"},
        {"*.bak", "README", "README.bak"},
        {"OUT.", "README", "OUT."},
        {"*.*", long_name.c_str(), long_name.c_str()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(output_for(c.pattern, c.input), c.output) << c.pattern << " on " << c.input;

    // A trailing separator leaves the name and the extension open, and they are filled with "*"
    // and ".*", so each input keeps its own name in that folder.
    lscore::OutputPattern p = lscore::prepare_output_pattern("D:\\NEW\\");
    EXPECT_EQ(p.drive, "D:");
    EXPECT_EQ(p.directory, "/NEW/");
    EXPECT_EQ(p.name_pattern, "*");
    EXPECT_EQ(p.extension_pattern, ".*");
}

// A directory, or a link to one, counts only when the argument holds no '.', no wildcard and no
// drive. "v1.0", "v1.0/sub", "d*" and "C:fonts" are therefore created as real folders: the false
// results must come from the spelling and not from a missing entry.
TEST_F(BatchInFolder, DirectoryNames) {
    LS_POSIX_ONLY("a FIFO, symbolic links and a folder name with ':'");
    fs::create_directories("fonts");
    fs::create_directories("v1.0/sub");
    fs::create_directory("d*");
    fs::create_directory("C:fonts"); // a host name; as an argument it has a drive
    fs::create_directory_symlink("fonts", "fontlink");
    touch("file");
#ifndef _WIN32
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
#endif
    struct Case {
        const char* argument;
        bool is_directory;
    };
    const Case cases[] = {
        {"fonts", true},    {"fonts/", true},    {"fonts\\", true}, {"fontlink", true},
        {"/", true},        {"file", false},     {"pipe", false},   {"missing", false},
        {"v1.0", false},    {"v1.0/sub", false}, {"d*", false},     {"", false},
        {"C:fonts", false}, // a drive names nothing here
    };
    for (const Case& c : cases)
        EXPECT_EQ(lscore::is_directory_name(c.argument), c.is_directory) << c.argument;
}

TEST(MatchesDosPattern, NameAndExtensionSeparatelyIgnoringCase) {
    struct Case {
        const char* name;
        const char* ext;
        const char* file;
        bool matches;
    };
    const Case cases[] = {
        {"FONT", ".KV", "font.kv", true},
        {"FONT", ".KV", "font.kvx", false},
        {"FONT", ".KV", "fonts.kv", false},
        {"*", ".kv", "a.KV", true},
        {"*", ".kv", "a", false},
        {"*FONT", ".kv", "MyFont.kv", true},
        {"F*T", ".kv", "FT.kv", true},
        {"F*T", ".kv", "FATS.kv", false},
        {"F*TES", ".kv", "FATTES.kv", true}, // the first 'T' does not fit, a later one does
        // '?' is one character, but trailing ones may also be none.
        {"A?C", ".kv", "ABC.kv", true},
        {"A?C", ".kv", "AC.kv", false},
        {"AB??", ".kv", "AB.kv", true},
        {"AB??", ".kv", "ABCD.kv", true},
        {"AB??", ".kv", "ABCDE.kv", false},
        {"A?*", ".kv", "A.kv", true},
        {"a?b", ".kv", "a.b.kv", true}, // the name part keeps its inner dots
        // A file without extension matches as if its extension were ".".
        {"*", ".*", "README", true},
        {"*", ".*", "a.b.c", true},
        {"*", ".??", "README", true},
        {"*", ".??", "a.k", true},
        {"*", ".??", "a.kvx", false},
        {"*", ".", "README", true},
        {"*", ".", "a.kv", false},
        {"README", "", "readme", true}, // so does a pattern without one
        {"README", "", "README.kv", false},
        // Several dots: the extension starts at the last one.
        {"*", ".gz", "a.tar.gz", true},
        {"*", ".tar", "a.tar.gz", false},
        {"a", ".*", "a.tar.gz", false},
        {"a.tar", ".gz", "a.tar.gz", true},
        {"a*", ".*", "a.tar.gz", true},
        // '?' takes one character in any script; letters beyond ASCII match as they are.
        {"?", ".kv", "Ж.kv", true},
        {"?", ".kv", "字体.kv", false},
        {"??", ".kv", "字体.kv", true},
        {"X?K", ".kv", "X字K.kv", true},
        {"*ук", ".kv", "Жук.kv", true},
        {"ЖУК", ".kv", "Жук.kv", false}, // case is compared for ASCII letters alone
        {"жук", ".kv", "Жук.kv", false},
        {"?", ".kv", "\xff.kv", true},
        {"??", ".kv", "\xe5\xad.kv", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lscore::matches_dos_pattern(c.name, c.ext, c.file), c.matches)
            << c.name << c.ext << " against " << c.file;
}

TEST_F(BatchInFolder, ExpansionListsOnlyOrdinaryFilesSortedByBytes) {
    LS_POSIX_ONLY("a FIFO and symbolic links");
    make_mixed_folder();
    // Sorted by byte value, with capitals first. "link.kv" belongs here because it leads to an
    // ordinary file; the folder, the link to it, the pipe, the link without a target and the
    // hidden file do not.
    const Names kv = {"Beta.KV", "Zeta.kv", "alpha.kv", "link.kv"};
    struct Case {
        const char* argument;
        Names names;
    };
    // "*.*" takes in files without an extension but still no hidden ones, and "*." takes only
    // those without an extension. "fonts/ALPHA" first gets ".kv" and then matches without regard
    // to case.
    const Case cases[] = {
        {"fonts/*.kv", kv},
        {"fonts\\*", kv}, // no '.' anywhere: ".kv" is added
        {"fonts/*.*", {"Beta.KV", "README", "Zeta.kv", "alpha.kv", "link.kv", "notes.txt"}},
        {"fonts/*.", {"README"}},
        {"fonts/?eta.*", {"Beta.KV", "Zeta.kv"}},
        {"fonts/ALPHA", {"alpha.kv"}},
    };
    for (const Case& c : cases) {
        Expansion e = expand(c.argument);
        // ASSERT ends the test at a failed expansion, since the checks below mean nothing without
        // a filled batch.
        ASSERT_EQ(e.status, lscore::BatchStatus::ok) << c.argument;
        EXPECT_EQ(e.batch.names, c.names) << c.argument;
        EXPECT_EQ(e.batch.input_directory, "fonts/") << c.argument;
        EXPECT_EQ(e.printed, "") << c.argument;
    }
}

// With or without a trailing separator, the directory comes back with exactly one '/'. A link to a
// folder keeps its own name in the paths and is not replaced by its target.
TEST_F(BatchInFolder, DirectoryArgumentExpandsToItsLettersets) {
    LS_POSIX_ONLY("a FIFO and symbolic links");
    make_mixed_folder();
    fs::create_directory_symlink("fonts", "fontlink");
    struct Case {
        const char* argument;
        const char* directory;
    };
    const Case cases[] = {{"fonts", "fonts/"},
                          {"fonts/", "fonts/"},
                          {"fonts\\", "fonts/"},
                          {"fontlink", "fontlink/"}};
    for (const Case& c : cases) {
        Expansion e = expand(c.argument);
        ASSERT_EQ(e.status, lscore::BatchStatus::ok) << c.argument;
        EXPECT_EQ(e.batch.names, (Names{"Beta.KV", "Zeta.kv", "alpha.kv", "link.kv"}));
        EXPECT_EQ(e.batch.input_drive, "");
        EXPECT_EQ(e.batch.input_directory, c.directory);
        EXPECT_EQ(lscore::batch_input_path(e.batch, 2), std::string(c.directory) + "alpha.kv");
        // Index 4 is one past the last of the four names and gives an empty path.
        EXPECT_EQ(lscore::batch_input_path(e.batch, 4), "");
    }
}

TEST_F(BatchInFolder, SingleArgumentInTheCurrentFolderRewritesEachFile) {
    // "notes.txt" must stay out of each expansion below, as they all end up looking for ".kv".
    for (const char* name : {"FONT.kv", "Other.kv", "notes.txt"})
        touch(name);
    Expansion e = expand("FONT");
    ASSERT_EQ(e.status, lscore::BatchStatus::ok);
    ASSERT_EQ(e.batch.names, Names{"FONT.kv"});
    EXPECT_EQ(e.batch.input_directory, "");
    EXPECT_EQ(lscore::batch_input_path(e.batch, 0), "FONT.kv"); // no "./" in front
    EXPECT_EQ(output_for("FONT", e.batch.names[0]), "FONT.kv");

    // An empty argument gives the same batch as "*.kv".
    for (const char* argument : {"*.kv", ""}) {
        e = expand(argument);
        ASSERT_EQ(e.status, lscore::BatchStatus::ok) << argument;
        ASSERT_EQ(e.batch.names, (Names{"FONT.kv", "Other.kv"})) << argument;
        // The output path has to equal the input path exactly, or a run with one argument for both
        // would write a second file instead of rewriting the first.
        for (std::size_t k = 0; k < e.batch.names.size(); ++k)
            EXPECT_EQ(output_for("*.kv", e.batch.names[k]), lscore::batch_input_path(e.batch, k));
    }
}

// A name without wildcards stands for one file. An exact match wins, then a single name that
// differs only in case; several such names with no exact one are refused as ambiguous.
TEST_F(BatchInFolder, PlainNameTakesExactFileElseItsOnlyCaseVariant) {
    fs::create_directory("c");
    touch("c/Font.kv");
    EXPECT_EQ(expand("c/FONT.KV").batch.names, Names{"Font.kv"});
    EXPECT_EQ(expand("c/FONT").batch.names, Names{"Font.kv"});

    LS_POSIX_ONLY("two names that differ only in case");
    // Now "Font.kv" and "font.KV" both fit "FONT.KV" and neither is exact.
    touch("c/font.KV");
    Expansion e = expand("c/FONT.KV");
    EXPECT_EQ(e.status, lscore::BatchStatus::ambiguous_name);
    // A wildcard asks for every match, so the same two files are no conflict here.
    EXPECT_EQ(expand("c/f*.kv").batch.names, (Names{"Font.kv", "font.KV"}));

    // The exact name now exists and wins over its two variants, while "font.kv" is still spelled
    // like none of the three files.
    touch("c/FONT.KV");
    EXPECT_EQ(expand("c/FONT.KV").batch.names, Names{"FONT.KV"});
    EXPECT_EQ(expand("c/font.kv").status, lscore::BatchStatus::ambiguous_name);
}

// A '.' anywhere in the argument counts, even in a folder's name, and turns off both the expansion
// of a directory and the added ".kv". Both tempting targets, v1.0/FONTS/a.kv and v1.0/FONTS.kv,
// exist, so a lapse in either rule would find a file.
TEST_F(BatchInFolder, DotInDirectoryNameDisablesDirectoryAndExtensionRules) {
    fs::create_directories("v1.0/FONTS");
    touch("v1.0/FONTS/a.kv");
    touch("v1.0/FONTS.kv");
    touch("v1.0/NOTES");
    // Neither the folder's files nor "FONTS.kv": the pattern names a file "FONTS".
    Expansion e = expand("v1.0\\FONTS");
    EXPECT_EQ(e.status, lscore::BatchStatus::no_files_found);
    EXPECT_EQ(e.printed, "");

    // The same rule at work with a file that does exist: "NOTES" is found as it is spelled,
    // without an extension.
    e = expand("v1.0/NOTES");
    ASSERT_EQ(e.status, lscore::BatchStatus::ok);
    EXPECT_EQ(e.batch.names, Names{"NOTES"});
    EXPECT_EQ(lscore::batch_input_path(e.batch, 0), "v1.0/NOTES");

    // On the output side the pattern has no extension either, so ".KV" is dropped and nothing is
    // placed inside the folder.
    EXPECT_EQ(output_for("v1.0\\FONTS", "ABC.KV"), "v1.0/FONTS");
}

TEST_F(BatchInFolder, NothingFoundIsAStatusAndPrintsNothing) {
    LS_POSIX_ONLY("a FIFO, symbolic links, and drives that name nothing");
    make_mixed_folder();
    // Gives "C:*.kv" something to find if the drive were dropped; fonts/ does the same for
    // "C:fonts\*.kv".
    touch("a.kv");
    // The entries under fonts/ from "sub.kv" on are there but do not count: a folder, a link to a
    // folder, a pipe, a link without a target and a hidden file, the last not even when spelled
    // out in full.
    for (const char* argument :
         {"missing/*.kv", "missing", "fonts/*.xyz", "fonts/sub.kv", "fonts/dirlink.kv",
          "fonts/pipe.kv", "fonts/gone.kv", "fonts/.hidden.kv",
          "C:*.kv", // a drive names nothing here; it is not dropped either
          "C:fonts\\*.kv"}) {
        Expansion e = expand(argument);
        EXPECT_EQ(e.status, lscore::BatchStatus::no_files_found) << argument;
        EXPECT_EQ(e.printed, "") << argument;
        EXPECT_TRUE(e.batch.names.empty()) << argument;
    }
}

TEST_F(BatchInFolder, EveryFileOfALargeFolderIsListed) {
    fs::create_directory("many");
    constexpr int count = 2500;
    // Created from the highest number down, so a list in creation order would fail the check for
    // sorting.
    for (int i = count - 1; i >= 0; --i) {
        char name[32];
        // The four padded digits make byte order equal to number order, which lets index 2000
        // stand for "f2000.kv". The longest path, "many/f2499.kv", has 13 characters and fits the
        // buffer.
        std::snprintf(name, sizeof name, "many/f%04d.kv", i);
        touch(name);
    }
    Expansion e = expand("many");
    ASSERT_EQ(e.status, lscore::BatchStatus::ok);
    // Checked before front(), back() and index 2000 are used, which need a list of that length.
    ASSERT_EQ(e.batch.names.size(), static_cast<std::size_t>(count));
    EXPECT_TRUE(std::is_sorted(e.batch.names.begin(), e.batch.names.end()));
    EXPECT_EQ(e.batch.names.front(), "f0000.kv");
    EXPECT_EQ(e.batch.names[2000], "f2000.kv");
    EXPECT_EQ(e.batch.names.back(), "f2499.kv");
}

} // namespace
