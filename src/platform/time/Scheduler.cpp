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
    nodes_.reserve(1024);
    free_.reserve(1024);
    arrivals_.reserve(64);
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
    double due = -std::numeric_limits<double>::infinity();
    if (kind == WaitKind::kGameSeconds) due = clock_.GameTime() + amount - 1e-9;
    if (kind == WaitKind::kRealSeconds) due = clock_.RealTime() + amount - 1e-9;
    const Waiter w{h, owner, kind, due, clock_.FrameCount()};
    if (resuming_) {
        arrivals_.push_back(w);
    } else {
        Link(w, tail_, kNone);
    }
}

uint32_t Scheduler::Link(const Waiter& w, uint32_t after, uint32_t before) {
    uint32_t i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
        nodes_[i] = Node{w, before};
    } else {
        i = static_cast<uint32_t>(nodes_.size());
        nodes_.push_back(Node{w, before});
    }
    if (after == kNone) {
        head_ = i;
    } else {
        nodes_[after].next = i;
    }
    if (before == kNone) tail_ = i;
    return i;
}

void Scheduler::ResumeDue() {
    // The list keeps its order from frame to frame: a routine resumed here waits again at
    // the place it had, with whatever it started just before it, and routines that suspend
    // outside this pass join the end. It is linked, so that nothing that stays moves.
    // Only a new frame moves the clock.
    const uint64_t frame = clock_.FrameCount();
    // The clock each kind of wait is measured against (a next frame's due time is below any).
    const double clocks[2] = {clock_.GameTime(), clock_.RealTime()};
    resuming_ = true;
    uint32_t previous = kNone;  // the last routine before the one looked at, if any
    for (uint32_t i = head_; i != kNone;) {
        const Node& n = nodes_[i];
        const uint32_t next = n.next;
        const double now = clocks[n.waiter.kind == WaitKind::kRealSeconds ? 1 : 0];
        if (!((n.waiter.frame < frame) & (now >= n.waiter.due))) {
            previous = i;
            i = next;
            continue;
        }
        // Whether its owner is still there is asked when the wait is over: an owner that
        // has gone never comes back (its epochs only move on), so the answer then is the
        // one every frame in between would have given.
        co::coroutine_handle<> h = n.waiter.handle;  // libc++ 13 resumes only non-const handles
        const bool alive = OwnerAlive(n.waiter.owner);
        // Out of the list before it runs (`n` is not used past here).
        if (previous == kNone) {
            head_ = next;
        } else {
            nodes_[previous].next = next;
        }
        if (next == kNone) tail_ = previous;
        free_.push_back(i);
        if (alive) {
            h.resume();  // may suspend again, or start routines that do: arrivals
        } else {
            h.destroy();
        }
        for (const Waiter& w : arrivals_) previous = Link(w, previous, next);
        arrivals_.clear();
        i = next;
    }
    resuming_ = false;
}

size_t Scheduler::Waiting() const {
    size_t n = 0;
    for (uint32_t i = head_; i != kNone; i = nodes_[i].next)
        n += OwnerAlive(nodes_[i].waiter.owner) ? 1 : 0;
    return n;
}

void Scheduler::Clear() {
    // Destroying a frame runs its locals' destructors, which must not start routines.
    std::vector<Node> all;
    all.swap(nodes_);
    const uint32_t head = head_;
    head_ = tail_ = kNone;
    free_.clear();
    for (uint32_t i = head; i != kNone; i = all[i].next) all[i].waiter.handle.destroy();
}

}  // namespace ca
