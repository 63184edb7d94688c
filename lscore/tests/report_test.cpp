#include "lscore/run/report.hpp"

#include <gtest/gtest.h>

namespace {

TEST(QuotedName, ShowsNamesAsTypedAndQuotesOnlyWhatAShellWouldSplit) {
    const struct {
        std::string_view name;
        std::string_view shown;
    } cases[] = {
        {"FONT.kv", "FONT.kv"},
        {"FONTS/*.KV", "FONTS/*.KV"},
        {"FONTS\\*.KV", "FONTS/*.KV"}, // the other separator, shown as the one printed paths use
        {"C:\\Fonts\\A.KV", "C:/Fonts/A.KV"},
        {"\xD0\x96\xD1\x83\xD0\xBA.kv", "\xD0\x96\xD1\x83\xD0\xBA.kv"}, // UTF-8 stays as it is
        {"my fonts/A.kv", "'my fonts/A.kv'"},
        {"say\"hi\".kv", "'say\"hi\".kv'"},
        {"it's.kv", "'it\\x27s.kv'"},
        {"tab\there", "'tab\\x09here'"},
        {"del\x7F", "'del\\x7F'"},
        {"", "''"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lscore::quoted_name(c.name), c.shown) << c.name;
}

} // namespace
