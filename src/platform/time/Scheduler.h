#pragma once
// Keeps suspended timed routines and resumes them in the routine phase of the frame.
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
        double due;         // game or real time from which it may resume, less a tolerance
        uint64_t frame;     // the frame it suspended in; it never resumes in that frame
    };
    // The waiting routines are a list linked through their places in nodes_, in the order
    // they resume in. A routine that suspends while another is resumed takes that one's
    // place in the list, and one that suspends at any other time joins its end: a pass
    // then leaves the routines still waiting where they are, rather than copying them all.
    static constexpr uint32_t kNone = ~uint32_t(0);
    struct Node {
        Waiter waiter;
        uint32_t next;  // the next in the list, or the next free node
    };
    static bool OwnerAlive(const RoutineOwner& owner);
    uint32_t NewNode(const Waiter& w);
    void FreeNode(uint32_t i);

    const Clock& clock_;
    std::vector<Node> nodes_;
    uint32_t head_ = kNone, tail_ = kNone, free_ = kNone;
    // While a pass resumes a routine: the node that the routines it suspends go after.
    uint32_t insertAfter_ = kNone;
    bool resuming_ = false;
};

}  // namespace ca
