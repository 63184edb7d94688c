// SPDX-License-Identifier: GPL-2.0-or-later
// Rewrites that leave alone what they must, for every program that rewrites a letterset: a
// file the user may not write, a file another program changed while lsspacing waited or at
// the last moment before any program replaced it, outputs that lead to an input, a shared
// group, a file system that refuses modes, and the temporary files of runs that were killed.
#include "letterset_builder.hpp"
#include "posix_only.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include "lscore/format/old_style.hpp"
#include "lscore/host/host_file.hpp"
#include "lscore/run/report.hpp"
#include "lsresize/resize_tool.hpp"

#include "conversion_tool.hpp"
#include "spacing_tool.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <utility>
#ifdef _WIN32
#include <windows.h>
#else
#include <linux/capability.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using lscore::LettersetForm;
using lstest::Bytes;

const std::vector<Bytes> small = {{10, 9, 1, 0x01}, {1, 0, 1, 0x80}, {3, 3}};
const Bytes new_style = lstest::make_letterset(LettersetForm::kws, small);
// The same letterset in the old style: spacing 7, dot height 10.
const Bytes old_style =
    lscore::build_old_style_image({1, 1, 7, 10, 2}, Bytes{1, 0}, Bytes{0x80, 0x00});

const std::string changed_line =
    "lsspacing: FONT.kv: changed by another program since it was read: nothing written\n";

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct Rewrite {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    const Bytes* before;
};

void PrintTo(const Rewrite& r, std::ostream* os) {
    *os << r.what;
}

// Every way a program rewrites FONT.kv in place.
const Rewrite rewrites[] = {
    {"lsresize", "lsresize", {"FONT"}, &new_style},
    {"lsoldstyle", "lsoldstyle", {"FONT"}, &new_style},
    {"lsspacing", "lsspacing", {"FONT", "8", "10"}, &new_style},
    {"lsspacing_old_style", "lsspacing", {"FONT", "8", "10"}, &old_style},
};

class NotWritable : public testing::TestWithParam<Rewrite> {
  protected:
    lstest::TempDir dir;
    std::string name = dir.file("FONT.kv");

    void SetUp() override { lstest::write_file(name, *GetParam().before); }

    void expect_refused(const lstest::RunResult& r) {
        EXPECT_TRUE(ends_with(r.out, "Cannot open output file\n")) << r.out;
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(lstest::read_file(name), *GetParam().before);
        EXPECT_EQ(lstest::list_names(dir.path), std::vector<std::string>{"FONT.kv"});
    }
};

TEST_P(NotWritable, ReadOnlyFileStaysEvenForTheSuperuser) {
    lstest::make_read_only(name);
    expect_refused(lstest::run_program(GetParam().program, GetParam().args, {"", dir.path, {}}));
}

TEST_P(NotWritable, AnotherUsersFileStaysThoughTheFolderIsWritable) {
    LS_POSIX_ONLY("another user, and owners");
#ifndef _WIN32
    std::optional<lstest::OtherUser> user = lstest::other_user();
    if (!user)
        GTEST_SKIP() << "needs root, and 'nobody' allowed to run the built programs";
    // The folder is the other user's, so only the file's own permission can stop a rename.
    ASSERT_EQ(::chown(dir.path.c_str(), user->uid, user->gid), 0);
    ASSERT_EQ(::chmod(name.c_str(), 0644), 0);
    lstest::RunOptions as_other{"", dir.path, {}, user, {}};
    expect_refused(lstest::run_program(GetParam().program, GetParam().args, as_other));
    // Once the file is that user's, the same run rewrites it.
    ASSERT_EQ(::chown(name.c_str(), user->uid, user->gid), 0);
    lstest::RunResult r = lstest::run_program(GetParam().program, GetParam().args, as_other);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(lstest::read_file(name), *GetParam().before);
#endif
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, NotWritable, testing::ValuesIn(rewrites),
                         [](const auto& info) { return std::string(info.param.what); });

// A file the user may write in a folder the user may not: a rewrite that needs a new file
// beside it blames the folder, and the message says so rather than naming the file's
// permission; lsspacing's patch of an old-style header needs no new file and is written.
class FolderTakesNoNewFile : public NotWritable {};

