// SPDX-License-Identifier: GPL-2.0-or-later
// What a Windows console shows of the programs' bytes.
#include "lscore/host/dos_text.hpp"

#include <gtest/gtest.h>

namespace {

// Checks that well-formed UTF-8 is shown as its own characters while bytes that do not form it are
// shown one by one as code page 437.
TEST(ConsoleCharacters, Utf8IsItselfAndEveryOtherByteIsCodePage437) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string characters;
    };
    // The overlong pair C0 AF shows the rule: it is not valid UTF-8, so C0 becomes one character
    // and AF another, not a slash.
    const Case cases[] = {
        {"ASCII", "A.kv\n", u"A.kv\n"},
        {"the progress characters 127 to 131", "~\x7f\x80\x81\x82\x83", u"~\x7fÇüéâ"},
        {"a file name in UTF-8", "\xD0\x96.kv", u"Ж.kv"},
        {"lsview's drawing", "\xE2\x94\x8C\xE2\x96\x84\xE2\x96\x80", u"┌▄▀"},
        {"beyond the BMP", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"a lead byte without its follower", "\xD0.", u"╨."},
        {"an overlong form", "\xC0\xAF", u"└»"},
        {"a surrogate in UTF-8", "\xED\xA0\x80", u"φáÇ"},
        {"a sequence cut short at the end", "\xE2\x94", u"Γö"},
        {"the last byte", "\xFF", u"\u00A0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lscore::console_characters(c.bytes), c.characters) << c.what;
}

} // namespace
