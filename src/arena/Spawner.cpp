#include "arena/Spawner.h"

#include <algorithm>

#include "combat/WeaponController.h"
#include "crowd/CrowdLeader.h"
#include "platform/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"

namespace ca {

namespace {

bool Contains(const std::vector<Ref<Object>>& list, const Ref<Object>& o) {
    return std::find(list.begin(), list.end(), o) != list.end();
}

}  // namespace

void Spawner::FirstUpdate() {
    _playerController = _player ? _player->Get<CrowdLeader>() : Ref<CrowdLeader>();
    Subscribe(Self<Spawner>());
    Transform& t = GetTransform();
    ReserveFreeStickmen(static_cast<size_t>(t.ChildCount()) + 4 * kStartNeutralCount);
    for (int i = 0; i < t.ChildCount(); ++i) AddFreeStickman(t.Child(i));
    if (!IsTutorial) PlaceLeaders();
    SpawnWeapons();
    NeutralRespawnRoutine();
    ShrinkGridRoutine();
}

void Spawner::PlaceLeaders() {
    const int n = static_cast<int>(_posesToSpawn.size());
    if (n == 0) return;  // nowhere to put anyone: the leaders stay where the scene has them
    const int i = GetEngine().random.Range(0, n);
    if (_player && _posesToSpawn[i])
        _player->transform.SetPosition(_posesToSpawn[i]->transform.Position());
    _usedPoses.push_back(_posesToSpawn[i]);
    for (const Ref<Object>& bot : Bots()) PlaceOnFreePose(bot);
}

bool Spawner::PlaceOnFreePose(Ref<Object> leader) {
    // Drawing again until a free position comes up never ends once every position is
    // taken, so a scene with too few of them leaves the remaining leaders where they stand.
    bool anyFree = false;
    for (const Ref<Object>& pose : _posesToSpawn) anyFree = anyFree || !Contains(_usedPoses, pose);
    if (!anyFree) return false;
    const int n = static_cast<int>(_posesToSpawn.size());
    int j = GetEngine().random.Range(0, n);
    while (Contains(_usedPoses, _posesToSpawn[j])) j = GetEngine().random.Range(0, n);
    if (leader && _posesToSpawn[j])
        leader->transform.SetPosition(_posesToSpawn[j]->transform.Position());
    _usedPoses.push_back(_posesToSpawn[j]);
    return true;
}

void Spawner::SpawnWeapons() {
    Scene& scene = GetObject().GetScene();
    auto place = [&](int type, Vec3 at) {
        if (type >= static_cast<int>(_weapons.size())) return;
        if (Ref<Object> pickup = scene.Clone(_weapons[type], at, Identity())) AddPickup(pickup);
    };
    // Every leader starts standing on a pistol.
    for (const Ref<Object>& pose : _posesToSpawn)
        if (pose) place(0, pose->transform.Position() + Vec3(0, kPickupHeight, 0));
    for (int type = 1; type < static_cast<int>(_scattered.size()); ++type)
        for (int k = 0; k < std::min(_scattered[type], kMostScattered); ++k)
            place(type, RandomGridPoint(kPickupHeight));
    WeaponLabelRoutine();
}

Vec3 Spawner::RandomGridPoint(float y) {
    Random& random = GetEngine().random;
    const float x = random.Range(-GridX, GridX);
    const float z = random.Range(-GridZ, GridZ);
    return Vec3(x, y, z);
}

void Spawner::SpawnNeutral() {
    const Vec3 at = RandomGridPoint(0);
    const int yaw = GetEngine().random.Range(0, 360);
    Ref<Object> man = GetObject().GetScene().Clone(
        _neutralTemplate, at, FromEuler(Vec3(0, static_cast<float>(yaw), 0)), ObjectRef());
    if (man) AddFreeStickman(man);
}

void Spawner::TopUpNeutrals() {
    if (!_neutralTemplate) return;
    SpawnNeutral();
    while (static_cast<int>(FreeStickmen().size()) < _targetNeutralCount) SpawnNeutral();
}

Routine Spawner::NeutralRespawnRoutine() {
    while (true) {
        co_await Seconds(kTopUpInterval);
        TopUpNeutrals();
    }
}

Routine Spawner::ShrinkGridRoutine() {
    // Equal whole-number half-sizes of at least 3 reach 3 together and stop there.
    while (!(GridX == kSmallestGrid && GridZ == kSmallestGrid)) {
        co_await Seconds(kShrinkInterval);
        GridX -= 1;
        GridZ -= 1;
        _targetNeutralCount -= 2;
    }
}

void Spawner::WeaponTaken(CrowdLeader& leader, int) {
    // Told before the swap, so a held weapon means this is a swap and not the first pickup.
    if (leader.IsPlayer() && leader.Weapon) RefreshWeaponLabels();
}

void Spawner::RefreshWeaponLabels() {
    WeaponLabelRoutine();
}

Routine Spawner::WeaponLabelRoutine() {
    co_await Seconds(kLabelDelay);
    // Until the player holds a weapon there is nothing to compare with: the labels stay.
    if (!_playerController || !_playerController->Weapon) co_return;
    const float range = _playerController->Weapon->FireDistance;
    for (const Ref<Object>& pickup : Pickups())
        if (pickup)
            if (WeaponController* w = pickup->GetRaw<WeaponController>())
                w->ShowRangeComparison(range);
}

void Spawner::Fields(FieldVisitor& v) {
    ListFields(v);
    v.Field("_neutralTemplate", _neutralTemplate);
    v.Field("GridX", GridX, FloatRange{0, 1000});
    v.Field("GridZ", GridZ, FloatRange{0, 1000});
    v.Field("_player", _player);
    v.Field("_playerController", _playerController);
    v.Field("_posesToSpawn", _posesToSpawn);
    v.Field("_weapons", _weapons);
    v.Field("_scattered", _scattered);
    v.Field("_usedPoses", _usedPoses);
    v.Field("IsTutorial", IsTutorial);
    v.Field("_targetNeutralCount", _targetNeutralCount, IntRange{0, 1000});
}

}  // namespace ca
