#include "platform/haptics/Haptics.h"

#include "platform/storage/Settings.h"

namespace ca {

bool Haptics::Vibrate(int ms, double now) {
    if (ms <= 0 || (settings_ && settings_->GetInt(kNoVibrationKey) != 0)) return false;
    if (now < busyUntil_) {
        // A buzz runs: only one that outlasts it clearly (a death over a hit) replaces it.
        if (now + ms / 1000.0 <= busyUntil_ + 0.05) return false;
    } else if (now - lastStart_ < kMinGap && ms <= lastMs_) {
        // Hits in a row make one buzz each kMinGap; a longer buzz (a death) always comes.
        return false;
    }
    lastStart_ = now;
    busyUntil_ = now + ms / 1000.0;
    ++requests_;
    lastMs_ = ms;
    if (device) device(ms);
    return true;
}

}  // namespace ca
