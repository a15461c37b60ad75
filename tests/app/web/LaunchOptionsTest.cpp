/*
 * Checks how LaunchOptions::Parse reads a scene and a seed from a page address's query string. One
 * table pairs each query with the scene, the seed and the number of notes expected, and a single
 * loop runs it against a fixed build list. A last test repeats a scene query with an empty list.
 */
#include <gtest/gtest.h>

#include "app/web/LaunchOptions.h"

namespace ca {
namespace {

const std::vector<std::string> kBuild = {"Arena", "Tutorial"};

struct Case {
    const char* query;
    const char* scene;
    // Unset when the query gives no usable seed, which keeps that apart from a seed of 0.
    std::optional<uint64_t> seed;
    size_t notes;
};

TEST(LaunchOptions, ReadsSceneAndSeedFromTheAddress) {
    // In the escape case %6F is the letter o, so Tut%6Frial becomes Tutorial before it is looked
    // up. When a key is repeated, a bad last value does not fall back to an earlier good one:
    // Tutorial then Nope gives no scene and one note. The largest seed taken is 2^64 - 1.
    const Case cases[] = {
        {"", "", std::nullopt, 0},
        {"?", "", std::nullopt, 0},
        {"?scene=Tutorial", "Tutorial", std::nullopt, 0},
        {"scene=Arena&seed=42", "Arena", 42, 0},
        {"?seed=7&scene=Tutorial&utm=x", "Tutorial", 7, 0},  // unknown keys are no problem
        {"?scene=Tut%6Frial", "Tutorial", std::nullopt, 0},  // escapes are decoded
        {"?&&scene=Arena&", "Arena", std::nullopt, 0},
        {"?seed=18446744073709551615", "", UINT64_MAX, 0},
        // Values that do not fit are dropped with a note, never passed on.
        {"?scene=Missing", "", std::nullopt, 1},
        {"?scene=arena", "", std::nullopt, 1},  // names are exact
        {"?scene=..%2F..%2Fetc%2Fpasswd", "", std::nullopt, 1},
        {"?scene=Arena%00x", "", std::nullopt, 1},
        {"?scene=", "", std::nullopt, 1},
        {"?seed=-3", "", std::nullopt, 1},
        {"?seed=12abc", "", std::nullopt, 1},
        {"?seed=", "", std::nullopt, 1},
        {"?seed=18446744073709551616", "", std::nullopt, 1},  // one past 64 bits
        {"?scene=Tutorial&scene=Nope", "", std::nullopt, 1},  // the last one counts
        {"?scene=%ZZ", "", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        LaunchOptions o = LaunchOptions::Parse(c.query, kBuild);
        EXPECT_EQ(o.scene, c.scene) << c.query;
        EXPECT_EQ(o.seed, c.seed) << c.query;
        EXPECT_EQ(o.notes.size(), c.notes) << c.query;
    }
}

TEST(LaunchOptions, AnEmptyBuildListAcceptsNoScene) {
    LaunchOptions o = LaunchOptions::Parse("?scene=Arena", {});
    EXPECT_EQ(o.scene, "");
    EXPECT_EQ(o.notes.size(), 1u);
}

}  // namespace
}  // namespace ca
