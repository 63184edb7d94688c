#include "letterset_builder.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using lscore::LettersetForm;
using lstest::Bytes;

const std::string banner =
    "Change character spacing and dot height of KARVELO lettersets\n"
    "Lettersets tools 1.0 - free software, no warranty\n \n";

TEST(LsspacingRun, NoArgumentShowsUsage) {
    lstest::RunResult r = lstest::run_program("lsspacing", {});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner + "Enter name of letterset file on command line\n"
                              "Name may be followed by char spacing then dot height\n");
    EXPECT_EQ(r.err, "");
}

} // namespace
