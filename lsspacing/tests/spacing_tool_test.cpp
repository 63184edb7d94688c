#include "spacing_tool.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ParseNumber, OnlyPlainDecimalNumbers) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"300", 300}, {" \t+7 ", 7},
        {"0", 0},     {"0255", 255},
        {"abc", {}},  {"12abc", {}},
        {"0x20", {}}, {"1A", {}},
        {"-5", {}},   {"", {}},
        {"  ", {}},   {"+", {}},
        {"1 2", {}},  {"99999999999", 10000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lsspacing::parse_number(c.text), c.value) << c.text;
    EXPECT_TRUE(lsspacing::is_blank_answer(" \t "));
    EXPECT_FALSE(lsspacing::is_blank_answer(" 0 "));
}

} // namespace
