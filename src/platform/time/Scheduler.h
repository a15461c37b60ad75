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

    void Suspend(co::coroutine_handle<> h, const RoutineOwner& owner, WaitKind kind, double amount);

private:
    struct Waiter {
        co::coroutine_handle<> handle;
        RoutineOwner owner;
        WaitKind kind;
        double due;      // game or real time from which it may resume, less a tolerance
        uint64_t frame;  // the frame it suspended in; it never resumes in that frame
    };
    // The waits are a list in the order they resume, linked through a pool of nodes: a
    // routine resumed waits again in its own place, behind what it started meanwhile, and
    // one that ends leaves the list, while those still waiting are not moved or copied.
    struct Node {
        Waiter waiter;
        uint32_t next;
    };
    static constexpr uint32_t kNone = ~uint32_t(0);
    static bool OwnerAlive(const RoutineOwner& owner);
    uint32_t NewNode(const Waiter& w);
    void Link(uint32_t after, uint32_t node);  // after kNone: at the front
    void LayOutInOrder();

    const Clock& clock_;
    std::vector<Node> nodes_;
    std::vector<Node> laidOut_;  // LayOutInOrder's scratch, which keeps its capacity
    std::vector<uint32_t> freeNodes_;
    uint32_t first_ = kNone, last_ = kNone;
    size_t scattered_ = 0;  // nodes linked after one that is not just before them in memory
    // While ResumeDue walks the list, the waits made by the routine it resumed (which
    // waits again, and what it started), to be linked in that routine's place.
    std::vector<Waiter> made_;
    bool walking_ = false;
};

}  // namespace ca
