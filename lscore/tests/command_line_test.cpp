// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/host/command_line_words.hpp"
#include "lscore/run/program.hpp"
#include "lscore/work/number_parsing.hpp"

#include <gtest/gtest.h>

namespace {

using lscore::Request;

// Checks how a command line is taken apart: words into names and options, text into numbers, and
// one Windows line into words. The parser cases share this option table, in which "--png" takes a
// value, described for the refusal text, and "--ascii" has an empty description and takes none.
// The parsing cases are rows of a table run through one loop, so a new rule needs a new row rather
// than new code.
const lscore::OptionSpec options[] = {{"--png", "the name of the sheet"}, {"--ascii", {}}};

struct Case {
    const char* what;
    std::vector<std::string_view> args;
    Request request;
    std::vector<std::string_view> names;
    std::string options; // each as "name=value@names_before", space-separated
    std::string refusal = {};
    // Handed to the parser as its last argument; it decides whether "/?" asks for help or is an
    // ordinary name.
    bool windows = false;
};

// Flattens the options into one string, so that name, value and place are compared at once. "--png
// s.png" given after one name reads "--png=s.png@1"; an option without a value leaves nothing
// between '=' and '@'.
std::string shown(const std::vector<lscore::GivenOption>& given) {
    std::string text;
    // Appended piece by piece: GCC 12 warns falsely about a literal + string here.
    for (const lscore::GivenOption& o : given) {
        if (!text.empty())
            text += ' ';
        text.append(o.name).append("=").append(o.value).append("@");
        text += std::to_string(o.names_before);
    }
    return text;
}

TEST(CommandLine, SortsNamesAndOptionsAndRefusesTheUnknown) {
    const Case cases[] = {
        {"names and options in their order",
         {"a.kv", "--png", "s.png", "A", "--ascii"},
         Request::run,
         {"a.kv", "A"},
         "--png=s.png@1 --ascii=@2"},
        {"a value that starts with '-' is a value",
         {"--png", "-s.png"},
         Request::run,
         {},
         "--png=-s.png@0"},
        {"'-' alone and empty words are names", {"-", ""}, Request::run, {"-", ""}, ""},
        {"-- ends the options and is no name",
         {"--", "-h.kv", "--png", "--"},
         Request::run,
         {"-h.kv", "--png", "--"},
         ""},
        {"an unknown long option",
         {"a.kv", "--hlep"},
         Request::refused,
         {"a.kv"},
         "",
         "--hlep: no such option"},
        {"an unknown short option",
         {"-x", "a.kv"},
         Request::refused,
         {"a.kv"},
         "",
         "-x: no such option"},
        {"a negative number is no name",
         {"a.kv", "-5"},
         Request::refused,
         {"a.kv"},
         "",
         "-5: no such option"},
        {"the first refusal is the one told",
         {"--bad", "--png"},
         Request::refused,
         {},
         "",
         "--bad: no such option"},
        {"a value missing at the end",
         {"a.kv", "--png"},
         Request::refused,
         {"a.kv"},
         "",
         "--png needs a value: the name of the sheet"},
        {"help wins over a refusal",
         {"--hlep", "-h"},
         Request::help,
         {},
         "",
         "--hlep: no such option"},
        {"version wins over help", {"--help", "--version"}, Request::version, {}, ""},
        {"help after -- is a name", {"--", "--help"}, Request::run, {"--help"}, ""},
        {"/? is a pattern on POSIX", {"/?"}, Request::run, {"/?"}, ""},
        {"/? is help on Windows", {"/?"}, Request::help, {}, "", "", true},
    };
    // Four results are compared even for a refused line, because sorting goes on after a refusal:
    // "-x a.kv" is refused and still yields the name "a.kv". The refusal text also stays when help
    // wins over it.
    for (const Case& c : cases) {
        const lscore::ParsedCommandLine parsed =
            lscore::parse_command_line(c.args, options, c.windows);
        EXPECT_EQ(parsed.request, c.request) << c.what;
        EXPECT_EQ(parsed.line.names, c.names) << c.what;
        EXPECT_EQ(shown(parsed.line.options), c.options) << c.what;
        EXPECT_EQ(parsed.refusal, c.refusal) << c.what;
    }
}

TEST(CommandLine, TheLastOfAnOptionCounts) {
    const lscore::ParsedCommandLine parsed =
        lscore::parse_command_line({{"--png", "a.png", "--png", "b.png"}}, options, false);
    // The assertion ends the test on a null pointer, which the next line would otherwise
    // dereference.
    ASSERT_NE(parsed.line.last("--png"), nullptr);
    EXPECT_EQ(parsed.line.last("--png")->value, "b.png");
    EXPECT_EQ(parsed.line.last("--ascii"), nullptr);
}

// Both ends of the range -3 to 16 belong to it, so "-4" and "17" are the nearest refusals. A plus
// sign, blanks on either side and trailing letters give no value, and neither does a number of
// eleven digits.
TEST(NumberParsing, WholeNumbersOfARange) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {{"1", 1},   {"16", 16}, {"-3", -3},         {"-4", {}}, {"17", {}},
                 {"+5", {}}, {" 5", {}}, {"5 ", {}},         {"5x", {}}, {"0x5", {}},
                 {"", {}},   {"-", {}},  {"99999999999", {}}};
    for (const auto& c : cases)
        EXPECT_EQ(lscore::parse_whole_number(c.text, -3, 16), c.value) << c.text;
}

