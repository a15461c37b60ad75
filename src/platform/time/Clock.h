#pragma once
// Game time and real time. Game time runs at the time scale, which only the game sets and
// which outlives a scene load; real time always runs.
#include <cstdint>

namespace ca {

class Clock {
public:
    static constexpr double kPhysicsStep = 0.02;  // game seconds per physics step
    static constexpr double kMaxRealDelta = 0.1;  // a hidden tab does not dump seconds at once

    double TimeScale() const { return timeScale_; }
    void SetTimeScale(double s) { timeScale_ = s < 0 ? 0 : s; }

    double GameTime() const { return gameTime_; }
    double RealTime() const { return realTime_; }
    double GameDelta() const { return gameDelta_; }  // of the current frame
    double RealDelta() const { return realDelta_; }
    uint64_t FrameCount() const { return frame_; }

    // Starts a frame; returns how many physics steps it runs.
    int BeginFrame(double realDelta);
    // Inside a physics step: the game time of that step.
    double PhysicsTime() const { return physicsTime_; }
    void AdvancePhysics() { physicsTime_ += kPhysicsStep; }

private:
    double timeScale_ = 1;
    double gameTime_ = 0;
    double realTime_ = 0;
    double gameDelta_ = 0;
    double realDelta_ = 0;
    double accumulator_ = 0;
    double physicsTime_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace ca
