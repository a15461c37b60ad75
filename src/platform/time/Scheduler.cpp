#include "platform/time/Scheduler.h"

#include <limits>

#include "platform/scene/Object.h"

namespace ca {

namespace {
Scheduler* g_current = nullptr;
}

RoutineOwner MakeRoutineOwner(const Behaviour& b) {
    const Object& o = b.GetObject();
    return RoutineOwner{b.Handle(), o.ActiveEpoch(), b.RoutineEpoch(), o.RoutineStops()};
}

void SuspendRoutine(co::coroutine_handle<> h, const RoutineOwner& owner, WaitKind kind,
                    double amount) {
    if (g_current) {
        g_current->Suspend(h, owner, kind, amount);
    } else {
        h.destroy();
    }
}

Scheduler::Scheduler(const Clock& clock) : clock_(clock) {
    waiting_.reserve(1024);
    current_.reserve(1024);
    if (!g_current) g_current = this;
}
Scheduler::~Scheduler() {
    Clear();
    if (g_current == this) g_current = nullptr;
}

Scheduler* Scheduler::Current() { return g_current; }
void Scheduler::MakeCurrent() { g_current = this; }

bool Scheduler::OwnerAlive(const RoutineOwner& owner) {
    Object* o = ResolveObject(owner.behaviour.id);
    if (!o || !o->Active() || o->ActiveEpoch() != owner.objectEpoch) return false;
    if (o->RoutineStops() == owner.objectStops) return true;
    Behaviour* b = o->BehaviourAt(owner.behaviour.slot);
    return b && b->RoutineEpoch() == owner.routineEpoch;
}

void Scheduler::Suspend(co::coroutine_handle<> h, const RoutineOwner& owner, WaitKind kind,
                        double amount) {
    // A routine whose object was deactivated or stopped while it ran ends here.
    if (!OwnerAlive(owner)) {
        h.destroy();
        return;
    }
    // The time it waits for, less 1e-9 so that sums of steps that fall a rounding short of
    // it still count.
    double due = -std::numeric_limits<double>::infinity();  // a frame: any time will do
    if (kind == WaitKind::kGameSeconds) due = clock_.GameTime() + amount - 1e-9;
    if (kind == WaitKind::kRealSeconds) due = clock_.RealTime() + amount - 1e-9;
    waiting_.push_back(Waiter{h, owner, kind, due, clock_.FrameCount()});
}

void Scheduler::ResumeDue() {
    current_.swap(waiting_);
    waiting_.clear();
    // Only a new frame moves the clock.
    const uint64_t frame = clock_.FrameCount();
    const double gameTime = clock_.GameTime(), realTime = clock_.RealTime();
    // Resumed routines append to waiting_ only, so current_ holds still under `w`.
    for (Waiter& w : current_) {
        // The time first: most of those waiting wait for seconds yet to pass.
        const double now = w.kind == WaitKind::kRealSeconds ? realTime : gameTime;
        if (!(now >= w.due) || w.frame >= frame) {
            // Whether its owner is still there is asked when the wait is over: an owner
            // that has gone never comes back (its epochs only move on), so the answer then
            // is the one every frame in between would have given, without a look at the
            // owner of every waiting routine at every frame.
            waiting_.push_back(w);
        } else if (OwnerAlive(w.owner)) {
            w.handle.resume();  // may suspend again, which appends to waiting_
        } else {
            w.handle.destroy();
        }
    }
    current_.clear();
}

size_t Scheduler::Waiting() const {
    size_t n = 0;
    for (const Waiter& w : waiting_) n += OwnerAlive(w.owner) ? 1 : 0;
    return n;
}

void Scheduler::Clear() {
    // Destroying a frame runs its locals' destructors, which must not start routines.
    std::vector<Waiter> all;
    all.swap(waiting_);
    for (auto& w : all) w.handle.destroy();
}

}  // namespace ca
