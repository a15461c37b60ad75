#pragma once
// What happens to crowds, told to whoever wants to hear it: the match flow, the tutorial,
// sound. Leaders announce through the scene's roster (Roster::Announce); a listener is a
// behaviour that also derives from CrowdListener and subscribes with a handle to itself
// (Roster::Subscribe), so a listener whose object is gone is passed by and never called.
//
// Every hook is a no-op by default: a listener overrides only what it cares about. Hooks
// run at once, in the middle of the leader's own handling, in the order the listeners
// subscribed; the leader passed in is valid for the call only (keep `leader.Self...`
// handles, never the reference).
#include "platform/scene/Ref.h"

namespace ca {

class CrowdLeader;
class Object;

class CrowdListener {
public:
    virtual ~CrowdListener() = default;

    // `leader` (or a member of its crowd) has touched a free stickman; a recruit may follow
    // one frame later. Told for every contact, also once the crowd is full.
    virtual void StickmanTouched(CrowdLeader& /*leader*/, Ref<Object> /*stickman*/) {}
    // `recruit` is joining `leader`'s crowd: it was still free one frame after the contact.
    // Told before it is armed, counted and placed.
    virtual void Recruited(CrowdLeader& /*leader*/, Ref<Object> /*recruit*/) {}
    // `leader` is arming itself and its crowd from a pickup of weapon type `type`; told
    // before the crowd's old weapons go.
    virtual void WeaponTaken(CrowdLeader& /*leader*/, int /*type*/) {}
    // A bullet of `shooter`'s team has taken a member of `leader`'s crowd; `shooter` tests
    // false when its leader is gone.
    virtual void MemberHit(CrowdLeader& /*leader*/, Ref<CrowdLeader> /*shooter*/) {}
    // A bullet (from `shooter`) or a blast (no shooter) has hit `leader` itself.
    virtual void LeaderHit(CrowdLeader& /*leader*/, Ref<CrowdLeader> /*shooter*/) {}
    // `leader` has died. `killer` is the leader whose bullet took its last member, or none
    // (a blast, or a shooter that is gone). A dead bot has already left the roster's bots.
    virtual void LeaderDied(CrowdLeader& /*leader*/, Ref<CrowdLeader> /*killer*/) {}
};

}  // namespace ca
