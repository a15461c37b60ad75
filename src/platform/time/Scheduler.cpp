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
    laidOut_.reserve(1024);
    freeNodes_.reserve(1024);
    made_.reserve(64);
    if (!g_current) g_current = this;
}
Scheduler::~Scheduler() {
    Clear();
    if (g_current == this) g_current = nullptr;
}

Scheduler* Scheduler::Current() {
    return g_current;
}
void Scheduler::MakeCurrent() {
    g_current = this;
}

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
    const Waiter w{h, owner, kind, due, clock_.FrameCount()};
    if (walking_) {
        made_.push_back(w);
    } else {
        Link(last_, NewNode(w));
    }
}

uint32_t Scheduler::NewNode(const Waiter& w) {
    uint32_t n;
    if (!freeNodes_.empty()) {
        n = freeNodes_.back();
        freeNodes_.pop_back();
        nodes_[n].waiter = w;
    } else {
        n = static_cast<uint32_t>(nodes_.size());
        nodes_.push_back(Node{w, kNone});
        // Room to lay them all out again, made as the pool grows rather than frame by frame.
        if (laidOut_.capacity() < nodes_.capacity()) laidOut_.reserve(nodes_.capacity());
    }
    return n;
}

void Scheduler::Link(uint32_t after, uint32_t node) {
    scattered_ += node != after + 1 ? 1 : 0;
    uint32_t& from = after == kNone ? first_ : nodes_[after].next;
    nodes_[node].next = from;
    from = node;
    if (after == last_) last_ = node;
}

void Scheduler::ResumeDue() {
    if (walking_) return;  // a routine does not run the routine phase
    // Only a new frame moves the clock.
    const uint64_t frame = clock_.FrameCount();
    const double gameTime = clock_.GameTime(), realTime = clock_.RealTime();
    walking_ = true;
    uint32_t before = kNone;  // the last node the walk has left in the list
    for (uint32_t n = first_; n != kNone;) {
        Waiter& w = nodes_[n].waiter;
        // The time first: most of those waiting wait for seconds yet to pass.
        const double now = w.kind == WaitKind::kRealSeconds ? realTime : gameTime;
        if (!(now >= w.due) || w.frame >= frame) {
            // Whether its owner is still there is asked when the wait is over: an owner
            // that has gone never comes back (its epochs only move on), so the answer then
            // is the one every frame in between would have given, without a look at the
            // owner of every waiting routine at every frame.
            before = n;
            n = nodes_[n].next;
            continue;
        }
        Waiter due = w;      // not const: libc++'s handles resume only from a mutable one
        w.handle = nullptr;  // resumed: not the scheduler's to end any more
        if (OwnerAlive(due.owner)) {
            due.handle.resume();  // may wait again and start others, into made_
        } else {
            due.handle.destroy();
        }
        if (!walking_) return;  // the routine cleared the scheduler
        // Out of the list, and what it made in its place; the walk goes on after those.
        const uint32_t next = nodes_[n].next;
        (before == kNone ? first_ : nodes_[before].next) = next;
        if (last_ == n) last_ = before;
        freeNodes_.push_back(n);
        for (const Waiter& m : made_) {
            const uint32_t node = NewNode(m);
            Link(before, node);
            before = node;
        }
        made_.clear();
        n = next;
    }
    walking_ = false;
    // The walk goes from node to node, which is quick while the next one mostly lies next
    // in memory too; nodes reused for waits made elsewhere in the list break that up.
    if (scattered_ * 8 > nodes_.size() + 64) LayOutInOrder();
}

void Scheduler::LayOutInOrder() {
    laidOut_.clear();
    for (uint32_t n = first_; n != kNone; n = nodes_[n].next) {
        laidOut_.push_back(nodes_[n]);
        laidOut_.back().next = static_cast<uint32_t>(laidOut_.size());
    }
    if (!laidOut_.empty()) laidOut_.back().next = kNone;
    first_ = laidOut_.empty() ? kNone : 0;
    last_ = laidOut_.empty() ? kNone : static_cast<uint32_t>(laidOut_.size() - 1);
    nodes_.swap(laidOut_);
    freeNodes_.clear();
    scattered_ = 0;
}

size_t Scheduler::Waiting() const {
    size_t n = 0;
    for (uint32_t i = first_; i != kNone; i = nodes_[i].next)
        n += nodes_[i].waiter.handle && OwnerAlive(nodes_[i].waiter.owner) ? 1 : 0;
    return n;
}

void Scheduler::Clear() {
    // Destroying a frame runs its locals' destructors, which must not start routines.
    // Cleared from a routine that the walk resumed, the walk ends there: what that routine
    // made since is in made_.
    std::vector<co::coroutine_handle<>> all;
    for (uint32_t i = first_; i != kNone; i = nodes_[i].next)
        if (nodes_[i].waiter.handle) all.push_back(nodes_[i].waiter.handle);
    for (const Waiter& m : made_) all.push_back(m.handle);
    nodes_.clear();
    freeNodes_.clear();
    made_.clear();
    first_ = last_ = kNone;
    scattered_ = 0;
    walking_ = false;
    for (auto h : all) h.destroy();
}

}  // namespace ca
