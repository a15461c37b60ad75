#include "platform/audio/openal/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The state of the page's audio context ("suspended" until the first tap or key press,
// "running" after it), as a malloc'ed string.
// clang-format off
EM_JS(char*, ca_audio_context_state, (), {
    let state = "none";
    if (typeof AL !== "undefined" && AL.currentCtx && AL.currentCtx.audioCtx)
        state = AL.currentCtx.audioCtx.state;
    const size = lengthBytesUTF8(state) + 1;
    const buffer = _malloc(size);
    stringToUTF8(state, buffer, size);
    return buffer;
});
// Suspends or resumes the page's audio context: a hidden page goes quiet at once.
EM_JS(void, ca_audio_context_pause, (int paused), {
    if (typeof AL === "undefined" || !AL.currentCtx || !AL.currentCtx.audioCtx) return;
    const ctx = AL.currentCtx.audioCtx;
    if (paused) { if (ctx.state === "running") ctx.suspend(); }
    else if (ctx.state !== "running" && ctx.state !== "closed") ctx.resume();
});
// clang-format on
#endif

namespace ca {

OpenAlOutput::~OpenAlOutput() {
    Release();
}

void OpenAlOutput::Release() {
    if (context_) {
        if (source_) {
            alSourceStop(source_);
            alSourcei(source_, AL_BUFFER, 0);
            alDeleteSources(1, &source_);
        }
        if (buffers_[0]) alDeleteBuffers(kBuffers, buffers_);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
    context_ = device_ = nullptr;
    source_ = 0;
    std::fill(std::begin(buffers_), std::end(buffers_), 0u);
}

namespace {

// The default device. On a machine with no sound card, the sound libraries under OpenAL
// Soft (ALSA) print their failures to stderr; the game says nothing of a missing device,
// so they go to /dev/null while it looks for one.
ALCdevice* OpenDefaultDevice() {
#ifdef __EMSCRIPTEN__
    return alcOpenDevice(nullptr);
#else
    int saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    ALCdevice* device = alcOpenDevice(nullptr);
    if (saved >= 0 && null >= 0) dup2(saved, STDERR_FILENO);
    if (null >= 0) close(null);
    if (saved >= 0) close(saved);
    return device;
#endif
}

}  // namespace

bool OpenAlOutput::Open(std::string& error) {
    ALCdevice* device = OpenDefaultDevice();
    if (!device) {
        error = "no sound device";
        return false;
    }
    device_ = device;
    const ALCint attributes[] = {ALC_FREQUENCY, SoundBank::kSampleRate, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        Release();
        error = "the sound device gives no context";
        return false;
    }
    context_ = context;
    alGetError();
    alGenSources(1, &source_);
    alGenBuffers(kBuffers, buffers_);
    if (alGetError() != AL_NO_ERROR) {
        Release();
        error = "the sound device gives no source";
        return false;
    }
    // The mixer pans and fades itself: the source plays its samples as they are.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0, 0, 0);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0);
    free_.assign(std::begin(buffers_), std::end(buffers_));
    pcm_.resize(size_t(kBufferFrames) * 2);
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    deviceName_ = name ? name : "";
    return true;
}

int OpenAlOutput::FramesWanted(double) {
    if (!source_ || paused_) return 0;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source_, 1, &b);
        if (alGetError() != AL_NO_ERROR || !b) break;
        free_.push_back(b);
    }
    return int(free_.size()) * kBufferFrames;
}

void OpenAlOutput::Write(const float* stereo, int frames) {
    // The audio facility writes in chunks of at most kBufferFrames: one buffer each.
    if (!source_ || free_.empty() || frames <= 0) return;
    frames = std::min(frames, kBufferFrames);
    for (int i = 0; i < 2 * frames; ++i) pcm_[size_t(i)] = int16_t(ToPcm(stereo[i]));
    ALuint b = free_.back();
    free_.pop_back();
    alBufferData(b, AL_FORMAT_STEREO16, pcm_.data(), frames * 4, SoundBank::kSampleRate);
    alSourceQueueBuffers(source_, 1, &b);
    // A source that ran dry (a slow frame, a pause) stops; it starts again once refilled.
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && free_.empty()) alSourcePlay(source_);
}

void OpenAlOutput::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (source_) {
        if (paused)
            alSourcePause(source_);
        else
            alSourcePlay(source_);
    }
#ifdef __EMSCRIPTEN__
    ca_audio_context_pause(paused ? 1 : 0);
#endif
}

void OpenAlOutput::Wake() {
#ifdef __EMSCRIPTEN__
    if (!paused_) ca_audio_context_pause(0);
#endif
}

std::string OpenAlOutput::State() const {
#ifdef __EMSCRIPTEN__
    char* s = ca_audio_context_state();
    std::string state = s ? s : "none";
    std::free(s);
    return state;
#else
    return paused_ ? "paused" : "running";
#endif
}

}  // namespace ca
