#pragma once
// Timed step sequences written as coroutines.
//
//   Routine blink() { while (true) { show(); co_await Seconds{0.5f}; hide(); co_await NextFrame{}; } }
//   startRoutine(blink());
//
// A routine runs at once up to its first wait. The scene resumes it once per frame, after the
// updates, when its wait is over. It stops for good when its owner's object is deactivated or
// destroyed, or on request; a stopped routine never resumes. `co_await other()` runs another
// routine to its end as a step of this one.
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/Coroutine.h"

namespace engine {

// Resume on the next frame.
struct NextFrame {};
// Resume on the first frame at which this many seconds of game time have passed.
struct Seconds {
    float seconds;
};
// Resume on the first frame at which this many seconds of real time have passed.
struct RealSeconds {
    float seconds;
};
// Resume on the first frame (checked once per frame, starting with the next one) on which the
// predicate is true.
struct Until {
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    enum class eWait { None, NextFrame, GameTime, RealTime, Predicate, Child };

    struct promise_type {
        eWait wait = eWait::None;
        int64_t frame = 0;
        double until = 0;
        std::function<bool()> predicate;
        Handle child;
        Handle parent;
        bool done = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle) noexcept {}
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();

        coro::suspend_always await_transform(NextFrame);
        coro::suspend_always await_transform(Seconds i_Wait);
        coro::suspend_always await_transform(RealSeconds i_Wait);
        coro::suspend_always await_transform(Until i_Wait);
        struct ChildAwaiter {
            bool ready;
            bool await_ready() noexcept { return ready; }
            void await_suspend(Handle) noexcept {}
            void await_resume() noexcept {}
        };
        ChildAwaiter await_transform(Routine&& i_Child);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            m_Handle = std::exchange(o.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    // Hands the coroutine over (used by the scheduler).
    Handle release() { return std::exchange(m_Handle, {}); }
    bool valid() const { return static_cast<bool>(m_Handle); }

    // Destroys a coroutine chain from its root (children first).
    static void destroyChain(Handle i_Root);
    // Resumes the innermost waiting step if its wait is over. Returns true when the whole chain
    // has finished.
    static bool step(Handle i_Root);
    // Runs a fresh routine up to its first wait. Returns true when it finished at once.
    static bool runToFirstWait(Handle i_Root);

private:
    explicit Routine(Handle i_Handle) : m_Handle(i_Handle) {}
    void destroy() {
        if (m_Handle) destroyChain(std::exchange(m_Handle, {}));
    }
    Handle m_Handle;
};

// Identifies a started routine so that it can be stopped.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
