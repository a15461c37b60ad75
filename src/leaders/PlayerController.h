#pragma once
// The leader the player steers. It always runs forward at `speed`; the floating joystick
// only turns it, and the space bar calls a free stickman to it. It fires at the nearest bot
// crowd and shows the +1 / -1 popups; everything else a crowd does is CrowdLeader's.
#include <string>

#include "crowd/CrowdLeader.h"
#include "platform/time/Routine.h"

namespace ca {

class FloatingJoystick;
class MeshRenderer;
class RigidBody;

class PlayerController : public CrowdLeaderOf<PlayerController> {
public:
    static constexpr const char* kClass = "PlayerController";

    // Scene values and state; the crowd record, the lifecycle and fire state are CrowdLeader's.
    Ref<FloatingJoystick> _floatJoystick;
    Ref<RigidBody> _playerRig;
    float speed = 5;
    Ref<MeshRenderer> _playerRenderer;
    Ref<Object> plusOne;  // the +1 / -1 popup template

    void FirstUpdate() override;
    void Frame() override;

    bool IsPlayer() const override { return true; }
    std::string_view TeamTag() const override { return "Player"; }

    void Fields(FieldVisitor& v) override;

private:
    Routine PopupRoutine(Color colour, std::string sign);

    // Runs forward, turned to face the joystick's direction; a released stick keeps it.
    bool Steer() override;
    // The leader fires at a random member of the enemy crowd, or at the target.
    FireOrder OpenFire(CrowdLeader& enemy, Ref<Object> target) override;
    size_t MemberToLose() override;  // a random one
    void ShowGain() override;
    void ShowLoss() override;
};

}  // namespace ca
