#pragma once
// Vibration: the game asks for a buzz of some milliseconds; a front end that has a device
// (navigator.vibrate in the browser, an SDL rumble on the desktop) gives `device` a way to
// make one. Buzzes are rate-limited: one that comes while another still runs is dropped
// unless it is longer, and one no longer than the last waits kMinGap after that one's
// start. The stored setting "NoVibration" (missing: 0, vibration on) turns them all off.
#include <cstdint>
#include <functional>

namespace ca {

class Settings;

class Haptics {
public:
    static constexpr const char* kNoVibrationKey = "NoVibration";
    static constexpr double kMinGap = 0.2;  // real seconds between two buzzes' starts
    static constexpr int kShort = 40;       // ms: a hit
    static constexpr int kLong = 300;       // ms: a death, a win

    // Asks for a buzz of `ms` milliseconds at real time `now`. True when it was requested
    // of the device (or would have been, with none).
    bool Vibrate(int ms, double now);

    std::function<void(int ms)> device;
    void UseSettings(const Settings* settings) { settings_ = settings; }

    uint64_t Requests() const { return requests_; }
    int LastMilliseconds() const { return lastMs_; }

private:
    const Settings* settings_ = nullptr;
    double lastStart_ = -1e9;
    double busyUntil_ = -1e9;
    uint64_t requests_ = 0;
    int lastMs_ = 0;
};

}  // namespace ca
