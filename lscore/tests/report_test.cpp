// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/run/report.hpp"
#include "lscore/work/shown_text.hpp"

#include <gtest/gtest.h>

namespace {

using lscore::Quoting;

// Each text as a POSIX shell and as cmd would take it back.
TEST(QuotedText, QuotesForTheUsersShellAndShowsWhatNoTerminalPrints) {
    const struct {
        std::string_view text;
        std::string_view posix;
        std::string_view cmd;
    } cases[] = {
        {"FONT.kv", "FONT.kv", "FONT.kv"},
        {"\xD0\x96\xD1\x83\xD0\xBA.kv", "\xD0\x96\xD1\x83\xD0\xBA.kv",
         "\xD0\x96\xD1\x83\xD0\xBA.kv"}, // UTF-8 stays as it is
        {"\xE5\xAD\x97\xE4\xBD\x93.kv", "\xE5\xAD\x97\xE4\xBD\x93.kv",
         "\xE5\xAD\x97\xE4\xBD\x93.kv"},
        {"my fonts/A.kv", "'my fonts/A.kv'", "\"my fonts/A.kv\""},
        {"say\"hi\".kv", "'say\"hi\".kv'", "\"say\\x22hi\\x22.kv\""},
        {"it's.kv", "'it\\x27s.kv'", "it's.kv"},
        {"a&b.kv", "a&b.kv", "\"a&b.kv\""},
        {"tab\there", "'tab\\x09here'", "\"tab\\x09here\""},
        {"del\x7F", "'del\\x7F'", "\"del\\x7F\""},
        {"", "''", "\"\""},
        // Bytes that are no UTF-8, a sequence cut short, a surrogate's form
        {"X\xAD\x97.kv", "'X\\xAD\\x97.kv'", "\"X\\xAD\\x97.kv\""},
        {"\xE5\xAD", "'\\xE5\\xAD'", "\"\\xE5\\xAD\""},
        {"\xED\xA0\x80", "'\\xED\\xA0\\x80'", "\"\\xED\\xA0\\x80\""},
    };
    for (const auto& c : cases) {
        const std::string posix = lscore::needs_quotes(c.text, Quoting::posix)
                                      ? lscore::quoted_text(c.text, Quoting::posix)
                                      : std::string(c.text);
        const std::string cmd = lscore::needs_quotes(c.text, Quoting::cmd)
                                    ? lscore::quoted_text(c.text, Quoting::cmd)
                                    : std::string(c.text);
        EXPECT_EQ(posix, c.posix) << c.text;
        EXPECT_EQ(cmd, c.cmd) << c.text;
    }
}

// A path keeps the name a pattern found on disk; on Windows its separators are '\'.
TEST(QuotedName, ShowsPathsAsTheSystemsUsersWriteThem) {
    const struct {
        std::string_view name;
        std::string_view shown;
    } cases[] = {
#ifdef _WIN32
        {"FONTS/*.KV", "FONTS\\*.KV"},
        {"C:/Fonts\\A.KV", "C:\\Fonts\\A.KV"},
        {"my fonts/A.kv", "\"my fonts\\A.kv\""},
#else
        {"FONTS/*.KV", "FONTS/*.KV"},
        {"in/back\\slash.kv", "in/back\\slash.kv"},
        {"my fonts/A.kv", "'my fonts/A.kv'"},
#endif
    };
    for (const auto& c : cases)
        EXPECT_EQ(lscore::quoted_name(c.name), c.shown) << c.name;
}

} // namespace
