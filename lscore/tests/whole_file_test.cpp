// SPDX-License-Identifier: GPL-2.0-or-later
// Whole files read and written at once, on real files in a temporary folder.
#include "lscore/host/host_file.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using lscore::WholeFileStatus;

// Writes a file and reads it back with the whole-file functions, then provokes failures in opening
// and creating. Results come as a status, with the system's error code in a HostError the caller
// passes in.
TEST(WholeFile, WrittenThenReadBackWithinItsLimit) {
    lstest::TempDir dir;
    const std::string path = dir.file("font.bdf");
    const Bytes bytes = {'S', 'T', 'A', 'R', 'T', 0, 0xFF};
    lscore::HostError reason;
    ASSERT_EQ(lscore::write_whole_file(path, bytes, reason), WholeFileStatus::done);
    EXPECT_EQ(lstest::read_file(path), bytes);

    struct Case {
        std::uint64_t limit;
        WholeFileStatus status;
    };
    // The limit is inclusive: the 7 bytes pass with a limit of 7 and are refused with 6.
    for (const Case& c : {Case{bytes.size(), WholeFileStatus::done},
                          Case{bytes.size() - 1, WholeFileStatus::too_large}}) {
        Bytes read;
        EXPECT_EQ(lscore::read_whole_file(path, c.limit, read, reason), c.status) << c.limit;
        if (c.status == WholeFileStatus::done) {
            EXPECT_EQ(read, bytes);
        }
    }
}

TEST(WholeFile, FailuresSayWhichStepAndKeepTheSystemsReason) {
    lstest::TempDir dir;
    Bytes read;
    lscore::HostError reason;
    EXPECT_EQ(lscore::read_whole_file(dir.file("missing"), 100, read, reason),
              WholeFileStatus::cannot_open);
    EXPECT_NE(reason.code, 0);

    // Cleared so that the code left by the failed read cannot satisfy the check after the write.
    reason = {};
    EXPECT_EQ(lscore::write_whole_file(dir.file("no/such/folder/out.kv"), Bytes{1}, reason),
              WholeFileStatus::cannot_create);
    EXPECT_NE(reason.code, 0);
}

} // namespace
