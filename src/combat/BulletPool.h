#pragma once
// Owns every bullet of the scene; bullets are handed out and taken back, never destroyed.
#include "platform/scene/Behaviour.h"

namespace ca {

class BulletPool : public BehaviourOf<BulletPool> {
public:
    static constexpr const char* kClass = "BulletPool";
    Ref<Object> bulletTemplate;
    int initialPoolSize = 50;

    // Takes a bullet back: it goes idle until it is handed out again.
    void ReturnBullet(Ref<Object> bullet);

    void Fields(FieldVisitor& v) override;
};

}  // namespace ca
