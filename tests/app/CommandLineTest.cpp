/*
 * Checks that the parser reads a screenshot's file, moment and size, falls back to 1280x720 when
 * no flag is given, and refuses values that are malformed or flags that do not go together.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace ca {
namespace {

TEST(CommandLine, ScreenshotMomentAndSize) {
    std::string err;
    auto c = ParseCommandLine({"--screenshot", "out.png", "--at", "2.5", "--size", "360x640"}, err);
    ASSERT_TRUE(c) << err;
    EXPECT_EQ(c->screenshotFile, "out.png");
    EXPECT_DOUBLE_EQ(c->screenshotAt, 2.5);
    EXPECT_EQ(c->width, 360);
    EXPECT_EQ(c->height, 640);
    auto plain = ParseCommandLine({}, err);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->width, 1280);
    EXPECT_EQ(plain->height, 720);
    EXPECT_TRUE(plain->screenshotFile.empty());

    // The sizes fail one by one: a lone number, a zero width, no height, a width of 9000, a third
    // number, a negative width.
    const std::vector<std::vector<std::string>> bad = {
        {"--at", "1"},  // no screenshot to take
        {"--screenshot", "a.png", "--at", "-1"},
        {"--screenshot", "a.png", "--seconds", "3"},  // the moment is --at
        {"--screenshot"},
        {"--size", "1280"},
        {"--size", "0x720"},
        {"--size", "1280x"},
        {"--size", "9000x10"},
        {"--size", "12x34x5"},
        {"--size", "-3x4"},
    };
    for (auto& args : bad)
        EXPECT_FALSE(ParseCommandLine(args, err)) << args[0] << " " << args.back();
}

}  // namespace
}  // namespace ca
