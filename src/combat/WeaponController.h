#pragma once
// Every weapon of the game. As a pickup it lies in the arena, spins and shows how its range
// compares with the player's weapon; once a leader has cloned it into a hand and called
// Equip it is a held weapon that fires pooled bullets at a target, one per game second.
#include <string>

#include "platform/render/ParticleEffect.h"
#include "platform/scene/Behaviour.h"
#include "platform/time/Routine.h"
#include "platform/ui/UIText.h"

namespace ca {

class BulletPool;

class WeaponController : public BehaviourOf<WeaponController> {
public:
    static constexpr const char* kClass = "WeaponController";
    static constexpr double kShotInterval = 1.0;  // game seconds between two shots of one routine

    // Range in world units: a crowd fires only at an enemy at most this far away.
    float FireDistance = 5;
    // Team tag of a held weapon ("Player", or the owning bot's object name); bullets carry it.
    std::string ParentObj;
    int Type = 0;          // see WeaponType
    Ref<UIText> plusText;  // a pickup's range comparison label
    Ref<Object> canvasGO;  // holds the label; shown only on a pickup

    // Turns a freshly cloned weapon, already a child of its holder, into a held weapon of
    // team `teamTag`, numbered `team`, owned by `owner`; its bullets carry all three.
    void Equip(std::string teamTag, int team = -1, Ref<Behaviour> owner = {});
    // Starts one more firing routine: a shot now, then one every game second at `target`,
    // or at `fallbackTarget` once `target` is gone; it ends by itself when both are gone.
    void StartShooting(Ref<Object> target, Ref<Object> fallbackTarget);
    // Ends every firing routine (bullets in flight fly on) and puts the weapon at rest.
    void StopShooting();
    // Sets the pickup's label to this weapon's range relative to `playerRange`, in percent.
    void ShowRangeComparison(float playerRange);
    bool IsEquipped() const { return _isEquipped; }

    void FirstUpdate() override;
    void Frame() override;
    void TriggerEntered(const Contact& contact) override;
    void Fields(FieldVisitor& v) override;

private:
    Routine Shoot();
    void FireOneBullet();

    int _team = -1;
    Ref<Behaviour> _owner;
    Ref<Object> _target;
    Ref<Object> _fallbackTarget;
    bool _isEquipped = false;
    Ref<ParticleEffect> _fireParticle;
    Ref<BulletPool> _bulletPool;
    // The layer of team ParentObj in pool _layerPool, kept from the last shot: a pool's
    // teams keep their layers for good, so a shot need not look through them again.
    RefBase _layerPool;
    std::string _layerTeam;
    int _layer = -1;
};

}  // namespace ca
