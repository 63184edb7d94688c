// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/run/output_writer.hpp"

#include "captured_output.hpp"
#include "posix_only.hpp"
#include "temp_dir.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(OutputWriter, WritesBlocksAndReplacesKeepingTheMode) {
    lstest::TempDir dir;
    std::string path = dir.file("out.kv");
    lstest::write_file(path, Bytes(100, 1));
#ifndef _WIN32
    // A mode set by hand, so that a file newly made with default permissions, such as 0644 under
    // umask 022, would not pass.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
#endif
    Bytes a{1, 2, 3}, b(64001, 9), empty;
    const lscore::OutputBlock blocks[] = {a, b, empty};
    ASSERT_TRUE(lscore::write_letterset_file(path, blocks));
    // The 64004 bytes start out as 9, and the copy puts the first block over the first three; the
    // empty block adds nothing.
    Bytes expected(a.size() + b.size(), 9);
    std::copy(a.begin(), a.end(), expected.begin());
    EXPECT_EQ(lstest::read_file(path), expected);
#ifndef _WIN32
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
#endif
    // No temporary file may be left beside the output.
    EXPECT_EQ(lstest::list_names(dir.path), std::vector<std::string>{"out.kv"});
}

#ifndef _WIN32
// A new file is created with the mode it keeps: what the umask leaves of 0666, not the
// temporary file's own.
TEST(OutputWriter, NewFileTakesTheModeTheUmaskGives) {
    // The modes expected are 0644, 0640 and 0666.
    for (mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
        lstest::TempDir dir;
        const std::string path = dir.file("new.kv");
        Bytes a{1, 2, 3};
        const lscore::OutputBlock blocks[] = {a};
        // The umask belongs to the whole process, so it is put back before the ASSERT, which would
        // leave the test at once on failure.
        const mode_t before = ::umask(mask);
        const bool written = lscore::write_letterset_file(path, blocks);
        ::umask(before);
        ASSERT_TRUE(written);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << "umask " << std::oct << mask;
    }
}
#endif

TEST(OutputWriter, CannotCreateIsReportedOnce) {
    lstest::TempDir dir;
    Bytes a{1};
    const lscore::OutputBlock blocks[] = {a};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(lscore::write_letterset_file(dir.file("no/such/dir/x.kv"), blocks));
    EXPECT_FALSE(lscore::write_letterset_file(dir.path, blocks)); // a directory is no file
    // Comparing the whole output shows that each failed call prints its line once and nothing
    // else.
    EXPECT_EQ(lstest::captured_stdout(), "Cannot open output file\nCannot open output file\n");
}

} // namespace