TEST_P(FolderTakesNoNewFile, OnlyARewriteThatNeedsANewFileIsRefused) {
    LS_POSIX_ONLY("another user, and owners");
#ifndef _WIN32
    std::optional<lstest::OtherUser> user = lstest::other_user();
    if (!user)
        GTEST_SKIP() << "needs root, and 'nobody' allowed to run the built programs";
    ASSERT_EQ(::chown(name.c_str(), user->uid, user->gid), 0);
    ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0); // root's folder: nobody cannot add to it
    lstest::RunOptions as_other{"", dir.path, {}, user, {}};
    lstest::RunResult r = lstest::run_program(GetParam().program, GetParam().args, as_other);
    if (GetParam().before == &old_style) {
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        // Spacing 8, the dot height kept at 10.
        EXPECT_EQ(lstest::read_file(name),
                  lscore::build_old_style_image({1, 1, 8, 10, 2}, Bytes{1, 0}, Bytes{0x80, 0x00}));
        EXPECT_EQ(lstest::list_names(dir.path), std::vector<std::string>{"FONT.kv"});
        return;
    }
    expect_refused(r);
    EXPECT_NE(r.err.find("FONT.kv: no new file can be made in the current folder: Permission "
                         "denied"),
              std::string::npos)
        << r.err;
#endif
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, FolderTakesNoNewFile, testing::ValuesIn(rewrites),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ModeCopy, RefusedModeIsNoFailure) {
    LS_POSIX_ONLY("modes, owners and capabilities");
#ifndef _WIN32
    // The kernel refuses a chmod to one who neither owns the file nor has CAP_FOWNER: root
    // without it gives its new file the owner of the old one, then cannot give it the mode,
    // as a FAT mount refuses it.
    std::optional<lstest::OtherUser> user = lstest::other_user();
    if (!user || !lstest::can_drop_capability(CAP_FOWNER))
        GTEST_SKIP() << "needs root allowed to drop CAP_FOWNER, and 'nobody' allowed to run "
                        "the built programs";
    lstest::TempDir dir, plain;
    for (const lstest::TempDir* d : {&dir, &plain})
        lstest::write_file(d->file("FONT.kv"), new_style);
    const std::string name = dir.file("FONT.kv");
    ASSERT_EQ(::chown(name.c_str(), user->uid, user->gid), 0);
    ASSERT_EQ(::chmod(name.c_str(), 0664), 0);
    lstest::RunResult r =
        lstest::run_program("lsresize", {"FONT"}, {"", dir.path, {}, {}, CAP_FOWNER});
    lstest::RunResult expected = lstest::run_program("lsresize", {"FONT"}, {"", plain.path, {}});
    EXPECT_EQ(r.out, expected.out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lstest::read_file(name), lstest::read_file(plain.file("FONT.kv")));
    EXPECT_EQ(lstest::list_names(dir.path), std::vector<std::string>{"FONT.kv"});
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, user->uid);
    EXPECT_EQ(st.st_mode & 07777, 0600u); // the temporary file's own, which the chmod kept
#endif
}

// What another program does to FONT.kv while lsspacing waits at its prompt.
struct Change {
    const char* what;
    const Bytes* before;
    void (*apply)(const std::string& name, const Bytes& before);
    bool posix_only = false; // seen through the status change time, which Windows lacks
};

void PrintTo(const Change& c, std::ostream* os) {
    *os << c.what;
}

// The letterset with one byte after the header changed, at the same length.
Bytes altered(const Bytes& before) {
    Bytes after = before;
    after[after.size() - 1] ^= 0x01;
    return after;
}

void replace_by_rename(const std::string& name, const Bytes& before) {
    lstest::write_file(name + ".new", altered(before));
    std::filesystem::rename(name + ".new", name); // replacing, on Windows too
}

void rewrite_longer(const std::string& name, const Bytes& before) {
    Bytes after = before;
    after.push_back(0);
    lstest::write_file(name, after);
}

void rewrite_same_length(const std::string& name, const Bytes& before) {
    // Past the file system clock's coarsest tick, so that the modification time moves.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::fstream f(name, std::ios::in | std::ios::out | std::ios::binary);
    Bytes after = altered(before);
    f.write(reinterpret_cast<const char*>(after.data()),
            static_cast<std::streamsize>(after.size()));
}

void respace_keeping_the_time(const std::string& name, const Bytes& before) {
    // Another lsspacing run on the old-style file, and its time put back as a copy tool does.
    const auto time = std::filesystem::last_write_time(name);
    Bytes after = before;
    after[lscore::OLD_STYLE_SPACING_POS] ^= 0x04;
    std::fstream f(name, std::ios::in | std::ios::out | std::ios::binary);
    f.write(reinterpret_cast<const char*>(after.data()),
            static_cast<std::streamsize>(after.size()));
    f.close();
    std::filesystem::last_write_time(name, time);
}

