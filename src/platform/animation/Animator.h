#pragma once
// Drives a stickman's pose from named boolean parameters and a playback speed: picks the
// clip they select, plays it and blends into a newly selected clip over a short time. The
// engine names two parameters itself ("IsRunning", "Dead"); the arm poses are named by the
// scene data (`armPoses`), so what holds a stickman's arms up is the game's business.
#include <string_view>

#include "platform/animation/PoseNames.h"
#include "platform/animation/StickmanClips.h"
#include "platform/scene/Behaviour.h"

namespace ca {

class Animator : public BehaviourOf<Animator> {
public:
    static constexpr const char* kClass = "Animator";
    float speed = 1.0f;       // playback speed: clip time per second of game time
    float blendTime = 0.15f;  // game seconds a change of clip takes to blend in
    // The names of the arm pose parameters, in the order of the arm clips they select: one
    // hand aiming, both hands aiming, a tube on the shoulder (AnimClip::AimOneHand...).
    // Further names are ignored.
    PoseNames armPoses;

    // Unknown names are ignored on set and read false.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // Sets the arm pose parameter `name` and clears the other arm poses.
    void SetArmPose(std::string_view name);

    // What the parameters select now (the pose reaches it once the blend is over).
    AnimClip BodyClip() const;  // Idle, Run or Death
    AnimClip ArmsClip() const;  // a weapon pose, or the body's clip
    // Worked out when it is asked for: a headless match never asks, and a frame draws each
    // stickman once.
    const StickmanPose& Pose() const {
        if (poseStale_) Evaluate();
        return pose_;
    }

    // Plays `gameSeconds` of game time; the frame hook calls it with the frame's game time.
    void Advance(float gameSeconds);

    void Created() override;
    void Frame() override;
    void Fields(FieldVisitor& v) override;

private:
    enum Param { kRunning, kArm0, kArm1, kArm2, kDead, kParams };
    static constexpr int kArmPoses = 3;
    int ParamIndex(std::string_view name) const;
    AnimClip WeaponClip() const;  // the arms' own pose, Idle when they follow the body
    void Select(bool snap);       // takes up what the parameters select
    void SetBody(AnimClip body);  // body_ and what the frames need to know of its clip
    void Evaluate() const;        // rebuilds the pose from clips and blends

    bool params_[kParams] = {};
    bool selected_[kParams] = {};  // the parameters the last Select took up
    bool playing_ = false;         // false until the first frame: then the selection is taken as is
    AnimClip body_ = AnimClip::Idle;
    bool bodyLoops_ = true;           // ClipLoops(body_)
    float bodyLength_ = kIdlePeriod;  // ClipLength(body_)
    AnimClip weapon_ = AnimClip::Idle;
    float clipTime_ = 0;             // in the body clip, restarted when it changes
    float bodyBlend_ = 1;            // blend progress 0..1 into body_
    float armsBlend_ = 1;            // blend progress 0..1 into weapon_
    StickmanPose bodyFrom_;          // the body as it was shown when body_ changed
    float armsFrom_[4] = {};         // the arms (pitch l, r, roll l, r) when weapon_ changed
    mutable bool poseStale_ = true;  // the two below are not yet those of the state above
    mutable StickmanPose bodyPose_;  // the blended body before the arms are laid over it
    mutable StickmanPose pose_;
};

// How the parameters select, checked every frame:
//   - "Dead" wins over everything: the whole stickman plays the death clip (it falls on
//     its back and stays down) whatever else is set.
//   - Otherwise the body and legs run while "IsRunning" or any weapon pose is set, and
//     idle when none is: the weapon poses are run-and-aim poses, because armed stickmen
//     are always on the move in a crowd, and arming a member clears its "IsRunning".
//   - The arms take an arm pose when one is set (a later one in `armPoses` over an earlier
//     one if several are), and otherwise swing with the body's clip.
// Each of the two choices (body, weapon arms) blends on its own from what was shown at the
// moment it changed, over `blendTime` game seconds whatever the playback speed; clip time
// moves by game time x `speed`, so a time scale of 0 freezes the pose exactly. The first
// frame takes the selection as it stands, without a blend, so a stickman cloned and set
// running in the same frame does not ease in from idle. Scene data may give the
// parameters their starting values by name ("IsRunning": true on a leader that always
// runs), after `armPoses` has named them. The renderer reads Pose() after the frame hooks.

}  // namespace ca
