// Sounds that scene data sets up: sound sources, effects with a sound, the buttons' sound
// and the scene's music, through the engine's audio.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/Engine.h"
#include "platform/audio/SceneMusic.h"
#include "platform/audio/SoundSource.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIElement.h"

namespace ca {
namespace {

// The fixture gives each test a fresh engine whose bank holds three sounds and two music tracks.
// The sounds have a gap of 0, so plays in quick succession are not held back and the counts below
// are exact.
struct SoundSourceTest : ::testing::Test {
    Engine e;
    void SetUp() override {
        const std::string path = ::testing::TempDir() + "/sound_source_test_bank.json";
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before LoadBank reads it.
        std::ofstream(path) << R"({
          "button": "tap",
          "sounds": {"tap": {"gap": 0, "menu": true, "layers": [{"length": 0.05}]},
                     "ding": {"gap": 0, "layers": [{"length": 0.05}]},
                     "boom": {"gap": 0, "layers": [{"length": 0.05}]}},
          "music": {"calm": {"steps": 2, "tracks": [{"patch": {}, "notes": "x ."}]},
                    "busy": {"steps": 2, "tracks": [{"patch": {}, "notes": "x x"}]}}})";
        ASSERT_EQ(e.audio.LoadBank(path), "");
    }
    // What Find returns is used as an index without a check, so the name must be one that the bank
    // in SetUp defines.
    uint64_t Count(const char* name) { return e.audio.Counts()[size_t(e.audio.Find(name))]; }
};

TEST_F(SoundSourceTest, ASourceWatchingItsObjectPlaysEachTimeItIsShown) {
    Ref<Object> panel = e.scene().Create("panel");
    auto& s = panel->Add<SoundSource>();
    s.sound = "ding";
    s.playWhenShown = true;
    s.interface = true;
    s.Created();  // as the loader does once the fields are set
    e.Frame(1.0 / 60);
    EXPECT_EQ(Count("ding"), 0u) << "shown from the start is not a showing";
    // Each round hides the panel for one frame and shows it for two. The second shown frame would
    // raise the count if the source played on each active frame instead of on the change, so two
    // rounds must give exactly 2.
    for (int i = 0; i < 2; ++i) {
        panel->SetActive(false);
        e.Frame(1.0 / 60);
        panel->SetActive(true);
        e.Frame(1.0 / 60);
        e.Frame(1.0 / 60);
    }
    EXPECT_EQ(Count("ding"), 2u);
    // Switched off in the settings, nothing plays and nothing is counted.
    e.settings().SetInt(Audio::kMuteSoundKey, 1);
    panel->SetActive(false);
    e.Frame(1.0 / 60);
    panel->SetActive(true);
    e.Frame(1.0 / 60);
    EXPECT_EQ(Count("ding"), 2u);
}

TEST_F(SoundSourceTest, EffectsButtonsAndMusicSoundFromTheirData) {
    Ref<Object> o = e.scene().Create("blast");
    auto& fx = o->Add<ParticleEffect>();
    fx.sound = "boom";
    fx.Created();
    fx.Play();
    EXPECT_EQ(Count("boom"), 1u);

    Ref<Object> b = e.scene().Create("button");
    auto& el = b->Add<UIElement>();
    el.anchor = Vec2(0);
    el.anchoredPosition = Vec2(100, 100);
    el.size = Vec2(100, 100);
    b->Add<UIButton>();
    // One tap lands on the button and one far outside it, so a count of 1 shows that a miss stays
    // silent. The sound itself comes from the bank's "button" entry, which names "tap".
    EXPECT_TRUE(UIButton::TapAt(e.scene(), Vec2(100, 100)));
    EXPECT_FALSE(UIButton::TapAt(e.scene(), Vec2(400, 400)));
    EXPECT_EQ(Count("tap"), 1u);

    auto& music = e.scene().Create("music")->Add<SceneMusic>();
    music.track = "busy";
    music.frozenTrack = "calm";
    music.Created();
    e.Frame(1.0 / 60);
    EXPECT_EQ(e.audio.Music(), e.audio.FindMusic("busy"));
    // A time scale of 0 makes SceneMusic change to its frozen track at the next frame, which also
    // starts the crossfade needed below.
    e.clock.SetTimeScale(0);
    e.Frame(1.0 / 60);
    EXPECT_EQ(e.audio.Music(), e.audio.FindMusic("calm"));

    // Another bank, read while the music crossfades: nothing of the old one plays on.
    const std::string empty = ::testing::TempDir() + "/sound_source_test_empty.json";
    std::ofstream(empty) << "{}";
    e.audio.SetOutput(std::make_unique<DiscardOutput>());
    ASSERT_EQ(e.audio.LoadBank(empty), "");
    EXPECT_EQ(e.audio.Music(), -1);
    EXPECT_EQ(e.audio.mixer().Voices(), 0);
    // The music object still names tracks that the new bank lacks, and a frame must get through
    // that.
    e.Frame(1.0 / 60);
}

}  // namespace
}  // namespace ca