void rewrite_keeping_the_time(const std::string& name, const Bytes& before) {
    const auto time = std::filesystem::last_write_time(name);
    rewrite_same_length(name, before);
    std::filesystem::last_write_time(name, time);
}

class ChangedWhileWaiting : public testing::TestWithParam<Change> {};

TEST_P(ChangedWhileWaiting, NothingIsWritten) {
    const Change& c = GetParam();
    if (c.posix_only)
        LS_POSIX_ONLY("the status change time");
    lstest::TempDir dir;
    const std::string name = dir.file("FONT.kv");
    lstest::write_file(name, *c.before);
    Bytes theirs;
    lstest::RunResult r =
        lstest::run_dialogue("lsspacing", {"FONT", "8"}, {"", dir.path, {}}, ")=> ",
                             [&](pid_t, int) -> std::optional<std::string> {
                                 c.apply(name, *c.before);
                                 theirs = lstest::read_file(name);
                                 return "\n";
                             });
    ASSERT_FALSE(theirs.empty()) << r.out;
    EXPECT_NE(theirs, *c.before);
    EXPECT_TRUE(ends_with(r.out, ")=> ")) << r.out;
    EXPECT_EQ(r.err, changed_line);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lstest::read_file(name), theirs);
    EXPECT_EQ(lstest::list_names(dir.path), std::vector<std::string>{"FONT.kv"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChangedWhileWaiting,
    testing::Values(Change{"new_style_replaced", &new_style, replace_by_rename},
                    Change{"new_style_rewritten_longer", &new_style, rewrite_longer},
                    Change{"new_style_rewritten_same_length", &new_style, rewrite_same_length},
                    Change{"old_style_replaced", &old_style, replace_by_rename},
                    Change{"old_style_rewritten_longer", &old_style, rewrite_longer},
                    Change{"old_style_rewritten_same_length", &old_style, rewrite_same_length},
                    Change{"old_style_respaced_time_kept", &old_style, respace_keeping_the_time},
                    Change{"new_style_rewritten_time_kept", &new_style, rewrite_keeping_the_time,
                           true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ChangedWhileWaiting, OldStylePatchWritesOnlyItsTwoBytes) {
    // Unchanged, the file gets its two new bytes and every other byte as it is on disk.
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"), old_style);
    lstest::RunResult r = lstest::run_program("lsspacing", {"FONT", "8", "10"}, {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.out;
    Bytes expected = old_style;
    expected[lscore::OLD_STYLE_SPACING_POS] ^= 7 ^ 8;
    EXPECT_EQ(lstest::read_file(dir.file("FONT.kv")), expected);
}

// Another program replaces the file at the last moment a replacing program can see it,
// after its cleaning, writing and syncing: the program's own process is this test's, so that
// the host's hook can make the change right there.
struct LastMoment {
    const char* what;
    int (*run)(std::span<const std::string_view>);
    const char* program;
    std::vector<std::string> args; // "DIR/" stands for the test's folder
};

void PrintTo(const LastMoment& m, std::ostream* os) {
    *os << m.what;
}

std::string last_moment_target;
bool last_moment_changed = false;

void replace_at_the_last_moment(const std::string& target) {
    // Only the file read is changed: a batch may write other files first.
    std::error_code no_file; // a new output's name has no file yet
    if (last_moment_changed || !std::filesystem::equivalent(target, last_moment_target, no_file))
        return;
    replace_by_rename(last_moment_target, new_style);
    last_moment_changed = true;
}

class ChangedAtTheLastMoment : public testing::TestWithParam<LastMoment> {};

TEST_P(ChangedAtTheLastMoment, NothingIsReplaced) {
    const LastMoment& m = GetParam();
    lstest::TempDir dir;
    last_moment_target = dir.file("FONT.kv");
    last_moment_changed = false;
    lstest::write_file(last_moment_target, new_style);
    std::vector<std::string> words;
    for (const std::string& arg : m.args)
        words.push_back(arg.starts_with("DIR/") ? dir.file(arg.substr(4)) : arg);
    const std::vector<std::string_view> args(words.begin(), words.end());
    lscore::set_before_stamp_check_hook(replace_at_the_last_moment);
    lscore::set_program_name(m.program);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = m.run(args);
    (void)testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    lscore::set_before_stamp_check_hook(nullptr);
    ASSERT_TRUE(last_moment_changed);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(lstest::read_file(last_moment_target), altered(new_style));
    EXPECT_NE(err.find("FONT.kv: changed by another program since it was read: nothing written"),
              std::string::npos)
        << err;
    EXPECT_EQ(lstest::list_names(dir.path), std::vector<std::string>{"FONT.kv"});
}

// The batch programs with two workers, so that the file is read on one while this thread
// writes, as in any run on a machine of several cores.
int resize_run(std::span<const std::string_view> args) {
    return lsresize::run_lsresize(args, {2, false});
}
int oldstyle_run(std::span<const std::string_view> args) {
    return lsoldstyle::run_lsoldstyle(args, {2, false});
}

INSTANTIATE_TEST_SUITE_P(
    EveryProgram, ChangedAtTheLastMoment,
    testing::Values(
        LastMoment{"lsspacing", lsspacing::run_lsspacing, "lsspacing", {"DIR/FONT.kv", "8", "10"}},
        LastMoment{"lsresize", resize_run, "lsresize", {"DIR/FONT.kv"}},
        LastMoment{"lsresize_pattern_in_place", resize_run, "lsresize", {"DIR/*.kv", "DIR/*.kv"}},
        LastMoment{"lsoldstyle", oldstyle_run, "lsoldstyle", {"DIR/FONT.kv"}}),
    [](const auto& info) { return std::string(info.param.what); });

#ifndef _WIN32
// Output names that lead to an input, or to another output, through links: refused before
// anything is written. The folder holds a.kv and b.kv, and the same in fonts/.
struct LinkedOutput {
    const char* what;
    void (*make)(const std::string& dir);
    std::vector<std::string> args;
    const char* refusal; // on standard error; nullptr: the input is rewritten in place
};

void PrintTo(const LinkedOutput& c, std::ostream* os) {
    *os << c.what;
}

const LinkedOutput linked_outputs[] = {
    {"link_to_the_input",
     [](const std::string& dir) { ASSERT_EQ(::symlink("a.kv", (dir + "/a.small").c_str()), 0); },
     {"a.kv", "*.small", "R"},
     "lsresize: a.small leads to a.kv itself, through a link or another name"},
    {"hard_link_to_the_input",
     [](const std::string& dir) {
         ASSERT_EQ(::link((dir + "/a.kv").c_str(), (dir + "/a.small").c_str()), 0);
     },
     {"a.kv", "*.small", "R"},
     "lsresize: a.small leads to a.kv itself"},
    {"linked_folder",
     [](const std::string& dir) { ASSERT_EQ(::symlink("fonts", (dir + "/small").c_str()), 0); },
     {"fonts/*.kv", "small", "R"},
     "lsresize: small/a.kv leads to fonts/a.kv itself"},
    {"dangling_link_to_another_output",
     [](const std::string& dir) {
         ASSERT_EQ(::mkdir((dir + "/out").c_str(), 0755), 0);
         ASSERT_EQ(::symlink("a.big", (dir + "/out/b.big").c_str()), 0);
     },
     {"*.kv", "out/*.big"},
     "lsresize: a.kv and b.kv would both be written to out/b.big: nothing written"},
    {"link_that_never_ends",
     [](const std::string& dir) { ASSERT_EQ(::symlink("c.kv", (dir + "/c.kv").c_str()), 0); },
     {"a.kv", "c.kv"},
     "lsresize: c.kv: Too many levels of symbolic links"},
    {"own_name_spelt_otherwise", [](const std::string&) {}, {"./a.kv", "a.kv"}, nullptr},
};

class LinkedOutputs : public testing::TestWithParam<LinkedOutput> {};

TEST_P(LinkedOutputs, NeverReachAnInput) {
    const LinkedOutput& c = GetParam();
    lstest::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("fonts").c_str(), 0755), 0);
    const std::vector<std::string> inputs = {"a.kv", "b.kv", "fonts/a.kv", "fonts/b.kv"};
    for (const std::string& name : inputs)
        lstest::write_file(dir.file(name), new_style);
    c.make(dir.path);
    const std::vector<std::string> names = lstest::list_names(dir.path);
    lstest::RunResult r = lstest::run_program("lsresize", c.args, {"", dir.path, {}});
    if (c.refusal == nullptr) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(lstest::read_file(dir.file("a.kv")), new_style);
        return;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
    for (const std::string& name : inputs)
        EXPECT_EQ(lstest::read_file(dir.file(name)), new_style) << name;
    EXPECT_EQ(lstest::list_names(dir.path), names);
    if (std::filesystem::exists(dir.file("out"))) {
        EXPECT_EQ(lstest::list_names(dir.file("out")), std::vector<std::string>{"b.big"});
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LinkedOutputs, testing::ValuesIn(linked_outputs),
                         [](const auto& info) { return std::string(info.param.what); });

// What another program does to the outputs' names and folder while a batch writes, done by
// the host's hook at the last moment before the first output is put in place: every output
// was checked, and all were written ahead. in/ holds a.kv, b.kv and c.kv, the batch writes
// them into out/, and victim.kv lies beside.
struct MidRunChange {
    const char* what;
    void (*before)(const std::string& dir); // before the run
    void (*change)(const std::string& dir); // at the first output's last moment
    int status;
    const char* message; // on standard error
};

void PrintTo(const MidRunChange& c, std::ostream* os) {
    *os << c.what;
}

std::string mid_run_dir;
void (*mid_run_change)(const std::string& dir) = nullptr;

void change_at_the_first_output(const std::string&) {
    if (mid_run_change != nullptr)
        std::exchange(mid_run_change, nullptr)(mid_run_dir);
}

const Bytes victim = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's', '\n'};

const MidRunChange mid_run_changes[] = {
    {"links_planted_at_new_names", [](const std::string&) {},
     [](const std::string& dir) {
         ASSERT_EQ(::symlink("../in/c.kv", (dir + "/out/b.kv").c_str()), 0);
         ASSERT_EQ(::symlink("../victim.kv", (dir + "/out/c.kv").c_str()), 0);
     },
     1, "out/b.kv: another program put a file or a link at this name while it was written"},
    {"link_put_in_place_of_an_old_output",
     [](const std::string& dir) { lstest::write_file(dir + "/out/b.kv", new_style); },
     [](const std::string& dir) {
         ASSERT_EQ(::unlink((dir + "/out/b.kv").c_str()), 0);
         ASSERT_EQ(::symlink("../victim.kv", (dir + "/out/b.kv").c_str()), 0);
     },
     1, "out/b.kv: another program put a file or a link at this name while it was written"},
    {"output_folder_swapped_for_a_link_to_the_inputs", [](const std::string&) {},
     [](const std::string& dir) {
         ASSERT_EQ(::rename((dir + "/out").c_str(), (dir + "/out.real").c_str()), 0);
         ASSERT_EQ(::symlink("in", (dir + "/out").c_str()), 0);
     },
     0, "in/c.kv -> "},
};

class ChangedDuringTheBatch : public testing::TestWithParam<MidRunChange> {};

TEST_P(ChangedDuringTheBatch, NothingIsWrittenThroughTheChange) {
    const MidRunChange& c = GetParam();
    lstest::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("in").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("out").c_str(), 0755), 0);
    for (const char* name : {"a.kv", "b.kv", "c.kv"})
        lstest::write_file(dir.file("in/") + name, new_style);
    lstest::write_file(dir.file("victim.kv"), victim);
    c.before(dir.path);
    mid_run_dir = dir.path;
    mid_run_change = c.change;
    const std::string in = dir.file("in/*.kv");
    const std::string out = dir.file("out/*.kv");
    const std::vector<std::string_view> args = {in, out};
    lscore::set_before_stamp_check_hook(change_at_the_first_output);
    lscore::set_program_name("lsresize");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = resize_run(args);
    (void)testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    lscore::set_before_stamp_check_hook(nullptr);
    ASSERT_EQ(mid_run_change, nullptr) << "the change was never made";
    EXPECT_EQ(status, c.status) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    for (const char* name : {"a.kv", "b.kv", "c.kv"})
        EXPECT_EQ(lstest::read_file(dir.file("in/") + name), new_style) << name;
    EXPECT_EQ(lstest::read_file(dir.file("victim.kv")), victim);
    // Where the folder held was moved, every output went on into it.
    const std::string held = std::filesystem::exists(dir.file("out.real")) ? "out.real/" : "out/";
    EXPECT_NE(lstest::read_file(dir.file(held + "a.kv")), new_style);
    if (c.status == 0) {
        EXPECT_EQ(lstest::list_names(dir.file(held)),
                  (std::vector<std::string>{"a.kv", "b.kv", "c.kv"}));
        EXPECT_NE(lstest::read_file(dir.file(held + "c.kv")), new_style);
    } else {
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("out/b.kv")));
        EXPECT_EQ(lstest::list_names(dir.file("in")),
                  (std::vector<std::string>{"a.kv", "b.kv", "c.kv"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ChangedDuringTheBatch, testing::ValuesIn(mid_run_changes),
                         [](const auto& info) { return std::string(info.param.what); });

// What strace saw of a batch: which files were synced (the names they had then), and each
// rename of a temporary file with whether its file was synced before it began (its line, or
// the first half of it where another thread's call came between).
struct TracedSyncs {
    std::set<std::string> synced;
    std::vector<std::pair<std::string, bool>> renames; // final name, its file synced before
    bool folder_synced_after_the_last = false;
};

TracedSyncs read_trace(const std::string& log, const std::string& folder) {
    const std::regex sync_done(R"(^(\d+) +f(?:data)?sync\(\d+<([^>]*)>\) += 0)");
    const std::regex sync_begun(R"(^(\d+) +f(?:data)?sync\(\d+<([^>]*)> <unfinished)");
    const std::regex sync_resumed(R"(^(\d+) +<\.\.\. f(?:data)?sync resumed>\) += 0)");
    const std::regex renamed(
        R"re(renameat2?\(\d+<([^>]*)>, "(\.lstmp~[^"]*)", \d+<[^>]*>, "([^"]*)")re");
    TracedSyncs traced;
    std::map<std::string, std::string> begun; // by process: the file its sync is on
    std::ifstream in(log);
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, m, sync_done))
            traced.synced.insert(m[2]);
        else if (std::regex_search(line, m, sync_begun))
            begun[m[1]] = m[2];
        else if (std::regex_search(line, m, sync_resumed))
            traced.synced.insert(begun[m[1]]);
        else if (std::regex_search(line, m, renamed)) {
            traced.renames.emplace_back(
                m[3], traced.synced.count(std::string(m[1]) + "/" + std::string(m[2])) == 1);
            traced.synced.erase(folder);
        }
    }
    traced.folder_synced_after_the_last = traced.synced.count(folder) == 1;
    return traced;
}

