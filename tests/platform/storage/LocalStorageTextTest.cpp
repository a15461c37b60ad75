/*
 * Feeds ParseLocalStorageText text holding one JSON array per line, a string key and an integer,
 * and compares the map it returns. Each damaged line is wedged between two good ones, so a parser
 * that stops early loses the second, and one that lets the bad line through gains an entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/storage/LocalStorageText.h"

namespace ca {
namespace {

using namespace std::string_literals;

// Each line stands alone: whatever is wrong with one costs its own entry and no other.
TEST(LocalStorageText, OneBadEntryCostsThatEntryAlone) {
    struct Case {
        const char* name;
        // A std::string, not a char pointer: the NUL case would otherwise end at its NUL and read
        // as a good entry.
        std::string line;
    } cases[] = {
        {"lone high surrogate", R"(["\ud800", 1])"},
        {"lone low surrogate", R"(["x\udc00y", 1])"},
        {"bytes that are not UTF-8", "[\"\xff\xfe\", 1]"s},
        {"value beyond 32 bits", R"(["big", 2147483648])"},
        {"value below 32 bits", R"(["small", -2147483649])"},
        {"fraction", R"(["half", 0.5])"},
        {"not a pair", R"(["a", 1, 2])"},
        {"not an array", R"({"a": 1})"},
        {"key not a string", R"([1, 1])"},
        {"NUL inside", "[\"a\", 1]\0junk"s},
        {"two documents", R"(["a", 1] ["b", 2])"},
        {"truncated", R"(["a", )"},
    };
    for (const Case& c : cases) {
        const std::string text = R"(["Tutorial", 1])"s + "\n" + c.line + "\n" + R"(["✓ ok", -7])";
        EXPECT_EQ(ParseLocalStorageText(text), (SettingsValues{{"Tutorial", 1}, {"✓ ok", -7}}))
            << c.name;
    }
    EXPECT_EQ(ParseLocalStorageText(""), SettingsValues{});
    EXPECT_EQ(ParseLocalStorageText(R"(["a\ud83d\ude00", 2147483647])"),
              (SettingsValues{{"a\xf0\x9f\x98\x80", 2147483647}}))
        << "a surrogate pair is one character";
}

}  // namespace
}  // namespace ca
