#include "combat/BulletPool.h"

#include "platform/scene/Object.h"

namespace ca {

void BulletPool::ReturnBullet(Ref<Object> bullet) {
    if (bullet) bullet->SetActive(false);
}

void BulletPool::Fields(FieldVisitor& v) {
    v.Field("bulletTemplate", bulletTemplate);
    v.Field("initialPoolSize", initialPoolSize);
}

}  // namespace ca