TEST(DurableOutputs, EveryRenameFollowsTheSyncOfItsFileAndTheFolderIsSyncedAfter) {
    if (std::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs strace";
    lstest::TempDir dir;
    lstest::TempDir logs;
    // Ten outputs replace old ones, ten are new.
    for (int i = 0; i < 20; ++i) {
        lstest::write_file(dir.file("f" + std::to_string(i) + ".kv"), new_style);
        if (i < 10)
            lstest::write_file(dir.file("f" + std::to_string(i) + ".big"), new_style);
    }
    const std::string log = logs.file("trace");
    // A sanitizer's leak check cannot run under a tracer, and would fail the run.
    const std::string command =
        "cd '" + dir.path + "' && ASAN_OPTIONS=detect_leaks=0 strace -f -y -qq -o '" + log +
        "' -e trace=fsync,fdatasync,rename,renameat,renameat2,linkat '" +
        lstest::program_path("lsresize") + "' --jobs 4 '*.kv' '*.big' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    if (!lstest::file_exists(log) || lstest::read_file(log).empty())
        GTEST_SKIP() << "strace cannot trace here";
    ASSERT_EQ(status, 0);
    const TracedSyncs traced = read_trace(log, std::filesystem::canonical(dir.path).string());
    ASSERT_EQ(traced.renames.size(), 20u);
    for (const auto& [name, synced_before] : traced.renames)
        EXPECT_TRUE(synced_before) << name;
    EXPECT_TRUE(traced.folder_synced_after_the_last);
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(lstest::read_file(dir.file("f" + std::to_string(i) + ".big")), new_style);
}

// A chain of folders whose path is longer than the host's limit for one path, which only a
// process inside it can use; removed again when it goes.
struct DeepFolder {
    std::vector<int> fds; // the test's folder, then each level
    std::string level_name = std::string(200, 'd');

    DeepFolder(const std::string& top, int levels) {
        fds.push_back(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (int i = 0; i < levels && fds.back() >= 0; ++i) {
            if (::mkdirat(fds.back(), level_name.c_str(), 0755) != 0)
                break;
            fds.push_back(::openat(fds.back(), level_name.c_str(), O_RDONLY | O_DIRECTORY));
        }
    }
    int deepest() const { return fds.back(); }
    ~DeepFolder() {
        for (const char* name : {"FONT.kv", "real.kv"})
            (void)::unlinkat(deepest(), name, 0);
        for (std::size_t i = fds.size() - 1; i > 0; --i) {
            ::close(fds[i]);
            (void)::unlinkat(fds[i - 1], level_name.c_str(), AT_REMOVEDIR);
        }
        ::close(fds[0]);
    }
};

TEST(LinkedOutputs, ALinkInAFolderDeeperThanThePathLimitKeepsItsTarget) {
    lstest::TempDir dir;
    DeepFolder deep(dir.path, 4096 / 200 + 2);
    ASSERT_GE(deep.deepest(), 0);
    ASSERT_EQ(deep.fds.size(), 4096u / 200 + 3);
    int fd = ::openat(deep.deepest(), "real.kv", O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, new_style.data(), new_style.size()),
              static_cast<ssize_t>(new_style.size()));
    ::close(fd);
    ASSERT_EQ(::symlinkat("real.kv", deep.deepest(), "FONT.kv"), 0);

    // The program starts inside the folder, as the only way to reach it.
    const int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::fchdir(deep.deepest()), 0);
    lstest::RunResult r = lstest::run_program("lsresize", {"FONT"}, {"", "", {}});
    ASSERT_EQ(::fchdir(here), 0);
    ::close(here);
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(::fstatat(deep.deepest(), "FONT.kv", &st, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::fstatat(deep.deepest(), "real.kv", &st, 0), 0);
    EXPECT_NE(static_cast<std::size_t>(st.st_size), new_style.size()); // reduced
}

// A colleague's letterset in a folder shared by a group that is no one's own group (ids no
// account on this system has, which the kernel takes as well as any).
constexpr unsigned SHARED_GROUP = 3000;
constexpr unsigned OWNER = 3001;
constexpr unsigned MEMBER = 3002;

class SharedGroup : public testing::TestWithParam<Rewrite> {
  protected:
    lstest::TempDir dir;
    std::string name = dir.file("FONT.kv");

    void SetUp() override {
        if (!lstest::other_user())
            GTEST_SKIP() << "needs root, and other users allowed to run the built programs";
        lstest::write_file(name, *GetParam().before);
        ASSERT_EQ(::chown(dir.path.c_str(), OWNER, SHARED_GROUP), 0);
        ASSERT_EQ(::chown(name.c_str(), OWNER, SHARED_GROUP), 0);
    }
    struct stat after(const lstest::RunResult& r) {
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(lstest::read_file(name), *GetParam().before);
        struct stat st {};
        EXPECT_EQ(::stat(name.c_str(), &st), 0);
        return st;
    }
};

TEST_P(SharedGroup, AMemberWhoRewritesItKeepsItsGroup) {
    ASSERT_EQ(::chmod(dir.path.c_str(), 0775), 0);
    ASSERT_EQ(::chmod(name.c_str(), 0664), 0);
    lstest::RunResult r =
        lstest::run_program(GetParam().program, GetParam().args,
                            {"", dir.path, {}, lstest::OtherUser{MEMBER, MEMBER, {SHARED_GROUP}}});
    const struct stat st = after(r);
    EXPECT_EQ(st.st_gid, SHARED_GROUP);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(r.err.find("group"), std::string::npos) << r.err;
}

TEST_P(SharedGroup, AnOutsiderWhoRewritesItIsToldTheGroupIsLost) {
    ASSERT_EQ(::chmod(dir.path.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
    lstest::RunResult r = lstest::run_program(GetParam().program, GetParam().args,
                                              {"", dir.path, {}, lstest::other_user()});
    const struct stat st = after(r);
    if (std::string(GetParam().what) == "lsspacing_old_style") {
        // The old-style patch writes the file in place: it stays the colleague's, group and all.
        EXPECT_EQ(st.st_uid, OWNER);
        EXPECT_EQ(st.st_gid, SHARED_GROUP);
        EXPECT_EQ(r.err.find("group"), std::string::npos) << r.err;
        return;
    }
    EXPECT_NE(st.st_gid, SHARED_GROUP);
    EXPECT_NE(r.err.find(std::string(GetParam().program) +
                         ": FONT.kv: written, but not with the group it had (3000), which this "
                         "user is not in"),
              std::string::npos)
        << r.err;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, SharedGroup, testing::ValuesIn(rewrites),
                         [](const auto& info) { return std::string(info.param.what); });

// A process of this test that holds a replacement file open, as a running program does,
// until it is told to commit it or is killed.
struct Holder {
    pid_t pid = -1;
    int to_child = -1;
    std::string temp_path;

    explicit Holder(const std::string& target) {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0)
            throw std::runtime_error("pipe failed");
        pid = ::fork();
        if (pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            std::optional<lscore::ReplacementFile> file = lscore::create_replacement_file(target);
            if (!file || !file->write(new_style))
                ::_exit(2);
            std::string path = file->temp_path + "\n";
            if (::write(up[1], path.data(), path.size()) != static_cast<ssize_t>(path.size()))
                ::_exit(3);
            char go = 0;
            if (::read(down[0], &go, 1) != 1)
                ::_exit(4);
            ::_exit(file->commit() == lscore::CommitStatus::done ? 0 : 5);
        }
        ::close(up[1]);
        ::close(down[0]);
        to_child = down[1];
        char c = 0;
        while (::read(up[0], &c, 1) == 1 && c != '\n')
            temp_path.push_back(c);
        ::close(up[0]);
    }
    // The exit status of the process, or the signal that ended it, negated.
    int wait() {
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
    }
    int commit() {
        (void)!::write(to_child, "c", 1);
        return wait();
    }
    ~Holder() { ::close(to_child); }
};

void make_old(const std::string& path) {
    const timespec long_ago[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), long_ago, 0), 0);
}

