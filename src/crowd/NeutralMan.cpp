#include "crowd/NeutralMan.h"

#include <algorithm>
#include <string_view>

#include "combat/Bullet.h"
#include "combat/BulletPool.h"
#include "combat/GameTags.h"
#include "combat/WeaponController.h"
#include "platform/Engine.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"

namespace ca {

void NeutralMan::FirstUpdate() {
    Scene& scene = GetObject().GetScene();
    _bulletPool = scene.FindFirst<BulletPool>();
    _playerObject = scene.FindWithTag(tags::kPlayer);
    if (_manMesh) _manMesh->SetMaterial(_defaultMaterial);
    if (_animator) _animator->speed = 2;
    _spawner = scene.FindFirst<Roster>();
}

bool NeutralMan::BotIsDead() const {
    // A bot's object goes 2 s after its death; a bot that no longer exists counts as dead.
    if (Leader.IsNone()) return false;
    return !Leader || (!Leader->IsPlayer() && Leader->isDead);
}

void NeutralMan::PhysicsStep() {
    if (!IsParented) return;  // a free stickman neither moves nor searches
    Transform& t = GetTransform();
    if (const Object* followed = _targetToFollow.Get()) {
        if (!Leader) {  // a living leader has moved it already
            const Step step = FollowStep(followed->transform.Position());
            if (step.turns) t.SetRotation(LookRotation(step.facing));
            t.SetPosition(step.position);
        }
    } else if (!InPlayersCrowd() && BotIsDead() && !left_) {
        // Nothing left to follow and no living leader: the crowd of a dead bot dissolves.
        left_ = true;
        GetObject().GetScene().Destroy(ObjectRef());
    }
    if (!CanSearch) return;

    _nearestEnemy =
        CrowdLeader::NearestEnemy(t.Position(), Leader.Get(), _spawner.Get(), _playerObject);
    if (!_nearestEnemy || !Weapon) return;
    float d = Distance(t.Position(), _nearestEnemy->transform.Position());
    float range = Weapon->FireDistance;
    CrowdLeader* leader = Leader.Get();
    if (!leader || _fireSwitchCooldown) return;
    if (leader->ApplyRangeRule(d, range)) {
        _fireSwitchCooldown = true;
        FireSwitchCooldown();
    }
}

Routine NeutralMan::FireSwitchCooldown() {
    co_await Seconds(1);
    _fireSwitchCooldown = false;
}

void NeutralMan::TriggerEntered(const Contact& contact) {
    const Object* o = contact.otherObject.Get();
    if (!o) return;
    const Tag& tag = o->tag;

    if (tag == tags::kWall) {
        if (IsParented) return;
        if (_spawner) _spawner->RemoveFreeStickman(ObjectRef());
        GetObject().GetScene().Destroy(ObjectRef());
        return;
    }

    if (tag == tags::kNeutral) {
        // The leader recruits it as if it had touched it itself. A free stickman has no
        // leader, so it does not look at what touched it.
        if (Leader.IsNone()) return;
        CrowdLeader* leader = Leader.Get();
        const NeutralMan* touched = leader ? o->GetRaw<NeutralMan>() : nullptr;
        if (touched && !touched->IsParented) leader->TriggerEntered(contact);
        return;
    }

    // A member that has left its crowd this frame is only waiting to vanish: a second
    // bullet in the same step passes it by, so no shooter is paid twice for one kill.
    if (tag == tags::kBullet && IsParented && !left_) {
        Ref<Object> other = contact.otherObject;
        const Bullet* bullet = o->GetRaw<Bullet>();
        if (!bullet) return;
        // The own leader hears who hit it; the shooter's leader gains a stickman for every
        // bullet that harms a member. A crowd whose leader is gone takes no more hits.
        CrowdLeader* own = Leader.Get();
        const bool harmed = own && bullet->team != own->Team();
        if (harmed) {
            const Ref<CrowdLeader> by = CrowdLeader::LeaderOf(bullet->shooter.ObjectRef());
            own->SetLastShooter(by);
            own->Announce<&CrowdListener::MemberHit>(*own, by);
            TakeDamage();
            if (CrowdLeader* shooter = by.Get()) shooter->StartNeutralSpawn();
        }
        if (harmed && _bulletPool) _bulletPool->ReturnBullet(other);
    }
}

void NeutralMan::TakeDamage() {
    HealthPoints -= 1;
    if (HealthPoints > 0) FlashHit();  // one that falls flashes as it leaves
    CheckHealth();
}

// Seen, not played: the flash outlives the member, which usually leaves in the same frame.
void NeutralMan::FlashHit() {
    Engine& engine = GetEngine();
    engine.hitFlashes.Add(GetTransform().Position() + Vec3(0, 0.8f, 0), engine.clock.GameTime());
}

void NeutralMan::CheckHealth() {
    if (HealthPoints > 0) return;
    if (Leader) RemoveFromCrowd();
}

void NeutralMan::HoldWeapon() {
    if (!Weapon || Weapon->pose.empty()) return;  // a weapon without a pose changes nothing
    if (_animator) {
        _animator->SetBool("IsRunning", false);
        Weapon->PoseHolder(*_animator);
    }
    Weapon->PlaceInMembersHand();
}

void NeutralMan::JoinCrowd(Ref<Material> material, Ref<Object> target) {
    if (_spawner) _spawner->RemoveFreeStickman(ObjectRef());
    GetTransform().SetParent({}, true);
    if (_manMesh) _manMesh->SetMaterial(material);
    if (_animator) _animator->SetBool("IsRunning", true);
    _targetToFollow = target;
    IsParented = true;
    if (Collider* body = GetObject().GetRaw<Collider>()) {
        // On its team's layer, where its own team's bullets pass it by; members of any
        // team never touch one another.
        BulletPool* pool = GetObject().GetScene().FindFirst<BulletPool>().Get();
        const std::string_view team = Leader ? Leader->TeamTag() : std::string_view();
        const int teamLayer = pool ? pool->TeamLayer(team) : -1;
        body->layer = teamLayer >= 0 ? teamLayer : kMemberLayer;
        body->ignoreLayers |= 1 << kMemberLayer | BulletPool::kTeamLayerMask;
        // The layers run out after a few teams; the team number does not.
        body->team = Leader ? Leader->Team() : -1;
    }
    if (NeutralMan* inFront = target ? target->GetRaw<NeutralMan>() : nullptr)
        inFront->TargetFollowing = ObjectRef();
}

void NeutralMan::RemoveFromCrowd() {
    // Two hits in one step must not make the crowd lose the same member twice.
    if (left_) return;
    left_ = true;
    FlashHit();  // a member leaves only when it or its leader is hit
    if (NeutralMan* behind = TargetFollowing ? TargetFollowing->GetRaw<NeutralMan>() : nullptr)
        behind->JoinCrowd(_manMesh ? _manMesh->GetMaterial() : Ref<Material>(), _targetToFollow);
    if (CrowdLeader* leader = Leader.Get()) {
        leader->RemoveMember(ObjectRef(), ColumnNum);
        leader->MemberLeft();
    }
    GetObject().GetScene().Destroy(ObjectRef());
}

void NeutralMan::Fields(FieldVisitor& v) {
    v.Field("_manMesh", _manMesh);
    v.Field("_defaultMaterial", _defaultMaterial);
    v.Field("_animator", _animator);
    v.Field("_targetToFollow", _targetToFollow);
    v.Field("_spawner", _spawner);
    v.Field("IsParented", IsParented);
    v.Field("distance", distance);
    v.Field("TargetFollowing", TargetFollowing);
    v.Field("ColumnNum", ColumnNum, IntRange{0, 2});
    // The one leader shows under the names of the two kinds it can be, as scene data and
    // dumps name them; a gone leader shows under neither.
    const bool player = InPlayersCrowd();
    Ref<CrowdLeader> asPlayer = player ? Leader : Ref<CrowdLeader>();
    Ref<CrowdLeader> asBot = player || !Leader ? Ref<CrowdLeader>() : Leader;
    v.Field("Player", asPlayer);
    v.Field("Bot", asBot);
    if (!asPlayer.IsNone()) {
        Leader = asPlayer;
    } else if (!asBot.IsNone()) {
        Leader = asBot;
    }
    v.Field("Weapon", Weapon);
    v.Field("HealthPoints", HealthPoints, IntRange{1, 1000});
    v.Field("_playerObject", _playerObject);
    v.Field("CanSearch", CanSearch);
    v.Field("_bulletPool", _bulletPool);
    v.Field("_fireSwitchCooldown", _fireSwitchCooldown);
    v.Field("_nearestEnemy", _nearestEnemy);
}

}  // namespace ca
