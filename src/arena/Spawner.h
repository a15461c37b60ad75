#pragma once
// Populates the arena and keeps it populated: puts the leaders on distinct spawn positions,
// lays out the weapon pickups, tops the free stickmen up every half second and shrinks the
// square they appear in every ten seconds. It is the scene's roster, filling its lists of
// free stickmen, bot leaders and pickups.
#include <vector>

#include "crowd/Roster.h"
#include "platform/time/Routine.h"

namespace ca {

class CrowdLeader;

// It listens to its own roster: a swap of the player's weapon has the pickups' range labels
// compare against the new one.
class Spawner : public BehaviourOf<Spawner, Roster>, public CrowdListener {
public:
    static constexpr const char* kClass = "Spawner";
    static constexpr double kTopUpInterval = 0.5;  // game seconds between two top-ups
    static constexpr double kShrinkInterval = 10;  // game seconds between two shrinks
    static constexpr double kLabelDelay = 0.5;     // game seconds before labels are redone
    static constexpr float kSmallestGrid = 3;      // the grid stops shrinking at this size
    static constexpr int kStartNeutralCount = 20;  // free stickmen to fill up to at first
    static constexpr float kPickupHeight = 0.2f;   // pickups float this far above the floor
    static constexpr int kMostScattered = 1000;    // pickups of one type, whatever the data says

    Ref<Object> _neutralTemplate;  // the free stickman
    // Half the width and depth of the square round the world origin where new stickmen
    // and the scattered pickups appear.
    float GridX = 12;
    float GridZ = 12;
    Ref<Object> _player;                     // the player's leader
    Ref<CrowdLeader> _playerController;      // its behaviour, found at set-up
    std::vector<Ref<Object>> _posesToSpawn;  // where leaders may start
    std::vector<Ref<Object>> _weapons;       // the pickup templates, by type
    // How many pickups of each type are scattered over the grid, besides the type-0 ones
    // that lie on every spawn position; a type with no template still draws its places.
    std::vector<int> _scattered{0, 4, 3, 2, 1};
    std::vector<Ref<Object>> _usedPoses;           // spawn positions given to a leader
    bool IsTutorial = false;                       // hint mode: leaders stay where they are
    int _targetNeutralCount = kStartNeutralCount;  // what a top-up fills the free list up to

    // Registers the stickmen placed under the spawner, places the leaders (not in hint
    // mode), lays out the pickups and starts the top-up and the shrinking.
    void FirstUpdate() override;
    // Half a second from now, every lying pickup's range label is compared against the
    // player's weapon of that moment.
    void RefreshWeaponLabels();
    void WeaponTaken(CrowdLeader& leader, int type) override;

    void Fields(FieldVisitor& v) override;

private:
    void PlaceLeaders();
    void SpawnWeapons();
    // Adds one free stickman whatever the count, then fills the list up to the target.
    void TopUpNeutrals();
    Vec3 RandomGridPoint(float y);
    void SpawnNeutral();
    // Moves a leader to a spawn position not given to another one; false once none is left.
    bool PlaceOnFreePose(Ref<Object> leader);
    Routine NeutralRespawnRoutine();
    Routine ShrinkGridRoutine();
    Routine WeaponLabelRoutine();
};

}  // namespace ca
