#include "combat/WeaponController.h"

#include "platform/scene/Object.h"

namespace ca {

void WeaponController::Equip(std::string teamTag) {
    GetObject().tag = "Untagged";  // no longer a pickup
    ParentObj = std::move(teamTag);
}

void WeaponController::StartShooting(Ref<Object> target, Ref<Object> fallbackTarget) {
    _target = target;
    _fallbackTarget = fallbackTarget;
}

void WeaponController::StopShooting() {}

void WeaponController::Fields(FieldVisitor& v) {
    v.Field("FireDistance", FireDistance);
    v.Field("ParentObj", ParentObj);
    v.Field("_target", _target);
    v.Field("_fallbackTarget", _fallbackTarget);
    v.Field("Type", Type);
}

}  // namespace ca
