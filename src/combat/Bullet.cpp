#include "combat/Bullet.h"

#include "combat/BulletPool.h"

namespace ca {

void Bullet::Fields(FieldVisitor& v) {
    v.Field("Destination", Destination);
    v.Field("ComandTag", ComandTag);
    v.Field("bulletPool", bulletPool);
}

}  // namespace ca
