/*
 * Streams 16-bit samples into a temporary file behind a provisional header, then fills in the real
 * sizes and renames the file once the run is over. Open comes first, Write any number of times,
 * Close last; file_ is non-null only between them, and a failed write is remembered until Close
 * reports it.
 */
#include "platform/audio/WavFileOutput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ca {

namespace {

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// The 44 bytes of a plain PCM WAV header for `frames` 16-bit stereo frames.
void Header(uint8_t* h, uint64_t frames) {
    // The format holds sizes in 32 bits; the cap leaves room for the 36 added below.
    const uint32_t data = uint32_t(std::min<uint64_t>(frames * 4, 0xffffffffu - 36));
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, 2);  // channels
    Put32(h + 24, SoundBank::kSampleRate);
    Put32(h + 28, SoundBank::kSampleRate * 4);
    Put16(h + 32, 4);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data);
}

}  // namespace

WavFileOutput::~WavFileOutput() {
    if (file_) {
        // file_ is still set only if Close has not run since Open: the unfinished file is dropped.
        std::fclose(file_);
        std::remove(temp_.c_str());
    }
}

bool WavFileOutput::Open(const std::string& path, std::string& error) {
    path_ = path;
    temp_ = path + ".tmp";
    file_ = std::fopen(temp_.c_str(), "wb");
    uint8_t header[44];
    // Holds the place of the 44 bytes that Close writes again with the true count.
    Header(header, 0);
    if (!file_ || std::fwrite(header, 1, sizeof header, file_) != sizeof header) {
        error = path + ": cannot be written";
        if (file_) std::fclose(file_);
        file_ = nullptr;
        std::remove(temp_.c_str());
        return false;
    }
    buffer_.reserve(4096);
    return true;
}

void WavFileOutput::Write(const float* stereo, int frames) {
    if (!file_ || failed_ || frames <= 0) return;
    buffer_.resize(size_t(frames) * 2);
    for (size_t i = 0; i < buffer_.size(); ++i) {
        int16_t s = ToPcm(stereo[i]);
        // Little-endian on disk, whatever the machine.
        uint8_t* b = reinterpret_cast<uint8_t*>(&buffer_[i]);
        b[0] = uint8_t(uint16_t(s));
        b[1] = uint8_t(uint16_t(s) >> 8);
    }
    if (std::fwrite(buffer_.data(), 4, size_t(frames), file_) != size_t(frames)) failed_ = true;
    frames_ += uint64_t(frames);
}

bool WavFileOutput::Close(std::string& error) {
    if (!file_) return true;
    uint8_t header[44];
    Header(header, frames_);
    bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 &&
              std::fwrite(header, 1, sizeof header, file_) == sizeof header;
    // fclose stands first so that it runs even after a failure; it also flushes, so a full disk
    // may show only here.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok || std::rename(temp_.c_str(), path_.c_str()) != 0) {
        std::remove(temp_.c_str());
        error = path_ + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace ca
