#pragma once
// Drives a stickman's pose from named boolean parameters ("IsRunning", "Pistol", "Ak",
// "Rocket", "Dead") and a playback speed.
#include <string>
#include <string_view>

#include "platform/animation/StickmanPose.h"
#include "platform/scene/Behaviour.h"

namespace ca {

class Animator : public BehaviourOf<Animator> {
public:
    static constexpr const char* kClass = "Animator";
    float speed = 1.0f;  // playback speed

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    const StickmanPose& Pose() const { return pose_; }

    void Fields(FieldVisitor& v) override;

private:
    uint32_t flags_ = 0;
    StickmanPose pose_;
};

}  // namespace ca
