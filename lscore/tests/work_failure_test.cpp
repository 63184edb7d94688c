// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/work/work_failure.hpp"

#include <gtest/gtest.h>

namespace {

using lscore::Problem;

// The one line a user without standard error reads: the DOS line, then the reason.
TEST(FailureLine, TheDosLineThenTheDetailOrTheProblemsOwnWords) {
    const struct {
        lscore::WorkFailure failure;
        std::string_view line;
    } cases[] = {
        {{Problem::too_big, "a glyph taller than 128 rows"},
         "Magnification too big for letterset: a glyph taller than 128 rows"},
        {{Problem::rows_too_long, {}},
         "Incorrect letterset format: rows too long for any form lsoldstyle writes"},
        {{Problem::refused, "a sheet of 9 x 9 pixels is too big"}, // no DOS line
         "a sheet of 9 x 9 pixels is too big"},
        {{Problem::out_of_memory, {}}, "Out of memory"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lscore::failure_line(c.failure), c.line);
}

// Bytes of no letterset are named by what they start with; an old-style header that does not
// read is named as such, for the reader given.
TEST(UnreadableFailure, NamesWhatTheBytesAre) {
    const std::string junk = "junk, not a letterset";
    const std::vector<std::uint8_t> bytes(junk.begin(), junk.end());
    EXPECT_EQ(lscore::failure_line(lscore::unreadable_failure(bytes, "the studio")),
              "Incorrect letterset format: not a letterset: starts with 'junk'");
    const std::vector<std::uint8_t> short_bytes = {'K', 'W'};
    EXPECT_EQ(lscore::unreadable_failure(short_bytes, "lsview").detail,
              "not a letterset: shorter than 8 bytes");
}

} // namespace
