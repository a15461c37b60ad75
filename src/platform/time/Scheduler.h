#pragma once
// Keeps suspended timed routines and resumes them in the routine phase of the frame.
#include <cstdint>
#include <vector>

#include "platform/time/Clock.h"
#include "platform/time/Routine.h"

namespace ca {

class Scheduler {
public:
    explicit Scheduler(const Clock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    static Scheduler* Current();
    void MakeCurrent();

    // Resumes every routine whose wait is over, or ends it when its owner is gone.
    void ResumeDue();
    // Ends every routine without resuming it (scene load, shutdown).
    void Clear();
    // Routines still waiting to resume. One whose owner has gone no longer counts, though
    // its frame is freed only once its wait is over.
    size_t Waiting() const;

    void Suspend(co::coroutine_handle<> h, const RoutineOwner& owner, WaitKind kind,
                 double amount);

private:
    struct Waiter {
        co::coroutine_handle<> handle;
        RoutineOwner owner;
        WaitKind kind;
        // The game or real time from which it may resume, less a tolerance; minus infinity
        // for the next frame.
        double due;
        uint64_t frame;     // the frame it suspended in; it never resumes in that frame
    };
    static bool OwnerAlive(const RoutineOwner& owner);
    // Puts `w` in a node between `after` and `before` (kNone: the list's ends).
    uint32_t Link(const Waiter& w, uint32_t after, uint32_t before);

    static constexpr uint32_t kNone = ~uint32_t(0);
    struct Node {
        Waiter waiter;
        uint32_t next;  // the next one in resume order, or kNone
    };

    const Clock& clock_;
    // The waiting routines in resume order, linked through their nodes from head_ to tail_.
    std::vector<Node> nodes_;
    std::vector<uint32_t> free_;  // nodes out of the list
    uint32_t head_ = kNone, tail_ = kNone;
    // Routines that suspend while the pass resumes another, which take its place.
    std::vector<Waiter> arrivals_;
    bool resuming_ = false;
};

}  // namespace ca
