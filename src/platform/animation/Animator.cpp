#include "platform/animation/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/Engine.h"

namespace ca {

namespace {

constexpr const char* kRunningName = "IsRunning";
constexpr const char* kDeadName = "Dead";

// Eases a blend in and out; monotonic, so a blend never overshoots or turns back.
float Smooth(float k) {
    return k * k * (3 - 2 * k);
}

float Lerp(float a, float b, float w) {
    return a + (b - a) * w;
}

// Every channel of the pose at once, through its sixteen floats. memcpy rather than
// std::bit_cast, which the web build's libc++ 13 lacks.
StickmanPose Lerp(const StickmanPose& a, const StickmanPose& b, float w) {
    using Floats = std::array<float, 16>;
    static_assert(sizeof(Floats) == sizeof(StickmanPose));
    static_assert(std::is_trivially_copyable_v<StickmanPose>);
    Floats fa, fb, out;
    std::memcpy(fa.data(), &a, sizeof fa);
    std::memcpy(fb.data(), &b, sizeof fb);
    for (size_t i = 0; i < out.size(); ++i) out[i] = Lerp(fa[i], fb[i], w);
    StickmanPose pose;
    std::memcpy(static_cast<void*>(&pose), out.data(), sizeof pose);
    return pose;
}

float Progress(float progress, float dt, float blendTime) {
    if (blendTime <= 0) return 1;
    return std::min(1.0f, progress + dt / blendTime);
}

}  // namespace

int Animator::ParamIndex(std::string_view name) const {
    if (name == kRunningName) return kRunning;
    if (name == kDeadName) return kDead;
    const int arms = std::min(kArmPoses, static_cast<int>(armPoses.size()));
    for (int i = 0; i < arms; ++i)
        if (armPoses[i] == name) return kArm0 + i;
    return -1;
}

void Animator::SetArmPose(std::string_view name) {
    const int chosen = ParamIndex(name);
    for (int i = kArm0; i < kArm0 + kArmPoses; ++i) params_[i] = i == chosen;
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = ParamIndex(name);
    if (i >= 0) params_[i] = value;
}

bool Animator::GetBool(std::string_view name) const {
    int i = ParamIndex(name);
    return i >= 0 && params_[i];
}

AnimClip Animator::WeaponClip() const {
    if (params_[kDead]) return AnimClip::Idle;
    if (params_[kArm2]) return AnimClip::Shouldered;
    if (params_[kArm1]) return AnimClip::AimTwoHands;
    if (params_[kArm0]) return AnimClip::AimOneHand;
    return AnimClip::Idle;
}

AnimClip Animator::BodyClip() const {
    if (params_[kDead]) return AnimClip::Death;
    if (params_[kRunning] || WeaponClip() != AnimClip::Idle) return AnimClip::Run;
    return AnimClip::Idle;
}

AnimClip Animator::ArmsClip() const {
    AnimClip weapon = WeaponClip();
    return weapon != AnimClip::Idle ? weapon : BodyClip();
}

void Animator::SetBody(AnimClip body) {
    body_ = body;
    bodyLoops_ = ClipLoops(body);
    bodyLength_ = ClipLength(body);
}

void Animator::Select(bool snap) {
    std::memcpy(selected_, params_, sizeof params_);
    AnimClip body = BodyClip();
    AnimClip weapon = WeaponClip();
    if (snap) {
        if (body != body_) clipTime_ = 0;
        SetBody(body);
        weapon_ = weapon;
        bodyBlend_ = armsBlend_ = 1;
        return;
    }
    // A blend starts from the pose shown until now, so that one is worked out first.
    if (poseStale_ && (body != body_ || weapon != weapon_)) Evaluate();
    if (body != body_) {
        bodyFrom_ = bodyPose_;
        SetBody(body);
        clipTime_ = 0;
        bodyBlend_ = 0;
    }
    if (weapon != weapon_) {
        armsFrom_[0] = pose_.armPitch[0];
        armsFrom_[1] = pose_.armPitch[1];
        armsFrom_[2] = pose_.armRoll[0];
        armsFrom_[3] = pose_.armRoll[1];
        weapon_ = weapon;
        armsBlend_ = 0;
    }
}

void Animator::Evaluate() const {
    StickmanPose live = BodyClipPose(body_, clipTime_);
    bodyPose_ = bodyBlend_ < 1 ? Lerp(bodyFrom_, live, Smooth(bodyBlend_)) : live;

    pose_ = bodyPose_;
    ApplyArmPose(weapon_, pose_);
    if (armsBlend_ < 1) {
        float w = Smooth(armsBlend_);
        pose_.armPitch[0] = Lerp(armsFrom_[0], pose_.armPitch[0], w);
        pose_.armPitch[1] = Lerp(armsFrom_[1], pose_.armPitch[1], w);
        pose_.armRoll[0] = Lerp(armsFrom_[2], pose_.armRoll[0], w);
        pose_.armRoll[1] = Lerp(armsFrom_[3], pose_.armRoll[1], w);
    }
    poseStale_ = false;
}

void Animator::Advance(float gameSeconds) {
    // Parameters the last Select took up select what it left: nothing to take up.
    if (!playing_ || std::memcmp(selected_, params_, sizeof params_) != 0) Select(!playing_);
    playing_ = true;

    clipTime_ += gameSeconds * speed;
    const float length = bodyLength_;
    if (bodyLoops_) {
        // Kept within one period so a stickman that idles all match keeps its precision;
        // fmod gives back a time already within it as it is. A time within the next period,
        // as a frame leaves it, goes back by one length: fmod's exact answer, and exact as a
        // difference of two floats less than a factor of two apart.
        if (clipTime_ >= length && clipTime_ < 2 * length) {
            clipTime_ -= length;
        } else if (!(clipTime_ >= 0 && clipTime_ < length)) {
            clipTime_ = std::fmod(clipTime_, length);
        }
        if (clipTime_ < 0) clipTime_ += length;
    } else {
        clipTime_ = std::clamp(clipTime_, 0.0f, length);
    }
    // Finished blends stay finished while time does not run back, as Progress would leave
    // them: most stickmen blend nothing most of the time.
    if (bodyBlend_ < 1 || armsBlend_ < 1 || gameSeconds < 0) {
        bodyBlend_ = Progress(bodyBlend_, gameSeconds, blendTime);
        armsBlend_ = Progress(armsBlend_, gameSeconds, blendTime);
    }
    poseStale_ = true;
}

void Animator::Created() {
    // Pose() is meaningful from the start, even before the first frame.
    Select(true);
    poseStale_ = true;
}

void Animator::Frame() {
    Advance(static_cast<float>(GetEngine().clock.GameDelta()));
}

void Animator::Fields(FieldVisitor& v) {
    v.Field("speed", speed);
    v.Field("blendTime", blendTime);
    v.Field("armPoses", armPoses);
    v.Field(kRunningName, params_[kRunning]);
    const int arms = std::min(kArmPoses, static_cast<int>(armPoses.size()));
    for (int i = 0; i < arms; ++i) v.Field(armPoses[i].c_str(), params_[kArm0 + i]);
    v.Field(kDeadName, params_[kDead]);
}

}  // namespace ca
