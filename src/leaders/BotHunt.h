#pragma once
// A campaign level's bots do not wander while a weak crowd waits to be taken: a bot with
// no free stickman within `reach` walks instead towards the weakest other leader (the
// smallest crowd, the nearer one on a tie), the player's leader included, when its own
// crowd is at least `margin` members larger, and once the level's truce is over. One per level
// scene, after the bots in the scene's order, so that it has the last word on where they
// walk in a physics step; the arena has none.
#include "platform/scene/Behaviour.h"

namespace ca {

class CrowdLeader;
class Roster;

class BotHunt : public BehaviourOf<BotHunt> {
public:
    static constexpr const char* kClass = "BotHunt";
    float reach = 6;  // free stickmen nearer than this keep a bot on them
    int margin = 5;   // a bot hunts only crowds at least this much smaller than its own

    void FirstUpdate() override;
    void PhysicsStep() override;
    // The leader a bot at `from` hunts among the living leaders other than itself; none
    // when a free stickman is within reach or no one else lives.
    Ref<CrowdLeader> Quarry(const CrowdLeader& bot) const;

    void Fields(FieldVisitor& v) override {
        v.Field("reach", reach);
        v.Field("margin", margin);
    }

private:
    Ref<Roster> _roster;
    Ref<CrowdLeader> _player;
};

}  // namespace ca