std::string base_name(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

TEST(KilledRuns, LaterRunRemovesWhatTheyLeftAndNothingElse) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"), new_style);

    Holder killed_long_ago(dir.file("a.kv"));
    Holder killed_just_now(dir.file("b.kv"));
    Holder running(dir.file("c.kv"));
    ASSERT_EQ(::kill(killed_long_ago.pid, SIGKILL), 0);
    ASSERT_EQ(::kill(killed_just_now.pid, SIGKILL), 0);
    ASSERT_EQ(killed_long_ago.wait(), -SIGKILL);
    ASSERT_EQ(killed_just_now.wait(), -SIGKILL);
    // Old, the running program's file is kept only by its lock.
    make_old(killed_long_ago.temp_path);
    make_old(running.temp_path);
    // Files of the user's own whose names only look like ones of ours are none of ours.
    const std::string notes = std::string(lscore::TEMP_FILE_PREFIX) + "notes.txt";
    const std::string backup = ".lstmp.backup";
    for (const std::string& name : {notes, backup}) {
        lstest::write_file(dir.file(name), {'n'});
        make_old(dir.file(name));
    }
    ASSERT_EQ(lstest::list_names(dir.path).size(), 6u);

    lstest::RunResult r = lstest::run_program("lsresize", {"FONT"}, {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> expected = {base_name(killed_just_now.temp_path),
                                         base_name(running.temp_path), "FONT.kv", notes, backup};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lstest::list_names(dir.path), expected);

    // The running program finishes its file as if nothing had happened.
    EXPECT_EQ(running.commit(), 0);
    EXPECT_EQ(lstest::read_file(dir.file("c.kv")), new_style);
}

#else

// The temporary file of a killed run: nobody has it open.
std::string leave_temp(const lstest::TempDir& dir, const std::string& name, bool old) {
    const std::string path = dir.file(name);
    lstest::write_file(path, new_style);
    if (old)
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) -
                                                   std::chrono::hours(1));
    return path;
}

