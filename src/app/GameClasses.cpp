#include "app/GameClasses.h"

#include "arena/FieldConstructions.h"
#include "combat/Bullet.h"
#include "combat/BulletPool.h"
#include "combat/WeaponController.h"
#include "match/CameraMove.h"
#include "match/EnableCameraDepthInForward.h"
#include "match/Marker.h"
#include "match/PosController.h"
#include "match/SaveRotation.h"
#include "match/Soul.h"

namespace ca {

void RegisterGameClasses(ClassRegistry& classes) {
    classes.Add<WeaponController>();
    classes.Add<Bullet>();
    classes.Add<BulletPool>();
    classes.Add<FieldConstructions>();
    classes.Add<Marker>();
    classes.Add<CameraMove>();
    classes.Add<PosController>();
    classes.Add<SaveRotation>();
    classes.Add<Soul>();
    classes.Add<EnableCameraDepthInForward>();
}

}  // namespace ca
