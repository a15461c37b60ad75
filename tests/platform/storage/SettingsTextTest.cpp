/*
 * Checks the line-based key=value settings text in both directions: FormatSettingsText writes a
 * map of string keys to ints and ParseSettingsText reads it back. Hand-picked and random keys must
 * survive the round trip, and damaged text must still give the entries that can be read. The last
 * two tests cut or scramble valid text and compare the parser's results with one another, since no
 * expected map can be written down for them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/random/Random.h"
#include "platform/storage/SettingsText.h"

namespace ca {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// Range excludes its upper bound, so the length runs from 0 to maxLength and a byte from 0 to 255.
// The result can be empty and can hold NULs and line breaks.
std::string RandomBytes(Random& random, int maxLength) {
    std::string bytes(static_cast<size_t>(random.Range(0, maxLength + 1)), '\0');
    for (char& c : bytes) c = static_cast<char>(random.Range(0, 256));
    return bytes;
}

TEST(SettingsText, OddKeysRoundTripOneLineEach) {
    // Many of these keys contain what the format itself uses: the = separator, the backslash
    // escape, a leading # and line breaks. The key "\\x41" is four characters, a backslash and
    // then x41, and must not come back as the letter A.
    SettingsValues values = {
        {"", 1},
        {"=", 2},
        {"a=b", 3},
        {"==", 4},
        {"\\", 5},
        {"\\x41", 6},
        {"line\nbreak", 7},
        {"\r\n", 8},
        {"#not a comment", 9},
        {" spaced ", 10},
        {"tab\there", 11},
        {"nul\0byte"s, 12},
        {"Ünïcödé ✓ 日本語", 13},
        {"\xff\xfe not utf-8", 14},
        {"\x7f", 15},
        {"../../outside", 16},
        {std::string(1000, 'k'), 17},
        {"max", INT_MAX},
        {"min", INT_MIN},
        {"zero", 0},
    };
    std::string text = FormatSettingsText(values);
    EXPECT_EQ(ParseSettingsText(text), values);
    // One line per entry after the header line: no key broke its line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(values.size()) + 1);
    EXPECT_NE(text.find("Ünïcödé ✓ 日本語=13\n"), std::string::npos) << "UTF-8 stays readable";
}

TEST(SettingsText, RandomByteKeysRoundTrip) {
    Random random(7);
    SettingsValues values;
    for (int i = 0; i < 500; ++i) {
        // A key drawn twice overwrites its earlier value, so the test compares with what the map
        // ended up holding. The cast lets negative values in as well.
        values[RandomBytes(random, 24)] = static_cast<int>(random.NextU32());
    }
    EXPECT_EQ(ParseSettingsText(FormatSettingsText(values)), values);
}

struct ParseCase {
    const char* name;
    // A std::string, so that cases written with the s suffix keep the bytes after a NUL.
    std::string text;
    SettingsValues expected;
};

TEST(SettingsText, ReadsWhatItCanFromDamagedText) {
    // A value must be a whole decimal int or its line gives nothing: 2147483648 is dropped, not
    // clamped, and a plus sign, a leading space, hex and trailing text are refused, while 007
    // reads as 7. The line g=1=2 gives no entry either, so a raw = cannot belong to a key.
    const std::vector<ParseCase> cases = {
        {"empty", "", {}},
        {"plain", "a=1\nb=-2\n", {{"a", 1}, {"b", -2}}},
        {"no final line break", "a=1", {{"a", 1}}},
        {"CRLF line ends", "a=1\r\nb=2\r\n", {{"a", 1}, {"b", 2}}},
        {"comments and blank lines", "# a=1\n\n  \nb=2\n", {{"b", 2}}},
        {"truncated after =", "a=1\nb=", {{"a", 1}}},
        {"truncated in key", "a=1\nbb", {{"a", 1}}},
        {"truncated in escape", "a=1\nk\\x4", {{"a", 1}}},
        {"malformed escapes", "k\\q=1\nk\\xg0=2\nk\\=3\na=4\n", {{"a", 4}}},
        {"values outside int",
         "big=2147483648\nsmall=-2147483649\nmax=2147483647\nmin=-2147483648\n",
         {{"max", INT_MAX}, {"min", INT_MIN}}},
        {"not numbers", "a=1x\nb= 2\nc=+3\nd=\ne=0x10\nf=1.5\ng=1=2\nh=007\n", {{"h", 7}}},
        {"later line wins", "a=1\na=2\n", {{"a", 2}}},
        {"raw bytes in a key", "a\0b\xff=1\n"s, {{"a\0b\xff"s, 1}}},
        {"binary garbage around a good line",
         "\0\xff\x01=\n\xde\xad\xbe\xef\nok=5\n\0"s,
         {{"ok", 5}}},
        {"JSON", "{\"a\": 1, \"b\": 2}\n", {}},
        {"INI", "[settings]\nvolume=3\n", {{"volume", 3}}},
        {"huge key",
         std::string(100000, 'x') + "=1\nb=2\n",
         {{std::string(100000, 'x'), 1}, {"b", 2}}},
        {"huge number", "a=" + std::string(100000, '9') + "\nb=2\n", {{"b", 2}}},
        {"huge line without =", std::string(100000, '\xaa') + "\nb=2\n", {{"b", 2}}},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(ParseSettingsText(c.text), c.expected) << c.name;
    }
}

// Cut anywhere, a file still gives every entry whose line was complete, unchanged.
TEST(SettingsText, TruncatedAnywhereKeepsEveryCompleteLine) {
    SettingsValues values = {{"a=b", 123456}, {"volume", -7}, {"ünï", 42}, {"\n", 9}};
    std::string text = FormatSettingsText(values);
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        std::string_view part = std::string_view(text).substr(0, cut);
        SettingsValues read = ParseSettingsText(part);
        // Without a line break rfind returns npos, the largest size_t, and adding 1 wraps it to 0,
        // which makes the substring below empty.
        size_t complete = part.rfind('\n') + 1;  // 0 when no line is complete
        // Only keys from complete lines are compared, because the cut line may yield an entry too:
        // 123456 cut after three digits still reads as a good value, 123.
        for (const auto& [key, value] : ParseSettingsText(part.substr(0, complete))) {
            ASSERT_TRUE(read.count(key)) << "cut at " << cut;
            EXPECT_EQ(read.at(key), value) << "cut at " << cut;
            EXPECT_EQ(values.at(key), value) << "cut at " << cut;
        }
    }
}

// Whatever bytes come in, parsing returns (the fuzz target's contract), and what it
// returns round-trips.
TEST(SettingsText, AnyBytesParse) {
    Random random(11);
    std::string valid = FormatSettingsText({{"a", 1}, {"b=c", -2}, {"d\\e", 3}});
    for (int i = 0; i < 2000; ++i) {
        std::string text = RandomBytes(random, 200);
        if (i % 2 == 0) {
            // Mutations of a valid file reach deeper than pure noise.
            text = valid;
            // One to three bytes are replaced and the length stays the same, so the index is
            // always in range.
            for (int flips = random.Range(1, 4); flips > 0; --flips) {
                text[static_cast<size_t>(random.Range(0, static_cast<int>(text.size())))] =
                    static_cast<char>(random.Range(0, 256));
            }
        }
        SettingsValues read = ParseSettingsText(text);
        EXPECT_EQ(ParseSettingsText(FormatSettingsText(read)), read);
    }
}

}  // namespace
}  // namespace ca
