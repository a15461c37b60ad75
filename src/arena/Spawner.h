#pragma once
// Populates the arena and keeps it populated: puts the leaders on distinct spawn positions,
// lays out the weapon pickups, tops the free stickmen up every half second and shrinks the
// square they appear in every ten seconds. It also keeps the game's only registry: the free
// stickmen, the living bot leaders and the weapon pickups lying about.
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/time/Routine.h"

namespace ca {

class PlayerController;

class Spawner : public BehaviourOf<Spawner> {
public:
    static constexpr const char* kClass = "Spawner";
    static constexpr double kTopUpInterval = 0.5;  // game seconds between two top-ups
    static constexpr double kShrinkInterval = 10;  // game seconds between two shrinks
    static constexpr double kLabelDelay = 0.5;     // game seconds before labels are redone
    static constexpr float kSmallestGrid = 3;      // the grid stops shrinking at this size
    static constexpr int kStartNeutralCount = 20;  // free stickmen to fill up to at first
    static constexpr float kPickupHeight = 0.2f;   // pickups float this far above the floor

    std::vector<Ref<Object>> NeutralCharacters;  // free stickmen that still exist
    std::vector<Ref<Object>> Bots;               // living bot leaders, in scene order
    std::vector<Ref<Object>> Weapons;            // lying pickups made here
    Ref<Object> _neutralTemplate;                // the free stickman
    // Half the width and depth of the square round the world origin where new stickmen
    // and the scattered pickups appear.
    float GridX = 12;
    float GridZ = 12;
    Ref<Object> _player;                           // the player's leader
    Ref<PlayerController> _playerController;       // its behaviour, found at set-up
    std::vector<Ref<Object>> _posesToSpawn;        // where leaders may start
    std::vector<Ref<Object>> _weapons;             // the five pickup templates, by type
    std::vector<Ref<Object>> _usedPoses;           // spawn positions given to a leader
    bool IsTutorial = false;                       // hint mode: leaders stay where they are
    int _targetNeutralCount = kStartNeutralCount;  // what a top-up fills the free list up to

    // Registers the stickmen placed under the spawner, places the leaders (not in hint
    // mode), lays out the pickups and starts the top-up and the shrinking.
    void FirstUpdate() override;
    // Half a second from now, every lying pickup's range label is compared against the
    // player's weapon of that moment.
    void RefreshWeaponLabels();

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
