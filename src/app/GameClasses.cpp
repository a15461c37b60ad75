#include "app/GameClasses.h"

#include "combat/Bullet.h"
#include "combat/BulletPool.h"
#include "combat/WeaponController.h"

namespace ca {

void RegisterGameClasses(ClassRegistry& classes) {
    classes.Add<WeaponController>();
    classes.Add<Bullet>();
    classes.Add<BulletPool>();
}

}  // namespace ca
