#pragma once
// Plays the player's side of a match with no one at the controls, for soaks, benchmarks
// and screenshots: before every frame it points the joystick at the nearest free stickman
// and bends that heading away from any wall the leader comes close to, and away from bot
// leaders whose crowds are no smaller than its own once they come near their range (it
// leaves the stickmen in their reach alone), so that a match lasts long enough to be worth
// watching. It reads the game state only and
// draws no random numbers, so a seed still gives one match. On a campaign level it also taps
// through the level card and, from the results, goes on to the next level or plays again.
#include <vector>

#include "platform/Engine.h"

namespace ca {

class Collider;

class Autopilot {
public:
    static constexpr float kWallMargin = 3.0f;    // walls nearer than this push the heading away
    static constexpr float kWallPush = 2.5f;      // weight of that push at the wall itself
    static constexpr float kThreatMargin = 5.0f;  // kept beyond a stronger bot's range
    static constexpr float kThreatPush = 4.0f;    // weight of that push at the bot itself

    // Sets the joystick's axes for the coming frame (leaves them alone with no player).
    void Steer(Engine& engine);
    // The heading, in the xz plane, for a leader at `from` going for `goal` (none: the
    // middle of the arena) between walls given as boxes `lo`..`hi`.
    struct Box {
        Vec3 lo, hi;
    };
    // A bot to keep away from: where it is, and how near is too near.
    struct Threat {
        Vec3 at;
        float reach;
    };
    static Vec2 Heading(Vec3 from, const Vec3* goal, const std::vector<Box>& walls,
                        const std::vector<Threat>& threats = {});

private:
    void FindWalls(Scene& scene);

    const Scene* scene_ = nullptr;
    std::vector<Ref<Collider>> walls_;
    std::vector<Box> boxes_;
    std::vector<Threat> threats_;
};

}  // namespace ca
