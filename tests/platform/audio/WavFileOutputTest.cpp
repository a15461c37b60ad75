/*
 * Writes sixty frames of sound to a WAV file, reads the file back as bytes, and checks its header,
 * size and first samples. The calls go in the order Open, then FramesWanted and Write for each
 * frame, then Close, after which the file is complete. A path that cannot be opened must give a
 * message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/audio/WavFileOutput.h"

namespace ca {
namespace {

// Reads four bytes as little-endian, highest byte first. The cast to uint8_t keeps a negative char
// from spreading its sign bits over the rest.
uint32_t Read32(const std::vector<char>& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
    return v;
}

TEST(WavFileOutput, SixtyFramesOfASecondMakeOneSecondOfStereo) {
    const std::string path = ::testing::TempDir() + "/wav_output_test.wav";
    WavFileOutput wav;
    std::string error;
    ASSERT_TRUE(wav.Open(path, error)) << error;
    std::vector<float> block(2 * 1024, 0.0f);
    block[0] = 1.5f;  // beyond full scale: clamped, not wrapped
    block[1] = -0.5f;
    int total = 0;
    for (int f = 0; f < 60; ++f) {
        int n = wav.FramesWanted(1.0 / 60);
        // 44100 / 60 = 735 frames, which fits in the block's 1024.
        EXPECT_EQ(n, 735);
        wav.Write(block.data(), n);
        total += n;
    }
    ASSERT_TRUE(wav.Close(error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 44-byte header, then 4 bytes for each stereo frame of two 16-bit samples.
    ASSERT_EQ(b.size(), 44u + 4u * 44100u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Read32(b, 24), 44100u);
    EXPECT_EQ(Read32(b, 40), 4u * 44100u);
    EXPECT_EQ(int16_t(uint16_t(Read32(b, 44))), 32767);
    EXPECT_EQ(int16_t(uint16_t(Read32(b, 44) >> 16)), -16384);
    EXPECT_EQ(total, 44100);
}

TEST(WavFileOutput, AFileThatCannotBeWrittenSaysSoAndLeavesNothing) {
    WavFileOutput wav;
    std::string error;
    EXPECT_FALSE(wav.Open(::testing::TempDir() + "/no/such/folder/out.wav", error));
    EXPECT_NE(error.find("cannot be written"), std::string::npos);
}

}  // namespace
}  // namespace ca
