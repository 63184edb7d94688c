// SPDX-License-Identifier: GPL-2.0-or-later
// The programs' output files against frozen ones, byte for byte, so that a changed scramble
// key, header field or row code fails here even where the code under test would agree with
// itself.
//
// The inputs were drawn once by lssample:
//   lssample long.kv  --form KWS --width 16  --height 12 --records 10
//   lssample short.kv --form KWs --width 12  --height 10 --records 12 --slant 0.2 --spacing 11
//   lssample kwv.kv   --form KWV --width 10  --height 9  --records 8
//   lssample wide.kv  --form KWs --width 256 --height 8  --records 4
// and the expected files made from them by the programs as the table runs them, checked
// then with lsview. They are never regenerated to make a test pass: a format that changes
// on purpose gets new files and says why in its commit.
#include "run_program.hpp"
#include "temp_dir.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

struct Golden {
    const char* program;
    std::vector<std::string> args; // the input is IN.kv
    const char* input;
    const char* output; // the file the run writes
    const char* expected;
};

void PrintTo(const Golden& g, std::ostream* os) {
    *os << g.expected;
}

std::string golden(const std::string& name) {
    return std::string(LS_GOLDEN_DIR) + "/" + name;
}

class GoldenFiles : public testing::TestWithParam<Golden> {};

TEST_P(GoldenFiles, OutputIsTheFrozenFile) {
    const Golden& g = GetParam();
    lstest::TempDir dir;
    lstest::write_file(dir.file("IN.kv"), lstest::read_file(golden(g.input)));
    lstest::RunResult r = lstest::run_program(g.program, g.args, {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(lstest::read_file(dir.file(g.output)), lstest::read_file(golden(g.expected)));
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, GoldenFiles,
    testing::Values(
        Golden{"lsresize", {"IN", "OUT"}, "long.kv", "OUT.kv", "long_enlarged.kv"},
        Golden{"lsresize", {"IN", "OUT", "r"}, "long.kv", "OUT.kv", "long_reduced.kv"},
        Golden{"lsresize", {"IN", "OUT"}, "short.kv", "OUT.kv", "short_enlarged.kv"},
        Golden{"lsresize", {"IN", "OUT", "r"}, "short.kv", "OUT.kv", "short_reduced.kv"},
        Golden{"lsoldstyle", {"IN", "OUT"}, "long.kv", "OUT.kv", "long_oldstyle.v2"},
        Golden{"lsoldstyle", {"IN", "OUT"}, "short.kv", "OUT.kv", "short_oldstyle.v2"},
        // Too wide for the old style: the "KWV" form instead.
        Golden{"lsoldstyle", {"IN", "OUT"}, "wide.kv", "OUT.kv", "wide_oldstyle.kv"},
        Golden{"lsspacing", {"IN", "9", "14"}, "long.kv", "IN.kv", "long_spacing.kv"},
        Golden{"lsspacing", {"IN", "9", "14"}, "short.kv", "IN.kv", "short_spacing.kv"},
        Golden{"lsspacing", {"IN", "9", "14"}, "kwv.kv", "IN.kv", "kwv_spacing.kv"},
        Golden{"lsspacing", {"IN", "9", "14"}, "short_oldstyle.v2", "IN.kv", "old_spacing.v2"}),
    [](const auto& info) {
        std::string name = info.param.expected;
        return name.substr(0, name.find('.'));
    });

} // namespace
