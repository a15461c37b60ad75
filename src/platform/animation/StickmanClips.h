#pragma once
// The stickman's procedural clips: idle, run and death for the whole body, and the three
// weapon poses that take over the arms. Pure functions of clip time, no asset files.
#include "platform/animation/StickmanPose.h"

namespace ca {

enum class AnimClip : uint8_t { Idle, Run, AimOneHand, AimTwoHands, Shouldered, Death };

// Seconds of clip time (playback speed 1): a loop's period, or how long the death takes
// to come to rest.
inline constexpr float kIdlePeriod = 3.0f;
inline constexpr float kRunPeriod = 1.0f;
inline constexpr float kDeathLength = 0.7f;

// Whether a clip repeats, and after how much clip time (death: when it comes to rest).
bool ClipLoops(AnimClip clip);
float ClipLength(AnimClip clip);

// The whole-body pose of Idle, Run or Death at a clip time; any other clip gives Idle.
StickmanPose BodyClipPose(AnimClip clip, float time);

// Overwrites the arms of `pose` with an arm pose (AimOneHand, AimTwoHands, Shouldered); leaves them
// as they are for any other clip. The pistol takes only the right arm: the left keeps swinging with
// the body.
void ApplyArmPose(AnimClip weapon, StickmanPose& pose);

}  // namespace ca
