/*
 * Fills a class registry with the game's tag names and its behaviour classes, so that scene data
 * can refer to them. SetUpGame calls it after the build list has loaded and before it installs the
 * campaign or loads any scene. It keeps no state of its own; everything goes into the registry
 * passed in.
 */
#include "app/GameClasses.h"

#include "arena/Barell.h"
#include "arena/ClosingRing.h"
#include "arena/Dynamite.h"
#include "arena/DynamiteExplosion.h"
#include "arena/FieldConstructions.h"
#include "arena/Spawner.h"
#include "arena/WallDestroy.h"
#include "campaign/FpsLabel.h"
#include "campaign/HomeScreen.h"
#include "campaign/LevelFlow.h"
#include "campaign/SettingsPanel.h"
#include "campaign/StartRouter.h"
#include "combat/Bullet.h"
#include "combat/BulletPool.h"
#include "combat/GameTags.h"
#include "combat/WeaponController.h"
#include "crowd/NeutralMan.h"
#include "crowd/NeutralPool.h"
#include "leaders/BotController.h"
#include "leaders/BotHunt.h"
#include "leaders/PlayerController.h"
#include "match/CameraMove.h"
#include "match/EnableCameraDepthInForward.h"
#include "match/GameManager.h"
#include "match/Leaderboard.h"
#include "match/Marker.h"
#include "match/PosController.h"
#include "match/SaveRotation.h"
#include "arena/SuddenDeath.h"
#include "match/Soul.h"
#include "tutorial/CheckBarrellTutor.h"
#include "tutorial/CheckTutorial.h"
#include "tutorial/TriggerStadiums.h"
#include "tutorial/Tutorial.h"

namespace ca {

// A behaviour class added to the game needs its header included above and a line here. The class
// is passed as a template argument alone, with no name string beside it.
void RegisterGameClasses(ClassRegistry& classes) {
    // The table holds pointers to the tag objects, and the registry receives just their names.
    for (const Tag* tag : tags::kGameTags) classes.AddTag(tag->Name());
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
    classes.Add<NeutralMan>();
    classes.Add<NeutralPool>();
    classes.Add<PlayerController>();
    classes.Add<BotController>();
    classes.Add<Spawner>();
    classes.Add<GameManager>();
    classes.Add<Tutorial>();
    classes.Add<CheckTutorial>();
    classes.Add<CheckBarrellTutor>();
    classes.Add<TriggerStadiums>();
    classes.Add<Leaderboard>();
    classes.Add<Barell>();
    classes.Add<Dynamite>();
    classes.Add<DynamiteExplosion>();
    classes.Add<WallDestroy>();
    // The campaign around the match, and the pacing rules only its levels switch on.
    classes.Add<ClosingRing>();
    classes.Add<SuddenDeath>();
    classes.Add<BotHunt>();
    classes.Add<LevelFlow>();
    classes.Add<SettingsPanel>();
    classes.Add<FpsLabel>();
    // SetUpGame also calls this class directly, through its static FirstScene, when neither a
    // scene, a scene file nor a level was asked for.
    classes.Add<StartRouter>();
    classes.Add<HomeScreen>();
}

}  // namespace ca
