/*
 * Loads sound banks and checks what they hold, first the game's own data file and then a series of
 * faulty texts. Loading returns an empty string or a message that starts with the source's name
 * and mostly gives the path to the faulty value. Samples exist only after Render, so the first
 * test calls it before it compares their lengths.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/SoundBank.h"

namespace ca {
namespace {

// Everything the game plays, by the names the data gives them.
TEST(SoundBank, TheGamesBankHoldsEverySoundAndBothLoops) {
    SoundBank bank;
    ASSERT_EQ(bank.Load(std::string(CA_DATA_DIR) + "/sounds.json"), "");
    for (const char* name : {"recruit", "pickup", "shot_pistol", "shot_uzi", "shot_rifle",
                             "shot_bazooka", "shot_launcher", "shot_marksman", "hit", "death",
                             "blast", "fuse", "wall", "kill", "win", "lose", "tap"})
        EXPECT_GE(bank.Find(name), 0) << name;
    EXPECT_GE(bank.FindMusic("menu"), 0);
    EXPECT_GE(bank.FindMusic("match"), 0);
    // ButtonSound gives an index into the same list as Find, so the two can be compared directly.
    EXPECT_EQ(bank.ButtonSound(), bank.Find("tap"));
    EXPECT_TRUE(bank.Sounds()[size_t(bank.Find("win"))].menu);
    EXPECT_FALSE(bank.Sounds()[size_t(bank.Find("blast"))].menu);
    bank.Render();
    for (const SoundKind& s : bank.Sounds()) {
        // A sound is mono, with one sample to a frame; the music below is stereo and has two.
        EXPECT_EQ(int(s.samples.size()), s.frames) << s.name;
        EXPECT_LE(s.frames, int(SoundBank::kMaxSoundSeconds * SoundBank::kSampleRate)) << s.name;
    }
    for (const MusicLoop& m : bank.Music())
        EXPECT_EQ(int(m.samples.size()), 2 * m.frames) << m.name;
}

// Loading over a bank that already works shows that a failed load leaves the old contents in
// place.
TEST(SoundBank, ABrokenBankNamesWhereAndKeepsTheBankHeld) {
    const std::string good = R"({"sounds": {"pop": {"layers": [{"frequency": 500}]}}})";
    struct Case {
        const char* text;
        const char* message;
    };
    // Messages are matched in part, so a case gives only what matters. For example, a layer of
    // length 3 delayed by 3 ends at 6 s, over the limit of 4, and three notes in a loop of four
    // steps are refused rather than padded.
    const Case cases[] = {
        {"[", "bank.json: "},
        {R"({"noises": {}})", "$.noises: expected volumes, button, sounds or music"},
        {R"({"sounds": {"a": {"layers": []}}})", "$.sounds.a.layers: expected a list of 1 to 8"},
        {R"({"sounds": {"a": {"layers": [{"frequency": -3}]}}})",
         "$.sounds.a.layers[0].frequency: expected a number from 1 to 44100"},
        {R"({"sounds": {"a": {"layers": [{"wave": "piano"}]}}})", "$.sounds.a.layers[0].wave"},
        {R"({"sounds": {"a": {"layers": [{"length": 3, "delay": 3}]}}})", "ends after 4 s"},
        {R"({"sounds": {"a": {"layers": [{"pitch": 3}]}}})", "pitch: not a synthesiser setting"},
        {R"({"sounds": {"a": {"voices": 0, "layers": [{}]}}})", "$.sounds.a.voices"},
        {R"({"button": "click", "sounds": {}})", "$.button: no sound named 'click'"},
        {R"({"music": {"m": {"steps": 4, "tracks": [{"patch": {}, "notes": "x . ."}]}}})",
         "$.music.m.tracks[0].notes: 3 steps, the loop has 4"},
        {R"({"music": {"m": {"steps": 2, "tracks": [{"patch": {}, "notes": "x Q9"}]}}})",
         "$.music.m.tracks[0].notes: 'Q9' is no note"},
        {R"({"music": {"m": {"bpm": 30, "steps": 512, "tracks": []}}})", "more than 40"},
        {R"({"music": {"m": {"steps": 2}}})", "$.music.m.tracks: expected a list"},
    };
    for (const Case& c : cases) {
        SoundBank bank;
        ASSERT_EQ(bank.LoadText(good, "bank.json"), "");
        std::string error = bank.LoadText(c.text, "bank.json");
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
        // rfind from position 0 can match only at the very start, so this tests for the prefix.
        EXPECT_EQ(error.rfind("bank.json: ", 0), 0u) << error;
        // The good bank's one sound must still be found at index 0; a load that cleared the bank
        // before parsing would fail here.
        EXPECT_EQ(bank.Find("pop"), 0) << c.text;
    }
}

}  // namespace
}  // namespace ca
