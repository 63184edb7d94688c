// SPDX-License-Identifier: GPL-2.0-or-later
// The batch programs working on several lettersets at once give what one at a time gives:
// every byte of standard output and standard error, the exit status and every file, also
// when the disk fills in the middle of the batch.
#include "lssample/sample_font.hpp"
#include "posix_only.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes sample(int width, int height) {
    lssample::SampleStyle style;
    style.width = width;
    style.height = height;
    style.record_count = 40;
    return lssample::make_sample_letterset(style);
}

// Lettersets of many sizes, one far larger than the others in the middle of the batch, one
// that is no letterset and one too tall to enlarge; lsoldstyle writes some in the old style
// and the wide ones as "KWV".
void make_batch(const lstest::TempDir& dir) {
    struct Sized {
        const char* name;
        int width, height;
    };
    for (const Sized& s : {Sized{"f0.kv", 8, 8}, Sized{"f2.kv", 12, 10}, Sized{"f4.kv", 16, 16},
                           Sized{"f6.kv", 24, 20}, Sized{"f8.kv", 40, 30}, Sized{"f10.kv", 64, 32},
                           Sized{"f12.kv", 9, 140}})
        lstest::write_file(dir.file(s.name), sample(s.width, s.height));
    lstest::write_file(dir.file("f5_big.kv"), sample(320, 64));
    lstest::write_file(dir.file("f7_bad.kv"), Bytes{'n', 'o', 't', ' ', 'o', 'n', 'e'});
}

// No output but the big one passes this.
constexpr long FULL_DISK_LIMIT = 12000;

std::map<std::string, Bytes> snapshot(const std::string& dir) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[entry.path().filename().string()] = lstest::read_file(entry.path().string());
    return files;
}

struct Outcome {
    lstest::RunResult run;
    std::map<std::string, Bytes> files;
};

enum class Disk { roomy, full_then_freed, full_given_up };

struct Batch {
    const char* what;
    std::string program;
    std::vector<std::string> args;
    Disk disk = Disk::roomy;
};

void PrintTo(const Batch& b, std::ostream* os) {
    *os << b.what;
}

Outcome run_batch(const Batch& batch, const std::vector<std::string>& jobs) {
    lstest::TempDir dir;
    make_batch(dir);
    std::vector<std::string> args = jobs;
    args.insert(args.end(), batch.args.begin(), batch.args.end());
    Outcome outcome;
    if (batch.disk == Disk::roomy) {
        outcome.run = lstest::run_program(batch.program, args, {"", dir.path, {}});
    } else {
        // Asked twice while the disk is still full, then the space is there.
        const bool give_up = batch.disk == Disk::full_given_up;
        outcome.run = lstest::run_dialogue(
            batch.program, args, {"", dir.path, FULL_DISK_LIMIT}, "Try again (Y/N) ?\n",
            [give_up](pid_t child, int times) -> std::optional<std::string> {
                if (give_up)
                    return "n\n";
                if (times == 2)
                    lstest::lift_file_size_limit(child);
                return "y\n";
            });
    }
    outcome.files = snapshot(dir.path);
    return outcome;
}

class BatchOnAllCores : public testing::TestWithParam<Batch> {};

