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
    nodes_.reserve(2048);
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

uint32_t Scheduler::NewNode(const Waiter& w) {
    uint32_t i = free_;
    if (i != kNone) {
        free_ = nodes_[i].next;
        nodes_[i].waiter = w;
    } else {
        i = static_cast<uint32_t>(nodes_.size());
        nodes_.push_back(Node{w, kNone});
    }
    return i;
}

void Scheduler::FreeNode(uint32_t i) {
    nodes_[i].next = free_;
    free_ = i;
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
    const uint32_t i = NewNode(Waiter{h, owner, kind, due, clock_.FrameCount()});
    if (resuming_) {
        // In the place of the routine being resumed, after what it suspended before.
        nodes_[i].next = nodes_[insertAfter_].next;
        nodes_[insertAfter_].next = i;
        if (tail_ == insertAfter_) tail_ = i;
        insertAfter_ = i;
        return;
    }
    nodes_[i].next = kNone;
    if (tail_ == kNone) {
        head_ = i;
    } else {
        nodes_[tail_].next = i;
    }
    tail_ = i;
}

void Scheduler::ResumeDue() {
    // Only a new frame moves the clock.
    const uint64_t frame = clock_.FrameCount();
    const double gameTime = clock_.GameTime(), realTime = clock_.RealTime();
    uint32_t prev = kNone;  // the last node left in the list before `i`
    for (uint32_t i = head_; i != kNone;) {
        const Waiter& w = nodes_[i].waiter;
        // The time first: most of those waiting wait for seconds yet to pass.
        const double now = w.kind == WaitKind::kRealSeconds ? realTime : gameTime;
        if (!(now >= w.due) || w.frame >= frame) {
            // Whether its owner is still there is asked when the wait is over: an owner
            // that has gone never comes back (its epochs only move on), so the answer then
            // is the one every frame in between would have given, without a look at the
            // owner of every waiting routine at every frame.
            prev = i;
            i = nodes_[i].next;
            continue;
        }
        // The routines suspended meanwhile go right after this node, which then leaves the
        // list; the walk goes on with the node that followed it, and the new ones wait for
        // the next frame (they could not resume in this one).
        const uint32_t following = nodes_[i].next;
        const co::coroutine_handle<> handle = w.handle;
        insertAfter_ = i;
        resuming_ = true;
        if (OwnerAlive(w.owner)) {
            handle.resume();  // may suspend again, and may start other routines
        } else {
            handle.destroy();
        }
        resuming_ = false;
        // Take the node out: those it suspended, if any, follow `prev` in its place.
        const uint32_t after = nodes_[i].next;
        if (prev == kNone) {
            head_ = after;
        } else {
            nodes_[prev].next = after;
        }
        if (tail_ == i) tail_ = prev;
        if (insertAfter_ != i) prev = insertAfter_;
        FreeNode(i);
        i = following;
    }
}

size_t Scheduler::Waiting() const {
    size_t n = 0;
    for (uint32_t i = head_; i != kNone; i = nodes_[i].next)
        n += OwnerAlive(nodes_[i].waiter.owner) ? 1 : 0;
    return n;
}

void Scheduler::Clear() {
    // Destroying a frame runs its locals' destructors, which must not start routines.
    uint32_t i = head_;
    head_ = tail_ = kNone;
    std::vector<co::coroutine_handle<>> all;
    for (; i != kNone; i = nodes_[i].next) all.push_back(nodes_[i].waiter.handle);
    nodes_.clear();
    free_ = kNone;
    for (auto h : all) h.destroy();
}

}  // namespace ca
