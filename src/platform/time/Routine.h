#pragma once
// Timed routines: a member function of a behaviour that returns Routine and co_awaits
// NextFrame(), Seconds(game) or RealSeconds(real). Calling it runs it at once up to its
// first wait. It belongs to its behaviour and ends, without resuming, when the object is
// destroyed or deactivated or when StopAllRoutines() is called on the behaviour.
// Arguments are taken by value: pass handles, never references.
//
//   Routine Blink() {
//       while (true) { co_await RealSeconds(0.25); Toggle(); }
//   }
#include <cstdlib>
#include <type_traits>

#include "platform/memory/BlockPool.h"
#include "platform/scene/Behaviour.h"
#include "platform/time/Coroutine.h"

namespace ca {

// Who a routine belongs to, and the epochs that end it once they move on.
struct RoutineOwner {
    RefBase behaviour;
    uint32_t objectEpoch = 0;   // the object's deactivation count at the start
    uint32_t routineEpoch = 0;  // the behaviour's stop-all count at the start
    uint32_t objectStops = 0;   // the object's count of stop-alls by any behaviour on it
};
RoutineOwner MakeRoutineOwner(const Behaviour& b);

class Routine {
public:
    struct promise_type {
        RoutineOwner owner;
        template <class B, class... Args>
            requires std::is_base_of_v<Behaviour, std::remove_cvref_t<B>>
        explicit promise_type(B& self, Args&...) : owner(MakeRoutineOwner(self)) {}

        // Frames come from the block pool: starting a routine allocates nothing once warm.
        static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) {
            BlockPool::Release(frame, size);
        }

        Routine get_return_object() noexcept { return {}; }
        co::suspend_never initial_suspend() noexcept { return {}; }
        co::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::abort(); }
    };
};

enum class WaitKind : uint8_t { kFrame, kGameSeconds, kRealSeconds };

// Hands a suspended routine to the scheduler (defined in Scheduler.cpp).
void SuspendRoutine(co::coroutine_handle<> h, const RoutineOwner& owner, WaitKind kind,
                    double amount);

struct Wait {
    WaitKind kind;
    double amount;
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<Routine::promise_type> h) const {
        SuspendRoutine(h, h.promise().owner, kind, amount);
    }
    void await_resume() const noexcept {}
};

inline Wait NextFrame() { return {WaitKind::kFrame, 0}; }
inline Wait Seconds(double gameSeconds) { return {WaitKind::kGameSeconds, gameSeconds}; }
inline Wait RealSeconds(double realSeconds) { return {WaitKind::kRealSeconds, realSeconds}; }

}  // namespace ca
