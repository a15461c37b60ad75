#include "leaders/BotController.h"

#include <limits>
#include <vector>

#include "combat/Bullet.h"
#include "combat/WeaponController.h"
#include "crowd/NeutralMan.h"
#include "leaders/PlayerController.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavAgent.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UIText.h"

namespace ca {

namespace {

NeutralMan* ManOf(Ref<Object> obj) {
    return obj ? obj->GetRaw<NeutralMan>() : nullptr;
}

// Clones `weapon` into the hand of `holder` and makes it a held weapon of `team`.
Ref<WeaponController> ArmWith(Scene& scene, Ref<Object> weapon, Ref<Object> holder,
                              const std::string& team) {
    Ref<Object> clone = scene.CloneAsChild(weapon, holder);
    Ref<WeaponController> held = clone ? clone->Get<WeaponController>() : Ref<WeaponController>();
    if (held) held->Equip(team);
    return held;
}

}  // namespace

const std::string& BotController::TeamTag() const {
    return GetObject().name;
}

void BotController::FirstUpdate() {
    Scene& scene = GetObject().GetScene();
    _animator = GetObject().Get<Animator>();
    if (_animator) _animator->speed = 2;
    _spawner = scene.FindFirst<Roster>();
    // A scene without a body renderer for the bot may give the crowd's material itself.
    if (_rend) _crowdMaterial = _rend->GetMaterial();
    _playerObject = scene.FindWithTag("Player");
    _player = _playerObject ? _playerObject->Get<PlayerController>() : Ref<PlayerController>();
    _agent = GetObject().Get<NavAgent>();
    if (!IsTutorial)
        _countHolder = _stickmanCount ? _stickmanCount->GetTransform().Parent() : Ref<Object>();
}

void BotController::PhysicsStep() {
    if (isDead) return;
    // A goal is kept until it is gone or some crowd has taken it; a new one is only chosen
    // in this step and walked to from the next.
    if (!_goalNeutral || (_goalNeutralMan && _goalNeutralMan->IsParented)) {
        _goalNeutral = FindNearestNeutral();
    } else if (_agent) {
        _agent->SetDestination(_goalNeutral->transform.Position());
    }
    if (!IsTutorial) OrientCountLabel();
    FindNearestEnemy();
    if (_nearestEnemy && Weapon)
        ApplyRangeRule(Distance(GetTransform().Position(), _nearestEnemy->transform.Position()),
                       Weapon->FireDistance);
    UpdateCrowdMarkers();
}

Ref<Object> BotController::FindNearestNeutral() {
    Ref<Object> result;
    if (!_spawner) return result;
    float best = std::numeric_limits<float>::infinity();
    const Vec3 from = GetTransform().Position();
    for (const Ref<Object>& entry : _spawner->FreeStickmen()) {
        if (!entry) continue;
        const float d = Distance(from, entry->transform.Position());
        if (d < best) {
            best = d;
            _goalNeutralMan = entry->Get<NeutralMan>();
            result = entry;
        }
    }
    return result;
}

void BotController::FindNearestEnemy() {
    _nearestEnemy = {};
    float best = std::numeric_limits<float>::infinity();
    const Vec3 from = GetTransform().Position();
    const Ref<Object> self = ObjectRef();
    if (_spawner)
        for (const Ref<Object>& bot : _spawner->Bots())
            if (!(bot == self)) ConsiderEnemyCrowd(from, bot, _nearestEnemy, best);
    ConsiderEnemyCrowd(from, _playerObject, _nearestEnemy, best);
}

void BotController::TriggerEntered(const Contact& contact) {
    Ref<Object> other = contact.otherObject;
    if (!other) return;

    if (other->tag == "Bullet") {
        const Bullet* bullet = other->GetRaw<Bullet>();
        if (bullet && bullet->ComandTag != TeamTag()) {
            Ref<Object> shooter = GetObject().GetScene().Find(bullet->ComandTag);
            SetLastShooter(shooter ? shooter->Get<CrowdLeader>() : Ref<CrowdLeader>());
            TakeHit();
        }
    }

    if (other->tag == "Weapon") TakeWeapon(other);

    if (other->tag == "Neutral") {
        Announce([&](CrowdListener& l) { l.StickmanTouched(*this, other); });
        if (ManGo.size() >= crowdLimit) {
            TurnAway(other);
        } else if (!isDead) {
            // Also for members of a crowd: the routine then only makes the bot look again.
            RecruitRoutine(contact);
        }
    }
}

void BotController::TakeWeapon(Ref<Object> pickup) {
    Scene& scene = GetObject().GetScene();
    {
        const WeaponController* offered = pickup->GetRaw<WeaponController>();
        const int type = offered ? offered->Type : -1;
        Announce([&](CrowdListener& l) { l.WeaponTaken(*this, type); });
    }
    if (Weapon) {
        for (const Ref<Object>& member : ManGo)
            if (NeutralMan* man = ManOf(member); man && man->Weapon)
                scene.Destroy(man->Weapon.ObjectRef());
        scene.Destroy(Weapon.ObjectRef());
    }
    Weapon = ArmWith(scene, pickup, ObjectRef(), TeamTag());
    if (weaponLight && Weapon) {
        const float r = Weapon->FireDistance - 0.1f;
        weaponLight->transform.SetLocalScale(Vec3(r, r, r));
    }
    for (const Ref<Object>& member : ManGo) {
        NeutralMan* man = ManOf(member);
        if (!man) continue;
        man->Weapon = ArmWith(scene, pickup, member, TeamTag());
        man->HoldWeapon();
    }
    if (_spawner) _spawner->RemovePickup(pickup);
    if (Weapon) ApplyWeaponType(Weapon->Type);
    scene.Destroy(pickup);
}

Routine BotController::RecruitRoutine(Contact contact) {
    co_await NextFrame();
    Ref<Object> obj = contact.otherObject;
    if (!obj) co_return;
    _goalNeutral = {};  // whatever happens, the bot looks for the then nearest stickman
    Ref<NeutralMan> man = obj->Get<NeutralMan>();
    // Taken by another leader, or by an earlier routine, in the meantime; or doomed (a full
    // crowd or a wall took it this frame), and a member that vanishes unseen breaks a column.
    if (!man || man->IsParented || obj->IsDestroyScheduled()) co_return;
    Announce([&](CrowdListener& l) { l.Recruited(*this, obj); });
    if (Weapon) {
        man->Weapon = ArmWith(GetObject().GetScene(), Weapon.ObjectRef(), obj, TeamTag());
        man->HoldWeapon();
    }
    ManGo.push_back(obj);
    UpdateCountText();
    man->Bot = Self<BotController>();
    PlaceRecruit(*man, obj);
}

void BotController::ApplyWeaponType(int type) {
    if (!_animator || type < 0 || type > 4) return;
    _animator->SetBool("Pistol", type == 0);
    _animator->SetBool("Ak", type == 1 || type == 2);
    _animator->SetBool("Rocket", type == 3 || type == 4);
}

void BotController::TakeHit() {
    const Ref<CrowdLeader> shooter = LastShooter();
    Announce([&](CrowdListener& l) { l.LeaderHit(*this, shooter); });
    if (!ManGo.empty()) {
        if (NeutralMan* man = ManOf(ManGo.front()))
            man->RemoveFromCrowd("Bot", Self<CrowdLeader>());
        UpdateCountText();
    }
    CheckDeath();
}

void BotController::CheckDeath() {
    if (isDead || !ManGo.empty() || IsBarrell) return;
    Scene& scene = GetObject().GetScene();
    if (_spawner) _spawner->RemoveBot(ObjectRef());
    // The match flow, the tutorial and the bot's edge marker hear of it now.
    const Ref<CrowdLeader> killer = LastShooter();
    Announce([&](CrowdListener& l) { l.LeaderDied(*this, killer); });
    isDead = true;
    if (_animator) {
        _animator->speed = 0.8f;
        _animator->SetBool("Dead", true);
    }
    if (_agent) _agent->SetEnabled(false);
    if (Weapon) scene.Destroy(Weapon.ObjectRef());
    if (Ref<Object> remains = scene.Clone(_deadObject, GetTransform().Position(), Identity()))
        scene.Destroy(remains, kRemainsTime);
    scene.Destroy(ObjectRef(), kRemainsTime);
}

void BotController::UpdateCountText() {
    if (!IsTutorial) CrowdLeader::UpdateCountText();  // the tutorial bot has no label
}

void BotController::MemberLeft() {
    UpdateCountText();  // a bot shows no popup
    CheckDeath();
}

Routine BotController::SpawnNeutralNextFrame() {
    co_await NextFrame();
    // It stands inside the bot's trigger volume, so the bot recruits it.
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

Routine BotController::ShootingLoop() {
    if (!Weapon) co_return;
    // The crowd aims at the leader of the targeted crowd, falling back to the target
    // itself, which may be that crowd's LastMan or CentralMan.
    const Ref<Object> target = _nearestEnemy;
    if (!target) co_return;
    Ref<CrowdLeader> playerLeader = target->Get<PlayerController>();
    Ref<CrowdLeader> botLeader = target->Get<BotController>();
    if (const NeutralMan* man = ManOf(target)) {
        playerLeader = man->Player;
        botLeader = man->Bot;
    }
    if (!playerLeader && !botLeader) co_return;

    // Members are told one per frame; those who join later are not in this walk.
    const MemberSnapshot snapshot = SnapshotOf(ManGo);
    for (const Ref<Object>& entry : snapshot) {
        if (NeutralMan* man = ManOf(entry); man && man->Weapon) {
            if (playerLeader) {
                man->Weapon->StartShooting(playerLeader.ObjectRef(), target);
            } else if (botLeader) {
                man->Weapon->StartShooting(botLeader.ObjectRef(), target);
            }
        }
        co_await NextFrame();
    }
    // A leader that no longer exists counts as dead.
    while ((botLeader && !botLeader->isDead) || (playerLeader && !playerLeader->isDead))
        co_await NextFrame();
    StopCrowdShooting();
}

void BotController::StopCrowdShooting() {
    // The bot's own weapon never fires, so only the members' are stopped.
    if (!Weapon) return;
    for (const Ref<Object>& member : ManGo)
        if (NeutralMan* man = ManOf(member); man && man->Weapon) man->Weapon->StopShooting();
}

void BotController::Fields(FieldVisitor& v) {
    v.Field("_poses", _poses);
    v.Field("ManGo", ManGo);
    v.Field("snakeLists", snakeLists);
    v.Field("_currentColumn", _currentColumn);
    v.Field("_maxColumnAmount", _maxColumnAmount, IntRange{1, 1000});
    v.Field("_rend", _rend);
    v.Field("_crowdMaterial", _crowdMaterial);
    v.Field("_goalNeutral", _goalNeutral);
    v.Field("_spawner", _spawner);
    v.Field("_goalNeutralMan", _goalNeutralMan);
    v.Field("_playerObject", _playerObject);
    v.Field("weaponLight", weaponLight);
    v.Field("_agent", _agent);
    v.Field("_stickmanCount", _stickmanCount);
    v.Field("_countHolder", _countHolder);
    v.Field("_countHolderAngles", _countHolderAngles);
    v.Field("_deadObject", _deadObject);
    v.Field("_manPlaced", _manPlaced);
    v.Field("Shooted", Shooted);
    v.Field("Weapon", Weapon);
    v.Field("_animator", _animator);
    v.Field("IsTutorial", IsTutorial);
    v.Field("isDead", isDead);
    v.Field("_player", _player);
    v.Field("neutralToSpawn", neutralToSpawn);
    v.Field("IsBarrell", IsBarrell);
    v.Field("LastMan", LastMan);
    v.Field("CentralMan", CentralMan);
    v.Field("_nearestEnemy", _nearestEnemy);
}

}  // namespace ca
