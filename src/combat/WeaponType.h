#pragma once
// The weapon-type table: what the integer `Type` of a weapon selects, namely the holder's
// animator pose and where the weapon sits in a leader's or a member's hand.
#include "platform/math/Math.h"

namespace ca {

class Animator;

struct WeaponType {
    const char* pose;  // the animator boolean that is true for the holder: "Pistol", "Ak", "Rocket"
    Vec3 equipPosition;  // local to the holder, given to every held weapon by Equip
    float equipScale;    // uniform local scale given by Equip
    Vec3 holdPosition;   // local to a crowd member, given by its HoldWeapon
    float holdScale;     // uniform local scale given by HoldWeapon; 0 keeps what Equip gave
    Vec3 holdEuler;      // local rotation in Euler degrees given by HoldWeapon
    Vec3 restEuler;      // local rotation in Euler degrees after StopShooting

    static constexpr int kCount = 5;
    // The entry of a type, or null for a type outside 0 to 4 (such a weapon gets no pose and
    // no placement).
    static const WeaponType* Of(int type);
};

// Sets the holder's pose booleans: the type's own true, the other poses false.
void ApplyWeaponPose(Animator& animator, const WeaponType& type);

}  // namespace ca
