/*
 * Records what a coroutine waits for and resumes it once that wait is over. Each co_await stores
 * its kind, the current frame and a deadline or predicate in the promise; step later tests these
 * on the innermost routine of a parent-child chain. When a child finishes, step destroys it and
 * carries on with its parent in the same call. The chain's root is left for the caller to destroy.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// Rethrows to learn the type and then swallows it. The coroutine goes on to its final suspend and
// sets done, so a parent awaiting a failed child continues as if it had ended normally.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::error("routine stopped by an unknown exception");
    }
}

coro::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = eWait::NextFrame;
    frame = Time::frameCount();
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(Seconds i_Wait) {
    wait = eWait::GameTime;
    frame = Time::frameCount();
    until = Time::time() + i_Wait.seconds;
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(RealSeconds i_Wait) {
    wait = eWait::RealTime;
    frame = Time::frameCount();
    until = Time::unscaledTime() + i_Wait.seconds;
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(Until i_Wait) {
    wait = eWait::Predicate;
    frame = Time::frameCount();
    predicate = std::move(i_Wait.predicate);
    return {};
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& i_Child) {
    // From here this function owns the coroutine; the emptied i_Child no longer destroys it. An
    // empty routine counts as finished.
    Handle h = i_Child.release();
    if (!h) return {true};
    // The child starts at once, within the parent's step. If it ends without waiting, the parent
    // does not suspend at all.
    if (runToFirstWait(h)) {
        h.destroy();
        return {true};
    }
    child = h;
    h.promise().parent = Handle::from_promise(*this);
    wait = eWait::Child;
    return {false};
}

void Routine::destroyChain(Handle i_Root) {
    if (!i_Root) return;
    // Children go first, so a child's locals are destroyed while the parent's, which they may
    // refer to, still exist.
    Handle child = i_Root.promise().child;
    i_Root.promise().child = {};
    destroyChain(child);
    i_Root.destroy();
}

bool Routine::runToFirstWait(Handle i_Root) {
    // initial_suspend holds a new coroutine before its first statement, so this resume starts the
    // body. A finished one stays at its final suspend, its promise still readable, until
    // destroyed.
    i_Root.resume();
    return i_Root.promise().done;
}

namespace {
bool waitOver(Routine::promise_type& p) {
    using W = Routine::eWait;
    // A wait never ends on the frame it was begun in.
    if (p.wait != W::None && p.wait != W::Child && Time::frameCount() <= p.frame) return false;
    switch (p.wait) {
        case W::None:
        case W::NextFrame: return true;
        // The 1e-5 s tolerance absorbs rounding in summed frame times: with until at 10.0, a clock
        // at 9.999995 already ends the wait.
        case W::GameTime: return Time::time() + 1e-5 >= p.until;
        case W::RealTime: return Time::unscaledTime() + 1e-5 >= p.until;
        case W::Predicate: return !p.predicate || p.predicate();
        case W::Child: return false;
    }
    return true;
}
}  // namespace

bool Routine::step(Handle i_Root) {
    Handle h = i_Root;
    while (h.promise().child) h = h.promise().child;
    if (!waitOver(h.promise())) return false;
    while (true) {
        auto& p = h.promise();
        // Cleared before resuming, because the body may store its next wait in the same fields.
        p.wait = eWait::None;
        p.predicate = nullptr;
        h.resume();
        if (!p.done) return false;
        if (h == i_Root) return true;
        Handle parent = p.parent;
        // The link is cut before the child is destroyed, so a later walk or destroyChain cannot
        // follow it to freed memory.
        parent.promise().child = {};
        h.destroy();
        h = parent;
    }
}

}  // namespace engine