TEST(KilledRuns, LaterRunRemovesWhatTheyLeftAndNothingElse) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"), new_style);
    // A running program: this test, holding its file open as any writer does.
    std::optional<lscore::ReplacementFile> running =
        lscore::create_replacement_file(dir.file("c.kv"));
    ASSERT_TRUE(running);
    ASSERT_TRUE(running->write(new_style));
    const std::string running_name = running->temp_path.substr(running->temp_path.rfind('/') + 1);
    // Old, the running program's file is kept only by its being open; shared with no one,
    // it takes its time through its own handle.
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER hour_ago{{now.dwLowDateTime, now.dwHighDateTime}};
    hour_ago.QuadPart -= 36000000000ull;
    const FILETIME then{hour_ago.LowPart, hour_ago.HighPart};
    ASSERT_TRUE(
        ::SetFileTime(reinterpret_cast<HANDLE>(running->handle.value), nullptr, nullptr, &then));
    const std::string just_now = lscore::make_temp_file_name(2, 0);
    leave_temp(dir, lscore::make_temp_file_name(1, 0), true);
    leave_temp(dir, just_now, false);
    // A file of the user's own whose name only looks like one of ours is none of ours.
    leave_temp(dir, ".lstmp.backup", true);
    ASSERT_EQ(lstest::list_names(dir.path).size(), 5u);

    lstest::RunResult r = lstest::run_program("lsresize", {"FONT"}, {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> expected = {just_now, running_name, "FONT.kv", ".lstmp.backup"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lstest::list_names(dir.path), expected);

    // The running program finishes its file as if nothing had happened.
    EXPECT_EQ(running->commit(), lscore::CommitStatus::done);
    EXPECT_EQ(lstest::read_file(dir.file("c.kv")), new_style);
}

#endif

} // namespace
