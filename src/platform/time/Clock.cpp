#include "platform/time/Clock.h"

namespace ca {

int Clock::BeginFrame(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    if (realDelta > kMaxRealDelta) realDelta = kMaxRealDelta;
    ++frame_;
    realDelta_ = realDelta;
    gameDelta_ = realDelta * timeScale_;
    realTime_ += realDelta_;
    gameTime_ += gameDelta_;
    accumulator_ += gameDelta_;
    // A small tolerance keeps 0.02 steps from drifting a step late through rounding.
    int steps = 0;
    while (accumulator_ >= kPhysicsStep - 1e-9) {
        accumulator_ -= kPhysicsStep;
        ++steps;
    }
    return steps;
}

}  // namespace ca
