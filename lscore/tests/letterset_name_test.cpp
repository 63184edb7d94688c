// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/run/letterset_name.hpp"

#include <gtest/gtest.h>

namespace {

// Pins how a letterset name becomes a file name: ".kv" is added only when no dot occurs anywhere,
// folders included, and a backslash becomes a slash.
TEST(LettersetName, AddsKvOnlyWithoutAnyDot) {
    EXPECT_EQ(lscore::resolve_letterset_name("FONT"), "FONT.kv");
    EXPECT_EQ(lscore::resolve_letterset_name("FONT."), "FONT.");
    EXPECT_EQ(lscore::resolve_letterset_name("../FONT"), "../FONT");
    EXPECT_EQ(lscore::resolve_letterset_name("v1.0/FONT"), "v1.0/FONT");
    EXPECT_EQ(lscore::resolve_letterset_name("dir\\FONT"), "dir/FONT.kv");
}

} // namespace
