#pragma once
// Every weapon of the game. As a pickup it lies in the arena, spins and shows how its range
// compares with the player's weapon; once a leader has cloned it into a hand and called
// Equip it is a held weapon that fires pooled bullets at a target, one per `shotInterval`.
// A weapon is its template's data: range, the holder's arm pose, where it sits in a
// leader's and in a crowd member's hand, its fire interval and its bullet.
#include <string>

#include "platform/render/ParticleEffect.h"
#include "platform/scene/Behaviour.h"
#include "platform/time/Routine.h"
#include "platform/ui/UIText.h"

namespace ca {

class Animator;
class BulletPool;

class WeaponController : public BehaviourOf<WeaponController> {
public:
    static constexpr const char* kClass = "WeaponController";

    // Range in world units: a crowd fires only at an enemy at most this far away.
    float FireDistance = 5;
    // Team tag of a held weapon ("Player", or the owning bot's object name); bullets carry it.
    std::string ParentObj;
    int Type = 0;                // its place in the spawner's list of pickup templates
    std::string pose;            // the holder's arm pose parameter; none leaves the holder as it is
    Vec3 equipPosition{0};       // local to the holder, given to every held weapon by Equip
    float equipScale = 1;        // uniform local scale given by Equip
    Vec3 holdPosition{0};        // local to a crowd member, given by PlaceInMembersHand
    float holdScale = 0;         // uniform local scale given there; 0 keeps what Equip gave
    Vec3 holdEuler{0};           // local rotation in Euler degrees given there
    Vec3 restEuler{0, -30, 0};   // local rotation in Euler degrees after StopShooting
    float shotInterval = 1;      // game seconds between two shots of one firing routine
    Ref<Object> bulletTemplate;  // the bullet it fires: that of the first pool making it
    Ref<UIText> plusText;        // a pickup's range comparison label
    Ref<Object> canvasGO;        // holds the label; shown only on a pickup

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
    // The one place a holder takes this weapon's pose: its arm pose on, the others off. A
    // weapon without a pose changes nothing.
    void PoseHolder(Animator& animator) const;
    // Moves a held weapon to where a crowd member's hand holds it, lower and closer than a
    // leader's; a weapon without a pose stays as Equip put it.
    void PlaceInMembersHand();

    void FirstUpdate() override;
    void Frame() override;
    void TriggerEntered(const Contact& contact) override;
    void Fields(FieldVisitor& v) override;

private:
    Routine Shoot();
    void FireOneBullet();
    Ref<BulletPool> FindPool() const;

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
