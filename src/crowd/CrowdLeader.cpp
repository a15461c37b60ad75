#include "crowd/CrowdLeader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "combat/Bullet.h"
#include "combat/GameTags.h"
#include "combat/WeaponController.h"
#include "crowd/NeutralMan.h"
#include "platform/Engine.h"
#include "platform/animation/Animator.h"
#include "platform/render/Material.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UIText.h"

namespace ca {

namespace {

NeutralMan* ManOf(Ref<Object> obj) {
    return obj ? obj->GetRaw<NeutralMan>() : nullptr;
}

}  // namespace

void CrowdLeader::AddMan(NeutralMan& man, Ref<Object> obj) {
    _manPlaced = false;
    for (size_t i = 0; i < snakeLists.size(); ++i) {
        std::vector<Ref<Object>>& column = snakeLists[i];
        if (static_cast<int>(column.size()) >= _maxColumnAmount) continue;
        // Only column 0 can be empty: its first member follows the leader itself.
        man.JoinCrowd(_crowdMaterial, column.empty() ? ObjectRef() : column.back());
        man.ColumnNum = static_cast<int>(i);
        column.push_back(obj);
        _manPlaced = true;
        return;
    }
}

void CrowdLeader::PlaceRecruit(NeutralMan& man, Ref<Object> obj) {
    if (snakeLists.empty()) {
        _currentColumn = 0;  // the first column, whatever the scene data said
        snakeLists.emplace_back();
        snakeLists[_currentColumn].push_back(obj);
        man.JoinCrowd(_crowdMaterial, ObjectRef());
        man.ColumnNum = _currentColumn;
        return;
    }
    AddMan(man, obj);
    if (_manPlaced) return;
    if (snakeLists.size() < 3) {
        // A new column behind the next anchor; the anchor is its entry 0.
        auto anchor = [&](int i) {
            return i >= 0 && i < static_cast<int>(_poses.size()) ? _poses[i] : Ref<Object>();
        };
        snakeLists.emplace_back();
        man.JoinCrowd(_crowdMaterial, anchor(_currentColumn));
        ++_currentColumn;
        snakeLists.back().push_back(anchor(_currentColumn - 1));
        man.ColumnNum = _currentColumn;
        snakeLists.back().push_back(obj);
        return;
    }
    // All three columns are full: every column takes one more.
    ++_maxColumnAmount;
    AddMan(man, obj);
}

void RemoveFromList(std::vector<Ref<Object>>& list, Ref<Object> obj) {
    // A live object equals exactly the entries with its id and slot, which compare without
    // resolving every entry on the way; only a gone one needs the handles' own comparison,
    // which finds the first gone entry.
    auto same = [&](const Ref<Object>& r) { return r.SameAs(obj); };
    auto it = obj ? std::find_if(list.begin(), list.end(), same)
                  : std::find(list.begin(), list.end(), obj);
    if (it != list.end()) list.erase(it);
}

void CrowdLeader::TurnAway(Ref<Object> stickman) {
    // Each member that touches it tells the leader again; once it is doomed nothing is left
    // to do (a free stickman leaves the spawner's list before it is destroyed).
    if (!stickman || stickman->IsDestroyScheduled()) return;
    const NeutralMan* man = stickman->GetRaw<NeutralMan>();
    if (!man || man->IsParented) return;
    if (_spawner) _spawner->RemoveFreeStickman(stickman);
    GetObject().GetScene().Destroy(stickman);
}

void CrowdLeader::RemoveMember(Ref<Object> obj, int column) {
    RemoveFromList(ManGo, obj);
    if (column >= 0 && column < static_cast<int>(snakeLists.size()))
        RemoveFromList(snakeLists[column], obj);
}

void CrowdLeader::MoveMembers() {
    // Turns are made four at a time: each is a chain of square roots and divisions, and
    // four chains side by side take hardly longer than one. Places are made at once, since
    // the member behind reads them; nothing reads a member's turn before the loop ends.
    Transform* turning[4];
    Vec3 facing[4];
    int waiting = 0;
    auto turn = [&] {
        for (int i = waiting; i < 4; ++i) facing[i] = facing[0];
        Quat rotations[4];
        LookRotation4(facing, rotations);
        Transform::SetRotations(turning, rotations, waiting);
        waiting = 0;
    };
    // Members are clones of one stickman, so each one's NeutralMan is most likely where the
    // last one's was; a lookup by class, which asks every behaviour before it, finds it else.
    uint16_t manSlot = 0;
    auto manOf = [&](const Object& o) -> const NeutralMan* {
        if (Behaviour* b = o.BehaviourAt(manSlot))
            if (const NeutralMan* man = b->As<NeutralMan>()) return man;
        const Ref<NeutralMan> man = o.Get<NeutralMan>();
        manSlot = man.slot;
        return man.Get();
    };
    for (const std::vector<Ref<Object>>& column : snakeLists) {
        for (const Ref<Object>& entry : column) {
            Object* member = entry.Get();
            const NeutralMan* man = member ? manOf(*member) : nullptr;
            const Object* followed = man ? man->_targetToFollow.Get() : nullptr;
            if (!followed) continue;  // a column's anchor, or a member with nothing to follow
            const NeutralMan::Step step = man->FollowStep(followed->transform.Position());
            member->transform.SetPosition(step.position);
            if (!step.turns) continue;
            turning[waiting] = &member->transform;
            facing[waiting] = step.facing;
            if (++waiting == 4) turn();
        }
    }
    if (waiting > 0) turn();
}

void CrowdLeader::UpdateCountText() {
    if (_stickmanCount) _stickmanCount->SetText(std::to_string(ManGo.size()));
}

void CrowdLeader::UpdateCrowdMarkers() {
    if (snakeLists.empty() || snakeLists[0].empty()) return;
    if (NeutralMan* m = LastMan ? LastMan->GetRaw<NeutralMan>() : nullptr) m->CanSearch = false;
    if (NeutralMan* m = CentralMan ? CentralMan->GetRaw<NeutralMan>() : nullptr)
        m->CanSearch = false;
    const std::vector<Ref<Object>>& column = snakeLists[0];
    LastMan = column.back();
    CentralMan = column[(column.size() - 1) / 2];
    if (NeutralMan* m = LastMan ? LastMan->GetRaw<NeutralMan>() : nullptr) m->CanSearch = true;
    if (NeutralMan* m = CentralMan ? CentralMan->GetRaw<NeutralMan>() : nullptr)
        m->CanSearch = true;
}

namespace {

// FromEuler of the label's angles, kept from the last call: every leader turns its label to
// the same angles at every physics step, and FromEuler takes three sines and cosines.
Quat LabelRotation(Vec3 euler) {
    static bool known = false;
    static Vec3 lastEuler;
    static Quat lastRotation;
    if (!known || std::memcmp(&euler, &lastEuler, sizeof euler) != 0) {
        known = true;
        lastEuler = euler;
        lastRotation = FromEuler(euler);
    }
    return lastRotation;
}

}  // namespace

void CrowdLeader::OrientCountLabel() {
    if (_countHolder) _countHolder->transform.SetRotation(LabelRotation(_countHolderAngles));
}

bool CrowdLeader::ApplyRangeRule(float distance, float range) {
    // A campaign level's opening ceasefire: every enemy is out of range until it ends.
    if (ceasefireUntil > 0 && GetEngine().clock.GameTime() < ceasefireUntil) range = -1;
    if (distance <= range && !Shooted) {
        Shoot();
        Shooted = true;
        return true;
    }
    if (distance > range && Shooted) {
        StopCrowdShooting();
        Shooted = false;
        return true;
    }
    return false;
}

bool CrowdLeader::InTruce() const {
    return !IsPlayer() && truceUntil > 0 && GetEngine().clock.GameTime() < truceUntil;
}

bool CrowdLeader::FightsBots() const {
    if (IsPlayer()) return true;
    return !InTruce() && !(fullSparesBots && ManGo.size() >= crowdLimit);
}

namespace {

void ConsiderEnemy(Vec3 from, const Ref<Object>& candidate, const Object* resolved,
                   Ref<Object>& best, float& bestDistance) {
    if (!resolved) return;
    const float d = Distance(from, resolved->transform.Position());
    if (d < bestDistance) {
        best = candidate;
        bestDistance = d;
    }
}

}  // namespace

void CrowdLeader::ConsiderEnemyCrowd(Vec3 from, const Ref<Object>& leaderObject,
                                     const Object& resolved, const CrowdLeader* leader,
                                     Ref<Object>& best, float& bestDistance) {
    ConsiderEnemy(from, leaderObject, &resolved, best, bestDistance);
    if (!leader) return;
    const Ref<Object> last = leader->LastMan, central = leader->CentralMan;
    ConsiderEnemy(from, last, last.Get(), best, bestDistance);
    ConsiderEnemy(from, central, central.Get(), best, bestDistance);
}

Ref<Object> CrowdLeader::NearestEnemy(Vec3 from, const CrowdLeader* own, Roster* roster,
                                      Ref<Object> player) {
    Ref<Object> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    if (roster && (!own || own->FightsBots()))
        roster->ConsiderBotCrowds(from, own ? own->ObjectRef() : Ref<Object>(), best, bestDistance);
    if (own && own->IsPlayer()) return best;
    if (const Object* p = player.Get())
        ConsiderEnemyCrowd(from, player, *p, p->GetRaw<CrowdLeader>(), best, bestDistance);
    return best;
}

void CrowdLeader::PhysicsStep() {
    const bool leads = Steer();
    MoveMembers();
    if (!leads) return;
    OrientCountLabel();
    const Vec3 at = GetTransform().Position();
    _nearestEnemy = NearestEnemy(at, this, _spawner.Get(), _playerObject);
    if (_nearestEnemy && Weapon)
        ApplyRangeRule(Distance(at, _nearestEnemy->transform.Position()), Weapon->FireDistance);
    UpdateCrowdMarkers();
}

Ref<CrowdLeader> CrowdLeader::FindPlayer(Scene& scene) {
    Ref<CrowdLeader> player;
    scene.ForEach<CrowdLeader>([&](CrowdLeader& leader) {
        if (!player && leader.IsPlayer()) player = leader.Self<CrowdLeader>();
    });
    return player;
}

Ref<CrowdLeader> CrowdLeader::LeaderOf(Ref<Object> target) {
    if (!target) return {};
    if (Ref<CrowdLeader> leader = target->Get<CrowdLeader>()) return leader;
    if (const NeutralMan* man = ManOf(target)) return man->Leader;
    return {};
}

// --- The crowd lifecycle -------------------------------------------------------------

void CrowdLeader::FindCrowdParts() {
    _animator = GetObject().Get<Animator>();
    if (_animator) _animator->speed = 2;
    Scene& scene = GetObject().GetScene();
    _spawner = scene.FindFirst<Roster>();
    if (!IsPlayer()) _playerObject = scene.FindWithTag(tags::kPlayer);
}

void CrowdLeader::TriggerEntered(const Contact& contact) {
    Ref<Object> other = contact.otherObject;
    if (!other) return;

    if (other->tag == tags::kBullet) {
        const Bullet* bullet = other->GetRaw<Bullet>();
        if (bullet && bullet->team != Team()) {
            SetLastShooter(LeaderOf(bullet->shooter.ObjectRef()));
            TakeHit();
        }
    }

    if (other->tag == tags::kWeapon) TakeWeapon(other);

    if (other->tag == tags::kNeutral) {
        Announce<&CrowdListener::StickmanTouched>(*this, other);
        if (ManGo.size() >= crowdLimit) {
            TurnAway(other);
        } else if (!isDead) {
            // Also for members of a crowd: the routine then only finds it taken.
            if (!recruitAsks_.AskedBefore(other.id, GetEngine().clock.FrameCount()))
                RecruitRoutine(contact);
        }
    }
}

Ref<WeaponController> CrowdLeader::ArmWith(Ref<Object> weapon, Ref<Object> holder) {
    Ref<Object> clone = GetObject().GetScene().CloneAsChild(weapon, holder);
    Ref<WeaponController> held = clone ? clone->Get<WeaponController>() : Ref<WeaponController>();
    if (held) held->Equip(std::string(TeamTag()), Team(), Self<Behaviour>());
    return held;
}

void CrowdLeader::TakeWeapon(Ref<Object> pickup) {
    Scene& scene = GetObject().GetScene();
    {
        const WeaponController* offered = pickup->GetRaw<WeaponController>();
        const int type = offered ? offered->Type : -1;
        Announce<&CrowdListener::WeaponTaken>(*this, type);
    }
    // A swap replaces every weapon of the crowd.
    if (Weapon) {
        for (const Ref<Object>& member : ManGo)
            if (NeutralMan* man = ManOf(member); man && man->Weapon)
                scene.Destroy(man->Weapon.ObjectRef());
        scene.Destroy(Weapon.ObjectRef());
    }
    Weapon = ArmWith(pickup, ObjectRef());
    if (weaponLight && Weapon) {
        const float r = Weapon->FireDistance - 0.1f;
        weaponLight->transform.SetLocalScale(Vec3(r, r, r));
    }
    for (const Ref<Object>& member : ManGo) {
        NeutralMan* man = ManOf(member);
        if (!man) continue;
        man->Weapon = ArmWith(pickup, member);
        man->HoldWeapon();
    }
    if (_spawner) _spawner->RemovePickup(pickup);
    if (Weapon && _animator) Weapon->PoseHolder(*_animator);
    scene.Destroy(pickup);
}

Routine CrowdLeader::RecruitRoutine(Contact contact) {
    co_await NextFrame();
    Ref<Object> obj = contact.otherObject;
    if (!obj) co_return;
    RecruitContactSeen();
    // Taken by another leader or an earlier routine in the meantime, or doomed (a full
    // crowd or a wall took it this frame; a member that vanished unseen would break a
    // column): nothing to do.
    Ref<NeutralMan> man = obj->Get<NeutralMan>();
    if (!man || man->IsParented || obj->IsDestroyScheduled()) co_return;
    Announce<&CrowdListener::Recruited>(*this, obj);
    if (Weapon) {
        man->Weapon = ArmWith(Weapon.ObjectRef(), obj);
        man->HoldWeapon();
    }
    ManGo.push_back(obj);
    UpdateCountText();
    ShowGain();
    man->Leader = Self<CrowdLeader>();
    PlaceRecruit(*man, obj);
}

void CrowdLeader::TakeHit() {
    const Ref<CrowdLeader> shooter = LastShooter();
    Announce<&CrowdListener::LeaderHit>(*this, shooter);
    if (!ManGo.empty()) {
        if (NeutralMan* man = ManOf(ManGo[MemberToLose()])) man->RemoveFromCrowd();
        ShowLoss();
        UpdateCountText();
    }
    CheckDeath();
}

void CrowdLeader::MemberLeft() {
    ShowLoss();
    UpdateCountText();
    CheckDeath();
}

void CrowdLeader::CheckDeath() {
    if (isDead || !ManGo.empty() || IsBarrell) return;
    Scene& scene = GetObject().GetScene();
    if (_spawner && !IsPlayer()) _spawner->RemoveBot(ObjectRef());
    isDead = true;
    // The match flow, the tutorial and the edge markers hear of it first.
    const Ref<CrowdLeader> killer = LastShooter();
    Announce<&CrowdListener::LeaderDied>(*this, killer);
    if (_animator) {
        _animator->speed = 0.8f;
        _animator->SetBool("Dead", true);
    }
    if (Weapon) scene.Destroy(Weapon.ObjectRef());
    // The members stay where they are, in their columns.
    if (Ref<Object> remains = scene.Clone(_deadObject, GetTransform().Position(), Identity()))
        scene.Destroy(remains, RemainsTime());
    Died();
}

void CrowdLeader::StartBarrelGuard() {
    IsBarrell = true;
    BarrelGuard();
}

Routine CrowdLeader::BarrelGuard() {
    co_await Seconds(kBarrelGuardTime);
    IsBarrell = false;
}

void CrowdLeader::StartNeutralSpawn() {
    SpawnNeutralNextFrame();
}

Routine CrowdLeader::SpawnNeutralNextFrame() {
    co_await NextFrame();
    // It stands inside the leader's trigger volume, so the leader recruits it.
    GetObject().GetScene().Clone(neutralToSpawn, GetTransform().Position(), Identity());
}

void CrowdLeader::Shoot() {
    ShootingLoop();
}

Routine CrowdLeader::ShootingLoop() {
    if (!Weapon) co_return;
    const Ref<Object> target = _nearestEnemy;
    const Ref<CrowdLeader> enemy = LeaderOf(target);
    if (!enemy) co_return;
    const FireOrder order = OpenFire(*enemy, target);
    // Members who join later are not in this walk.
    const MemberSnapshot snapshot = SnapshotOf(ManGo);
    for (const Ref<Object>& entry : snapshot) {
        if (!entry && order.goneSkipped) continue;
        const bool told = (!order.whileEnemyLives || enemy) &&
                          (!order.whileEnemyCrowd || (enemy && !enemy->ManGo.empty()));
        if (NeutralMan* man = ManOf(entry); man && man->Weapon && told)
            man->Weapon->StartShooting(order.aim, target);
        co_await NextFrame();
    }
    // A leader that no longer exists counts as dead.
    while (enemy && !enemy->isDead) co_await NextFrame();
    StopCrowdShooting();
}

void CrowdLeader::StopCrowdShooting() {
    if (!Weapon) return;
    if (FiresOwnWeapon()) Weapon->StopShooting();
    for (const Ref<Object>& member : ManGo)
        if (NeutralMan* man = ManOf(member); man && man->Weapon) man->Weapon->StopShooting();
}

void CrowdLeader::Fields(FieldVisitor& v) {
    // The crowd record.
    v.Field("ManGo", ManGo);
    v.Field("snakeLists", snakeLists);
    v.Field("_poses", _poses);
    v.Field("_maxColumnAmount", _maxColumnAmount, IntRange{1, 1000});
    v.Field("_currentColumn", _currentColumn, IntRange{0, 2});
    v.Field("_manPlaced", _manPlaced);
    v.Field("_crowdMaterial", _crowdMaterial);
    v.Field("LastMan", LastMan);
    v.Field("CentralMan", CentralMan);
    v.Field("_stickmanCount", _stickmanCount);
    v.Field("_countHolder", _countHolder);
    v.Field("_countHolderAngles", _countHolderAngles);
    v.Field("_spawner", _spawner);
    v.Field("IsTutorial", IsTutorial);
    // The lifecycle.
    v.Field("_animator", _animator);
    v.Field("_deadObject", _deadObject);
    v.Field("weaponLight", weaponLight);
    v.Field("neutralToSpawn", neutralToSpawn);
    v.Field("Weapon", Weapon);
    v.Field("IsBarrell", IsBarrell);
    // Fire state.
    v.Field("_nearestEnemy", _nearestEnemy);
    v.Field("Shooted", Shooted);
    v.Field("isDead", isDead);
}

}  // namespace ca
