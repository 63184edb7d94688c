#include "spacing_tool.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ParseNumber, LikeTheApplication) {
    struct Case {
        const char* text;
        int low_byte;
    };
    const Case cases[] = {{"300", 44},  {"-1", 255}, {"12abc", 12},        {"abc", 0}, {"", 0},
                          {" \t+7", 7}, {"  ", 0},   {"99999999999", 255}, {"256", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(lsspacing::low_byte(lsspacing::parse_number(c.text)), c.low_byte) << c.text;
    EXPECT_EQ(lsspacing::parse_number("-300"), -300);
}

} // namespace
