// SPDX-License-Identifier: GPL-2.0-or-later
#include "spacing_tool.hpp"

#include <gtest/gtest.h>

namespace {

// Checks that an empty or all-blank answer counts as blank, while one with a digit does not.
TEST(BlankAnswer, OnlyBlanksKeepTheValue) {
    EXPECT_TRUE(lsspacing::is_blank_answer(""));
    EXPECT_TRUE(lsspacing::is_blank_answer(" \t "));
    EXPECT_FALSE(lsspacing::is_blank_answer(" 0 "));
}

} // namespace
