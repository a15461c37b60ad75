// The OpenAL backend against a real OpenAL Soft device: its "wave" driver, which plays into
// a file at the pace of a sound card (ctest points OpenAL Soft at it through ALSOFT_CONF).
// The mixer's output streams through the source's queue of buffers and comes out loud.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/audio/openal/OpenAlOutput.h"

namespace ca {
namespace {

TEST(OpenAlOutput, StreamsTheMixerToTheDeviceAtItsPace) {
    ASSERT_TRUE(std::getenv("ALSOFT_CONF")) << "run by ctest, which sets up the wave driver";
    const char* wave = CA_TEST_WAVE_FILE;
    std::remove(wave);
    Engine e;
    ASSERT_EQ(e.audio.LoadBank(CA_DATA_DIR "/sounds.json"), "");
    {
        auto output = std::make_unique<OpenAlOutput>();
        std::string error;
        ASSERT_TRUE(output->Open(error)) << error;
        EXPECT_FALSE(output->DeviceName().empty());
        e.audio.SetOutput(std::move(output));
    }
    e.audio.SetMusic(e.audio.FindMusic("match"));
    e.audio.PlayUi(e.audio.Find("win"));
    const auto start = std::chrono::steady_clock::now();
    double seconds = 0;
    while (seconds < 1.5) {
        e.audio.Update(e.scene(), 0.01, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    EXPECT_EQ(e.audio.Output()->State(), "running");
    // The device takes samples as it plays them, about as fast as time passes, and keeps a
    // short queue ahead.
    const double mixed = double(e.audio.mixer().FramesRendered()) / SoundBank::kSampleRate;
    EXPECT_GT(mixed, 0.7 * seconds);
    EXPECT_LT(mixed, seconds + 0.5);
    std::string error;
    ASSERT_TRUE(e.audio.CloseOutput(error)) << error;

    // What the device played: 16-bit samples after OpenAL Soft's header, not silent.
    std::ifstream in(wave, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44100u);
    double sum = 0;
    size_t n = 0;
    for (size_t i = 100; i + 1 < bytes.size(); i += 2, ++n) {
        int16_t s = int16_t(uint16_t(uint8_t(bytes[i])) | uint16_t(uint8_t(bytes[i + 1])) << 8);
        sum += double(s) * s;
    }
    EXPECT_GT(std::sqrt(sum / double(n)) / 32768.0, 0.01);
}

}  // namespace
}  // namespace ca
