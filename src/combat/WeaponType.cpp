/*
 * Looks up a weapon type's row in a constant table and sets the animator's pose booleans to match
 * it.
 */
#include "combat/WeaponType.h"

#include <string_view>

#include "platform/animation/Animator.h"

namespace ca {

namespace {
// Pistols are held straight; every long gun is turned 30 degrees inwards across the body.
const Vec3 kStraight(0, 0, 0);
const Vec3 kAcross(0, -30, 0);

// Indexed by type, so reordering rows changes what stored numbers select.
const WeaponType kTypes[WeaponType::kCount] = {
    {"Pistol", {0.1f, 1.1f, 0.7f}, 1.0f, {0.045f, 0.7f, 0.45f}, 0.0f, kStraight, kStraight},
    {"Ak", {0.3f, 0.95f, 0.5f}, 1.0f, {0.1f, 0.55f, 0.3f}, 0.0f, kAcross, kAcross},
    {"Ak", {0.35f, 0.95f, 0.5f}, 1.0f, {0.15f, 0.6f, 0.25f}, 0.0f, kAcross, kAcross},
    {"Rocket", {0.1f, 0.6f, 0.25f}, 1.5f, {0.15f, 0.5f, 0.12f}, 1.0f, kAcross, kAcross},
    {"Rocket", {0.15f, 0.5f, 0.25f}, 1.5f, {0.15f, 0.5f, 0.12f}, 1.0f, kAcross, kAcross},
};
}  // namespace

const WeaponType* WeaponType::Of(int type) {
    if (type < 0 || type >= kCount) return nullptr;
    return &kTypes[type];
}

void ApplyWeaponPose(Animator& animator, const WeaponType& type) {
    // Writing all three clears the previous pose: type 3 sets Pistol and Ak false, Rocket true.
    // The string_view makes == compare characters, not pointers.
    for (std::string_view pose : {"Pistol", "Ak", "Rocket"})
        animator.SetBool(pose, pose == type.pose);
}

}  // namespace ca
