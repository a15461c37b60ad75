#include "leaders/BotController.h"

#include "crowd/NeutralMan.h"
#include "platform/render/Material.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UIText.h"

namespace ca {

void BotController::TakeHit() {
    if (!ManGo.empty()) {
        Object* first = ManGo.front().Get();
        if (NeutralMan* man = first ? first->GetRaw<NeutralMan>() : nullptr)
            man->RemoveFromCrowd("Bot", Self<CrowdLeader>());
        UpdateCountText();
    }
    CheckDeath();
}

void BotController::CheckDeath() {
    if (isDead || !ManGo.empty() || IsBarrell) return;
    isDead = true;
}

void BotController::UpdateCountText() {
    if (!IsTutorial) CrowdLeader::UpdateCountText();
}

void BotController::MemberLeft() {
    UpdateCountText();  // a bot shows no popup
    CheckDeath();
}

Routine BotController::SpawnNeutralNextFrame() {
    co_await NextFrame();
    GetObject().GetScene().Clone(neutralToSpawn, GetTransform().Position(), Identity());
}

void BotController::StartBarrelGuard() {
    IsBarrell = true;
    BarrelGuard();
}

Routine BotController::BarrelGuard() {
    co_await Seconds(kBarrelGuardTime);
    IsBarrell = false;
}

void BotController::Fields(FieldVisitor& v) {
    v.Field("_poses", _poses);
    v.Field("ManGo", ManGo);
    v.Field("snakeLists", snakeLists);
    v.Field("_currentColumn", _currentColumn);
    v.Field("_maxColumnAmount", _maxColumnAmount);
    v.Field("_crowdMaterial", _crowdMaterial);
    v.Field("_stickmanCount", _stickmanCount);
    v.Field("_countHolder", _countHolder);
    v.Field("_countHolderAngles", _countHolderAngles);
    v.Field("_manPlaced", _manPlaced);
    v.Field("Shooted", Shooted);
    v.Field("IsTutorial", IsTutorial);
    v.Field("isDead", isDead);
    v.Field("neutralToSpawn", neutralToSpawn);
    v.Field("IsBarrell", IsBarrell);
    v.Field("LastMan", LastMan);
    v.Field("CentralMan", CentralMan);
    v.Field("_nearestEnemy", _nearestEnemy);
}

}  // namespace ca
