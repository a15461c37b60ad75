#pragma once
// One shot in flight: it flies to its destination and carries its weapon's team tag.
#include <string>

#include "platform/scene/Behaviour.h"

namespace ca {

class BulletPool;

class Bullet : public BehaviourOf<Bullet> {
public:
    static constexpr const char* kClass = "Bullet";
    Ref<Object> Destination;
    std::string ComandTag;  // the team tag of the weapon that fired it
    Ref<BulletPool> bulletPool;

    void Fields(FieldVisitor& v) override;
};

}  // namespace ca