// The limit 4 holds for both signs and includes itself: "-4" passes and "4.01" does not. Infinity
// and NaN are refused although they are spellings that floating-point parsers commonly take.
TEST(NumberParsing, FractionsWithinALimit) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"0.2", 0.2}, {"-4", -4.0}, {"2.5e-1", 0.25}, {"4.01", {}}, {"inf", {}},
                 {"nan", {}},  {"0.2x", {}}, {".", {}},        {"", {}}};
    for (const auto& c : cases)
        EXPECT_EQ(lscore::parse_fraction(c.text, 4), c.value) << c.text;
}

// Looser than the whole numbers above: blanks, tabs and a plus sign may come first, and "0255" is
// decimal 255, not octal. A number too large gives the cap plus one instead of nothing, so a
// caller can tell it from text that is no number.
TEST(NumberParsing, TypedNumbersAsTheDosProgramsTookThem) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"300", 300}, {" \t+7 ", 7},
        {"0", 0},     {"0255", 255},
        {"abc", {}},  {"12abc", {}},
        {"0x20", {}}, {"1A", {}},
        {"-5", {}},   {"", {}},
        {"  ", {}},   {"+", {}},
        {"1 2", {}},  {"99999999999", lscore::TYPED_NUMBER_CAP + 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lscore::parse_typed_number(c.text), c.value) << c.text;
}

} // namespace

namespace {

// How cmd hands the programs their words: the Windows programs split the line this way.
TEST(CommandLineWords, BackslashIsACharacterAndQuotesOpenAndClose) {
    // The expected words leave out the program's name. Inside quotes a doubled quote is one quote
    // character: in a word of four quotes the first opens, the next two give the character and the
    // last closes.
    const struct {
        std::u16string_view line;
        std::vector<std::u16string> words;
    } cases[] = {
        {u"lsresize *.kv BIG", {u"*.kv", u"BIG"}},
        {u"lsresize \"*.kv\" \"BIG\\\"", {u"*.kv", u"BIG\\"}},
        {u"lsresize \"*.kv\" \"BIG\\\" R", {u"*.kv", u"BIG\\", u"R"}},
        {u"lsresize C:\\in\\*.kv \"D:\\my fonts\\\\\"", {u"C:\\in\\*.kv", u"D:\\my fonts\\\\"}},
        {u"lsspacing \"MY FONT\" 20 \"\"", {u"MY FONT", u"20", u""}},
        {u"lssign \"say \"\"hi\"\"\" x", {u"say \"hi\"", u"x"}},
        {u"lsview a\"b c\"d\te", {u"ab cd", u"e"}},
        {u"lsview \"\"\"\"", {u"\""}},
        {u"lsview \"open to the end", {u"open to the end"}},
        {u"lsview   \t  ", {}},
        {u"lsview", {}},
        // The program's name ends at its closing quote, a '\' and all.
        {u"\"C:\\Program Files\\ls\\lsview.exe\" a", {u"a"}},
        {u"\"C:\\ls dir\\\"lsview a", {u"a"}},
        {u"C:\\ls\\lsview.exe \"a\"", {u"a"}},
    };
    // The failure message narrows the line character by character, which is enough because these
    // lines are plain ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(lscore::command_line_words(c.line), c.words)
            << std::string(c.line.begin(), c.line.end());
}

} // namespace
