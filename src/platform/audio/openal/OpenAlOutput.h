#pragma once
// The sound device through OpenAL: OpenAL Soft on the desktop, emscripten's own OpenAL
// (Web Audio) in the browser; one API, one backend. The mixer's output streams through a
// single source with a short queue of buffers, refilled once a frame as the device plays
// them. Where there is no device (no sound card, no audio in the browser) Open fails and
// the game goes on silent; OpenAL Soft's "no output" device is taken like any other.
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace ca {

class OpenAlOutput final : public AudioOutput {
public:
    static constexpr int kBuffers = 4;
    static constexpr int kBufferFrames = 1024;  // 23 ms each: about 90 ms queued

    ~OpenAlOutput() override;
    // Opens the default device; false with a message when there is none.
    bool Open(std::string& error);
    // The device's name, as OpenAL gives it.
    const std::string& DeviceName() const { return deviceName_; }

    int FramesWanted(double realDelta) override;
    void Write(const float* stereo, int frames) override;
    void SetPaused(bool paused) override;
    void Wake() override;
    const char* Kind() const override { return "openal"; }
    std::string State() const override;

private:
    void Release();

    void* device_ = nullptr;   // ALCdevice*, kept opaque so that no header includes OpenAL's
    void* context_ = nullptr;  // ALCcontext*
    unsigned source_ = 0;
    unsigned buffers_[kBuffers] = {};
    std::vector<unsigned> free_;  // buffers not queued
    std::vector<int16_t> pcm_;
    std::string deviceName_;
    bool paused_ = false;
};

}  // namespace ca