TEST_P(BatchOnAllCores, GivesWhatOneAtATimeGives) {
    const Batch& batch = GetParam();
    if (batch.disk != Disk::roomy) {
        LS_POSIX_ONLY("a file-size limit");
    }
    const Outcome one = run_batch(batch, {"--jobs", "1"});
    // The fixture reaches what it is for: the disk fills before the file that is no
    // letterset, and giving up ends the batch there.
    const bool full = batch.disk != Disk::roomy;
    EXPECT_EQ(one.run.out.find("Disk Full!") != std::string::npos, full) << one.run.out;
    EXPECT_EQ(one.run.out.find("Incorrect letterset format") != std::string::npos,
              batch.disk != Disk::full_given_up)
        << one.run.out;
    for (const std::vector<std::string>& jobs :
         {std::vector<std::string>{"--jobs", "8"}, std::vector<std::string>{}}) {
        const Outcome many = run_batch(batch, jobs);
        const std::string label = jobs.empty() ? "the default" : "--jobs 8";
        EXPECT_EQ(many.run.raw_out, one.run.raw_out) << label;
        EXPECT_EQ(many.run.err, one.run.err) << label;
        EXPECT_EQ(many.run.status, one.run.status) << label;
        EXPECT_EQ(many.files, one.files) << label;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchOnAllCores,
    testing::Values(
        Batch{"lsresize enlarges", "lsresize", {"*", "*.NEW"}},
        Batch{"lsresize reduces in place", "lsresize", {"*.kv", "*.kv", "R"}},
        Batch{"lsoldstyle", "lsoldstyle", {"*.kv", "*.v2"}},
        Batch{"lsresize, disk freed", "lsresize", {"*", "*.NEW"}, Disk::full_then_freed},
        Batch{"lsresize, given up", "lsresize", {"*", "*.NEW"}, Disk::full_given_up},
        Batch{"lsoldstyle, disk freed", "lsoldstyle", {"*", "*.v2"}, Disk::full_then_freed},
        Batch{"lsoldstyle, given up", "lsoldstyle", {"*", "*.v2"}, Disk::full_given_up}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The later lettersets of the batch are written ahead of the one the disk is full for;
// giving up on it ends the run there: no later name printed, no later output in place, and
// no temporary file left of the ones written ahead.
TEST(BatchJobs, GivingUpOnAFullDiskLeavesNothingOfTheLettersetsAfter) {
    LS_POSIX_ONLY("a file-size limit");
    lstest::TempDir dir;
    make_batch(dir);
    const lstest::RunResult r = lstest::run_dialogue(
        "lsresize", {"--jobs", "4", "*", "*.NEW"}, {"", dir.path, FULL_DISK_LIMIT},
        "Try again (Y/N) ?\n", [](pid_t, int) -> std::optional<std::string> { return "n\n"; });
    EXPECT_EQ(r.status, 1);
    const std::size_t full = r.out.find("f5_big.kv\n");
    ASSERT_NE(full, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Disk Full!", full), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.ends_with("Try again (Y/N) ?\n")) << r.out;
    EXPECT_EQ(r.out.find("f6.kv"), std::string::npos) << r.out;
    for (const auto& [name, bytes] : snapshot(dir.path)) {
        EXPECT_FALSE(name.starts_with(".lstmp~")) << name;
        EXPECT_TRUE(!name.ends_with(".NEW") || name < "f5") << name;
    }
    EXPECT_TRUE(lstest::file_exists(dir.file("f4.NEW")));
}

// Space is freed at the question by deleting and changing lettersets further on in the
// batch, which the workers have already read: each is read again after the answer, as one at
// a time reads it, whatever --jobs is.
TEST(BatchJobs, LettersetsChangedWhileTheQuestionWaitsAreReadAsTheyAreAfterIt) {
    LS_POSIX_ONLY("a file-size limit");
    const Bytes changed = sample(20, 12);
    std::vector<Outcome> outcomes;
    for (const std::vector<std::string>& jobs :
         {std::vector<std::string>{"--jobs", "1"}, std::vector<std::string>{"--jobs", "8"}}) {
        lstest::TempDir dir;
        make_batch(dir);
        std::vector<std::string> args = jobs;
        args.insert(args.end(), {"*.kv", "*.kv"}); // in place
        Outcome outcome;
        outcome.run = lstest::run_dialogue("lsresize", args, {"", dir.path, FULL_DISK_LIMIT},
                                           "Try again (Y/N) ?\n",
                                           [&](pid_t child, int) -> std::optional<std::string> {
                                               fs::remove(dir.file("f8.kv"));
                                               lstest::write_file(dir.file("f6.kv"), changed);
                                               lstest::lift_file_size_limit(child);
                                               return "y\n";
                                           });
        outcome.files = snapshot(dir.path);
        outcomes.push_back(outcome);
    }
    const Outcome& one = outcomes[0];
    EXPECT_EQ(one.run.status, 0) << one.run.out << one.run.err;
    EXPECT_EQ(one.run.err.find("changed"), std::string::npos) << one.run.err;
    EXPECT_FALSE(one.files.contains("f8.kv"));
    // The changed letterset is enlarged as it is now.
    lstest::TempDir alone;
    lstest::write_file(alone.file("f6.kv"), changed);
    ASSERT_EQ(lstest::run_program("lsresize", {"f6.kv"}, {"", alone.path, {}}).status, 0);
    EXPECT_EQ(one.files.at("f6.kv"), lstest::read_file(alone.file("f6.kv")));
    const Outcome& many = outcomes[1];
    EXPECT_EQ(many.run.raw_out, one.run.raw_out);
    EXPECT_EQ(many.run.err, one.run.err);
    EXPECT_EQ(many.run.status, one.run.status);
    EXPECT_EQ(many.files, one.files);
}

TEST(BatchJobs, AValueThatIsNoCountOfWorkersIsRefused) {
    for (const std::string program : {"lsresize", "lsoldstyle"}) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--jobs", "0", "*"},
                                                     {"--jobs", "x", "*"},
                                                     {"--jobs", "", "*"},
                                                     {"*", "--jobs"},
                                                     {"--jobs", "--", "*"},
                                                     {"--jobs", "-2", "*"},
                                                     {"--jobs", "99999999999999999999999", "*"}}) {
            lstest::TempDir dir;
            make_batch(dir);
            const auto before = snapshot(dir.path);
            lstest::RunResult r = lstest::run_program(program, args, {"", dir.path, {}});
            const std::string shown = program + " " + args[0] + " " + args[1];
            EXPECT_EQ(r.status, 1) << shown;
            EXPECT_NE(r.err.find(program + ": --jobs "), std::string::npos) << shown << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << shown << r.err;
            EXPECT_EQ(snapshot(dir.path), before) << shown;
        }
    }
}

TEST(BatchJobs, AfterTheEndOfTheOptionsItIsAName) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("--jobs.kv"), sample(8, 8));
    lstest::RunResult r =
        lstest::run_program("lsresize", {"--", "--jobs", "NEW"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lstest::list_names(dir.path), (std::vector<std::string>{"--jobs.kv", "NEW.kv"}));
}

} // namespace
