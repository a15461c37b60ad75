#include "platform/animation/StickmanClips.h"

#include <algorithm>
#include <cmath>

namespace ca {

namespace {

// Idle: slow breathing, the arms held a little off the torso so they never sink into it.
StickmanPose Idle(float t) {
    float s = std::sin(2 * kPi * t / kIdlePeriod);
    StickmanPose p;
    p.bodyDrop = 0.004f * (1 - s) * 0.5f;
    p.torsoPitch = 1.5f * s;
    p.headPitch = -1.0f * s;
    for (int i = 0; i < 2; ++i) {
        p.armPitch[i] = 2.0f * s;
        p.armRoll[i] = 7.0f + 2.0f * s;
    }
    return p;
}

// Run: legs swing opposite each other, each arm opposite its leg, the body leans into the
// run and dips when the legs pass under it (twice a cycle).
StickmanPose Run(float t) {
    float phase = 2 * kPi * t / kRunPeriod;
    float s = std::sin(phase);
    float dip = 0.5f * (1 + std::cos(2 * phase));  // 1 with the legs straight under the body
    StickmanPose p;
    p.bodyDrop = 0.03f * dip;
    p.torsoPitch = -10.0f - 2.0f * dip;
    p.headPitch = 6.0f;
    p.legPitch[0] = 40.0f * s;
    p.legPitch[1] = -40.0f * s;
    p.armPitch[0] = -35.0f * s;
    p.armPitch[1] = 35.0f * s;
    p.armRoll[0] = p.armRoll[1] = 8.0f;
    return p;
}

// Death: topples backwards about the feet, faster as it goes, and lies still on its back
// with the arms thrown out. Lifted by the torso's radius so the back rests on the floor.
StickmanPose Death(float t) {
    float k = std::clamp(t / kDeathLength, 0.0f, 1.0f);
    float e = k * k;
    StickmanPose p;
    p.bodyPitch = 90.0f * e;
    p.bodyDrop = -kStickmanRig[kPartTorso].radius * e;
    p.headPitch = 15.0f * e;
    p.armPitch[0] = p.armPitch[1] = -30.0f * e;
    p.armRoll[0] = p.armRoll[1] = 7.0f + 48.0f * e;
    p.legPitch[0] = -12.0f * e;
    p.legPitch[1] = 8.0f * e;
    return p;
}

}  // namespace

bool ClipLoops(AnimClip clip) {
    return clip != AnimClip::Death;
}

float ClipLength(AnimClip clip) {
    switch (clip) {
        case AnimClip::Run:
            return kRunPeriod;
        case AnimClip::Death:
            return kDeathLength;
        default:
            return kIdlePeriod;
    }
}

StickmanPose BodyClipPose(AnimClip clip, float time) {
    switch (clip) {
        case AnimClip::Run:
            return Run(time);
        case AnimClip::Death:
            return Death(time);
        default:
            return Idle(time);
    }
}

void ApplyArmPose(AnimClip weapon, StickmanPose& p) {
    switch (weapon) {
        case AnimClip::AimOneHand:  // right arm straight ahead, turned in a little to aim
            p.armPitch[1] = -90.0f;
            p.armRoll[1] = -10.0f;
            break;
        case AnimClip::AimTwoHands:  // both arms forward, the left reaching across to the fore-grip
            p.armPitch[1] = -75.0f;
            p.armRoll[1] = -5.0f;
            p.armPitch[0] = -80.0f;
            p.armRoll[0] = -30.0f;
            break;
        case AnimClip::Shouldered:  // right hand up at the grip under the shouldered tube,
                                    // left hand forward under its front
            p.armPitch[1] = -110.0f;
            p.armRoll[1] = 10.0f;
            p.armPitch[0] = -85.0f;
            p.armRoll[0] = -25.0f;
            break;
        default:
            break;
    }
}

}  // namespace ca
