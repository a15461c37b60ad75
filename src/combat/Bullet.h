#pragma once
// One shot: a pooled scene object that homes in on what it was fired at and goes back to
// its pool after one game second, when it hits an enemy stickman or when its destination
// is gone. Its team number alone decides whom it can harm.
#include <cstdint>
#include <string>

#include "platform/scene/Behaviour.h"

namespace ca {

class BulletPool;

class Bullet : public BehaviourOf<Bullet> {
public:
    static constexpr const char* kClass = "Bullet";
    static constexpr float kSpeed = 15;     // world units per game second
    static constexpr double kLifetime = 1;  // game seconds of one flight

    Ref<Object> Destination;  // what the bullet flies to
    std::string ComandTag;    // team tag of the weapon that fired it, as dumps show it
    // Set at every shot from the weapon: the team's number, which hits compare (-1 for a
    // bullet of no team, which harms everyone), and the behaviour that owns the weapon (a
    // crowd's leader), which tests false once it is gone.
    int team = -1;
    Ref<Behaviour> shooter;
    Ref<BulletPool> bulletPool;
    int poolIndex = -1;  // its place in the pool's list, so that a return finds it at once

    // Starts this flight's lifetime: one game second from now the bullet goes back to the
    // pool. Like a timed routine, it ends with the flight: a bullet that was deactivated in
    // between (returned early) is not returned by it again, and a bullet that is inactive
    // now gets none.
    void StartLifetime();
    bool HasLifetime() const;
    // Ends the flight if its lifetime is over at `gameTime`: the bullet goes back.
    void EndLifetimeIfDue(double gameTime);
    // The pool that made this bullet sees to its lifetimes, in place of its frame hook.
    void LeaveLifetimesToPool() { _poolEndsLifetimes = true; }

    void PhysicsStep() override;
    void Frame() override;
    void Fields(FieldVisitor& v) override;

private:
    void ReturnToPool();

    // The lifetime is a deadline rather than a coroutine so that a shot costs no heap
    // allocation; it belongs to the activation it was started in.
    double _lifetimeEnd = 0;
    uint32_t _lifetimeActivation = 0;
    bool _lifetimeRunning = false;
    bool _poolEndsLifetimes = false;
};

}  // namespace ca
