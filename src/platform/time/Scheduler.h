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
    static bool OwnerAlive(const RoutineOwner& owner);

    const Clock& clock_;
    std::vector<Waiter> waiting_;
    std::vector<Waiter> current_;
};

}  // namespace ca
