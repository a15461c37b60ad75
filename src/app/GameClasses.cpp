#include "app/GameClasses.h"

#include "arena/Spawner.h"
#include "combat/Bullet.h"
#include "combat/BulletPool.h"
#include "combat/WeaponController.h"
#include "crowd/NeutralMan.h"
#include "crowd/NeutralPool.h"
#include "leaders/BotController.h"
#include "leaders/PlayerController.h"
#include "match/GameManager.h"
#include "tutorial/CheckTutorial.h"
#include "tutorial/Tutorial.h"

namespace ca {

void RegisterGameClasses(ClassRegistry& c) {
    c.Add<NeutralMan>();
    c.Add<NeutralPool>();
    c.Add<PlayerController>();
    c.Add<BotController>();
    c.Add<WeaponController>();
    c.Add<Bullet>();
    c.Add<BulletPool>();
    c.Add<Spawner>();
    c.Add<GameManager>();
    c.Add<Tutorial>();
    c.Add<CheckTutorial>();
}

}  // namespace ca
