#pragma once
// Writes the mixer's output of a whole run into a 16-bit stereo WAV file, at the pace of
// the frames' real time (a headless run's fixed 1/60 s frames), with no device. The file is
// written beside its name and renamed when closed, so a reader never sees half a file.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace ca {

class WavFileOutput final : public AudioOutput {
public:
    ~WavFileOutput() override;
    // Starts the file; false with a message when it cannot be written.
    bool Open(const std::string& path, std::string& error);

    int FramesWanted(double realDelta) override { return pace_.Take(realDelta); }
    void Write(const float* stereo, int frames) override;
    bool Close(std::string& error) override;
    const char* Kind() const override { return "wav"; }

    uint64_t FramesWritten() const { return frames_; }

private:
    std::string path_, temp_;
    std::FILE* file_ = nullptr;
    FramePace pace_;
    uint64_t frames_ = 0;
    bool failed_ = false;
    std::vector<int16_t> buffer_;
};

}  // namespace ca
