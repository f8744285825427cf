/*
 * Builds tweens out of steps that hold tweeners, and plays them with the time handed to advance().
 * TweenHandle reaches its TweenState through a weak reference, and its setters do nothing once the
 * tween is dead or gone. advance() spends time on the delay, then on steps and loops, while
 * applyStep() writes the values. User callbacks may kill or complete the very tween that runs
 * them, so advance() looks at dead and completeRequested again after firing them.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Float frame times summed in double drift by far less than this; it keeps a step that is
// "exactly" used up from lingering one more frame.
constexpr double k_TimeEpsilon = 1e-5;
// The answer of wakeUpIn() for a dead tween and for an endless one without callbacks.
constexpr double k_NeverWakesTween = 1e30;
// Taking a step's length from infinity leaves infinity, so advance() runs through everything that
// remains.
constexpr double k_Forever = std::numeric_limits<double>::infinity();

// Keeps a tween from being freed while it may be running user callbacks.
struct BusyScope {
    // A count rather than a flag, because scopes nest: advance() may reach kill(), which opens its
    // own.
    explicit BusyScope(detail::TweenState& i_State) : state(i_State) { ++state.busy; }
    ~BusyScope() { --state.busy; }
    detail::TweenState& state;
};

void fire(const std::function<void()>& i_Callback) {
    if (i_Callback) i_Callback();
}
}  // namespace

namespace detail {
float sanitizeSeconds(float i_Seconds, const char* i_What) {
    // NaN, infinities and negative times all become 0, so the sums and comparisons in advance()
    // stay meaningful.
    if (std::isfinite(i_Seconds) && i_Seconds >= 0) return i_Seconds;
    Log::warn(std::string(i_What) + " " + std::to_string(i_Seconds) + " is not a time; using 0");
    return 0;
}
}  // namespace detail

// ------------------------------------------------------------------------------------- Tweener

Tweener::Tweener(const Tweener& o)
    : m_Property(o.m_Property ? o.m_Property->clone() : nullptr),
      m_Duration(o.m_Duration),
      m_Delay(o.m_Delay),
      m_Ease(o.m_Ease),
      m_Relative(o.m_Relative),
      m_HasGuard(o.m_HasGuard),
      m_Guard(o.m_Guard),
      m_Scene(o.m_Scene) {}

// Copies first, then moves the copy in. The copy constructor clones the property and leaves
// m_Started and m_Settled out, so a copy does not take over playing progress.
Tweener& Tweener::operator=(const Tweener& o) {
    if (this != &o) *this = Tweener(o);
    return *this;
}

Tweener::~Tweener() = default;

Tweener Tweener::move(Transform& i_Transform, Vec3 i_To, float i_Duration) {
    // The lambdas hold a raw pointer that is good only while the transform lives. The game object
    // goes along with it, and applyStep() tests a tweener's guard before it touches the property.
    Transform* t = &i_Transform;
    return make<Vec3>([t] { return t->position(); }, [t](Vec3 v) { t->setPosition(v); }, i_To, i_Duration, &t->gameObject(),
                      &t->gameObject().scene());
}

Tweener Tweener::localMove(Transform& i_Transform, Vec3 i_To, float i_Duration) {
    Transform* t = &i_Transform;
    return make<Vec3>([t] { return t->localPosition(); }, [t](Vec3 v) { t->setLocalPosition(v); }, i_To, i_Duration,
                      &t->gameObject(), &t->gameObject().scene());
}

Tweener Tweener::scale(Transform& i_Transform, Vec3 i_To, float i_Duration) {
    Transform* t = &i_Transform;
    return make<Vec3>([t] { return t->localScale(); }, [t](Vec3 v) { t->setLocalScale(v); }, i_To, i_Duration, &t->gameObject(),
                      &t->gameObject().scene());
}

Tweener Tweener::scale(Transform& i_Transform, float i_To, float i_Duration) {
    return scale(i_Transform, Vec3{i_To, i_To, i_To}, i_Duration);
}

Tweener Tweener::rotate(Transform& i_Transform, float i_Degrees, float i_Duration) {
    Transform* t = &i_Transform;
    return make<float>([t] { return t->localRotation(); }, [t](float v) { t->setLocalRotation(v); }, i_Degrees, i_Duration,
                       &t->gameObject(), &t->gameObject().scene());
}

Tweener Tweener::value(float i_From, float i_To, float i_Duration, std::function<void(float)> i_Set) {
    // The start is the fixed i_From rather than a value read from an object. With no guard given,
    // whatever i_Set refers to must outlive the tween unless setGuard() ties them together.
    return make<float>([i_From] { return i_From; }, std::move(i_Set), i_To, i_Duration, nullptr, nullptr);
}

Tweener& Tweener::setEase(Ease i_Ease) {
    m_Ease = i_Ease;
    return *this;
}

Tweener& Tweener::setDelay(float i_Seconds) {
    m_Delay = detail::sanitizeSeconds(i_Seconds, "tweener delay");
    return *this;
}

Tweener& Tweener::setRelative(bool i_Relative) {
    m_Relative = i_Relative;
    return *this;
}

Tweener& Tweener::setGuard(Object* i_Object) {
    m_Guard = Ref<Object>(i_Object);
    // Tells "no guard" from "guard destroyed", which would both read as a null reference. Passing
    // nullptr removes the guard.
    m_HasGuard = i_Object != nullptr;
    return *this;
}

// --------------------------------------------------------------------------------- TweenHandle

detail::TweenState* TweenHandle::lock() const {
    // The manager holds the owning pointer, so the raw pointer stays valid for this call.
    auto s = m_State.lock();
    // A dead tween counts as gone even while its memory is still held.
    return (s && !s->dead) ? s.get() : nullptr;
}

bool TweenHandle::isActive() const { return lock() != nullptr; }

bool TweenHandle::isPlaying() const {
    auto* s = lock();
    return s && !s->paused;
}

TweenHandle& TweenHandle::setDelay(float i_Seconds) {
    if (auto* s = lock(); s && s->canBuild("setDelay")) s->delay = detail::sanitizeSeconds(i_Seconds, "tween delay");
    return *this;
}

TweenHandle& TweenHandle::setEase(Ease i_Ease) {
    // Used only by tweeners without an ease of their own, and read on every step, so a change
    // during play shows at once.
    if (auto* s = lock()) s->ease = i_Ease;
    return *this;
}

TweenHandle& TweenHandle::setLoops(int i_Count, eLoopType i_Type) {
    if (auto* s = lock()) {
        // -1 means endless; 0 and anything below -1 become 1.
        if (i_Count == 0 || i_Count < -1) {
            Log::warn("tween loop count " + std::to_string(i_Count) + " is not valid; playing once");
            i_Count = 1;
        }
        s->loops = i_Count;
        s->loopType = i_Type;
    }
    return *this;
}

TweenHandle& TweenHandle::setRelative(bool i_Relative) {
    // Reaches only the tweeners added so far; later ones keep their own setting.
    if (auto* s = lock(); s && s->canBuild("setRelative"))
        for (auto& step : s->steps)
            for (auto& w : step.tweeners) w.setRelative(i_Relative);
    return *this;
}

TweenHandle& TweenHandle::setId(TweenId i_Id) {
    if (auto* s = lock()) s->id = std::move(i_Id);
    return *this;
}

TweenHandle& TweenHandle::setTarget(Object* i_Target) {
    if (auto* s = lock()) {
        s->target = Ref<Object>(i_Target);
        s->hasTarget = i_Target != nullptr;
    }
    return *this;
}

TweenHandle& TweenHandle::setTarget(Transform& i_Transform) { return setTarget(&i_Transform.gameObject()); }

TweenHandle& TweenHandle::setUnscaled(bool i_Unscaled) {
    if (auto* s = lock()) s->unscaled = i_Unscaled;
    return *this;
}

TweenHandle& TweenHandle::onStart(std::function<void()> i_Callback) {
    if (auto* s = lock()) s->onStart = std::move(i_Callback);
    return *this;
}
TweenHandle& TweenHandle::onUpdate(std::function<void()> i_Callback) {
    if (auto* s = lock()) s->onUpdate = std::move(i_Callback);
    return *this;
}
TweenHandle& TweenHandle::onStepComplete(std::function<void()> i_Callback) {
    if (auto* s = lock()) s->onStepComplete = std::move(i_Callback);
    return *this;
}
TweenHandle& TweenHandle::onComplete(std::function<void()> i_Callback) {
    if (auto* s = lock()) s->onComplete = std::move(i_Callback);
    return *this;
}
TweenHandle& TweenHandle::onKill(std::function<void()> i_Callback) {
    if (auto* s = lock()) s->onKill = std::move(i_Callback);
    return *this;
}

TweenHandle& TweenHandle::append(Tweener i_Tweener) {
    if (auto* s = lock(); s && s->canBuild("append") && i_Tweener.valid()) {
        // A step of its own, so it begins when the previous one ends; join() adds to the last step
        // instead and runs beside it.
        detail::TweenState::Step step;
        step.tweeners.push_back(std::move(i_Tweener));
        s->addStep(std::move(step));
    }
    return *this;
}

TweenHandle& TweenHandle::join(Tweener i_Tweener) {
    if (auto* s = lock(); s && s->canBuild("join") && i_Tweener.valid()) s->join(std::move(i_Tweener));
    return *this;
}

TweenHandle& TweenHandle::appendInterval(float i_Seconds) {
    if (auto* s = lock(); s && s->canBuild("appendInterval")) {
        // A step without tweeners only uses up time.
        detail::TweenState::Step step;
        step.duration = detail::sanitizeSeconds(i_Seconds, "tween interval");
        s->addStep(std::move(step));
    }
    return *this;
}

TweenHandle& TweenHandle::appendCallback(std::function<void()> i_Callback) {
    if (auto* s = lock(); s && s->canBuild("appendCallback")) {
        // Its duration is left alone, and the callback fires when the step is entered, not when it
        // ends.
        detail::TweenState::Step step;
        step.callback = std::move(i_Callback);
        s->addStep(std::move(step));
    }
    return *this;
}

void TweenHandle::pause() {
    if (auto* s = lock()) s->paused = true;
}

void TweenHandle::play() {
    if (auto* s = lock()) s->paused = false;
}

void TweenHandle::complete() {
    if (auto* s = lock()) s->complete();
}

void TweenHandle::kill(bool i_Complete) {
    // The shared pointer is kept for the whole call because complete() and kill() may run user
    // callbacks.
    auto s = m_State.lock();
    if (!s || s->dead) return;
    if (i_Complete) s->complete();
    s->kill();
}

float TweenHandle::elapsed(bool i_IncludeLoops) const {
    // Does not go through lock(), so a dead tween can still be read while its state exists.
    auto s = m_State.lock();
    if (!s) return 0;
    return static_cast<float>(i_IncludeLoops ? s->elapsed : s->loopElapsed);
}

float TweenHandle::duration(bool i_IncludeLoops) const {
    auto s = m_State.lock();
    if (!s) return 0;
    // The tween's delay is not included. Steps of 0.5 and 1 second played 3 times give 4.5.
    const double one = s->loopDuration();
    if (!i_IncludeLoops) return static_cast<float>(one);
    if (s->loops < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(one * s->loops);
}

// ---------------------------------------------------------------------------------- TweenState

namespace detail {

bool TweenState::canBuild(const char* i_What) const {
    // Set by the first advance(), even one that only uses up delay, so steps cannot change under a
    // running tween.
    if (!advanced) return true;
    Log::warn(std::string("tween ") + i_What + " ignored: the tween is already playing");
    return false;
}

void TweenState::addStep(Step i_Step) {
    // A step lasts as long as its slowest tweener, delay included: 0.5 of delay and 1 of duration
    // make 1.5. An interval keeps its own length.
    for (auto& w : i_Step.tweeners) i_Step.duration = std::max(i_Step.duration, double(w.m_Delay) + w.m_Duration);
    steps.push_back(std::move(i_Step));
}

void TweenState::join(Tweener i_Tweener) {
    // With nothing to run beside, the tweener opens the first step.
    if (steps.empty()) {
        Step step;
        step.tweeners.push_back(std::move(i_Tweener));
        addStep(std::move(step));
        return;
    }
    Step& last = steps.back();
    // The times must be read before the next line moves the tweener away.
    last.duration = std::max(last.duration, double(i_Tweener.m_Delay) + i_Tweener.m_Duration);
    last.tweeners.push_back(std::move(i_Tweener));
}

double TweenState::loopDuration() const {
    double d = 0;
    for (auto& s : steps) d += s.duration;
    return d;
}

// How many seconds may pass before advance() has something to do; 0 asks for it at once. The order
// matters, as each test relies on the earlier ones having failed.
double TweenState::wakeUpIn() const {
    if (dead) return k_NeverWakesTween;
    // A lost target, a completion request or an onUpdate callback cannot wait for a step to end.
    if (lostTarget() || completeRequested || onUpdate) return 0;
    if (delayElapsed < delay) return std::max(0.0, double(delay) - delayElapsed - k_TimeEpsilon);
    if (!started || stepIndex >= steps.size()) return 0;
    const Step& step = steps[backward() ? steps.size() - 1 - stepIndex : stepIndex];
    if (!stepEntered && step.callback) return 0;
    // Without callbacks, no step or loop end of an endless tween has anyone to tell.
    if (loops < 0 && !onStart && !onStepComplete && !onComplete &&
        std::none_of(steps.begin(), steps.end(), [](const Step& s) { return bool(s.callback); }))
        return k_NeverWakesTween;
    // Takes off the same margin advance() allows, so the waking is not a frame late: 0.2 into a
    // 0.5 step gives 0.29999.
    return std::max(0.0, step.duration - stepTime - k_TimeEpsilon);
}

bool TweenState::lostTarget() const {
    if (hasTarget && !target.get()) return true;
    return false;
}

void TweenState::kill() {
    if (dead) return;
    BusyScope busyScope(*this);
    // Set before onKill fires, so a kill() from inside that callback returns at once and it fires
    // only once.
    dead = true;
    fire(onKill);
}

void TweenState::complete() {
    if (dead) return;
    // Stays set, so a running advance() finds it after the callback returns.
    completeRequested = true;
    // From inside its own callback the running advance sees the request and finishes the job.
    if (busy > 0) return;
    advance(k_Forever);
}

void TweenState::beginLoop() {
    stepIndex = 0;
    stepTime = 0;
    loopElapsed = 0;
    stepEntered = false;
    // Settled tweeners must write again in the new loop. m_Started is kept, so the start values
    // captured earlier serve every loop.
    for (auto& s : steps)
        for (auto& w : s.tweeners) w.m_Settled = false;
}

// Writes the values of one step at i_Time. Returns false when a guard was lost and the tween has
// been killed, which tells advance() to stop.
bool TweenState::applyStep(Step& io_Step, double i_Time, bool i_Backward) {
    // The number of finished loops, so the third pass of an incremental tween applies a shift of
    // 2.
    const int shift = loopType == eLoopType::Incremental ? loopsDone : 0;
    for (Tweener& w : io_Step.tweeners) {
        if (w.m_Settled) continue;
        if (w.m_HasGuard && !w.m_Guard.get()) {
            kill();
            return false;
        }
        // Backward play reads the step from its end: 0.5 into a 2 second step is position 1.5.
        const double position = i_Backward ? io_Step.duration - i_Time : i_Time;
        const double local = position - w.m_Delay;
        if (!w.m_Started) {
            // The start value is captured only once the tweener's own delay is over, so it picks
            // up what others wrote in the meantime.
            if (local < 0) continue;
            w.m_Started = true;
            w.m_Property->capture(w.m_Relative);
        }
        // A zero duration jumps straight from 0 to 1 and avoids dividing by zero.
        float p = w.m_Duration <= 0 ? (local >= 0 ? 1.f : 0.f) : static_cast<float>(local / w.m_Duration);
        p = clamp01(p);
        w.m_Property->apply(evaluate(w.m_Ease.value_or(ease), p), shift);
        // Finished tweeners stop writing so that other tweens may take the value over.
        if (i_Backward ? p <= 0 : p >= 1) w.m_Settled = true;
    }
    return true;
}

void TweenState::advance(double i_Seconds) {
    if (dead) return;
    BusyScope busyScope(*this);
    advanced = true;
    double remaining = completeRequested ? k_Forever : i_Seconds;

    if (delayElapsed < delay) {
        const double left = delay - delayElapsed;
        if (remaining + k_TimeEpsilon < left) {
            delayElapsed += remaining;
            return;
        }
        // Time beyond the delay flows into the steps: 0.25 seconds against 0.1 of delay leaves
        // 0.15.
        remaining = std::max(0.0, remaining - left);
        delayElapsed = delay;
    }
    if (!started) {
        started = true;
        fire(onStart);
        if (dead) return;
        // A complete() from inside onStart only leaves a request, as busy is above 0; it is taken
        // up here.
        if (completeRequested) remaining = k_Forever;
    }

    // One call may pass several steps and loops, so a long frame loses no time and skips no
    // callback.
    while (!dead) {
        if (stepIndex < steps.size()) {
            const bool back = backward();
            Step& step = steps[back ? steps.size() - 1 - stepIndex : stepIndex];
            if (!stepEntered) {
                // Set before the callback, so it fires once per entry even when the step spans
                // many frames.
                stepEntered = true;
                if (step.callback) {
                    fire(step.callback);
                    if (dead) return;
                    if (completeRequested) remaining = k_Forever;
                }
            }
            const double left = step.duration - stepTime;
            const bool finishes = remaining + k_TimeEpsilon >= left;
            // With infinite time only the step's own remainder is used, which keeps stepTime and
            // elapsed finite.
            const double used = finishes ? std::max(0.0, left) : remaining;
            stepTime += used;
            elapsed += used;
            loopElapsed += used;
            remaining = finishes ? std::max(0.0, remaining - used) : 0;
            // A finishing step gets its exact duration rather than the summed stepTime, so
            // rounding cannot keep values short of their targets.
            if (!applyStep(step, finishes ? step.duration : stepTime, back)) return;
            if (!finishes) break;
            ++stepIndex;
            stepTime = 0;
            stepEntered = false;
            continue;
        }
        ++loopsDone;
        // A counted tween plays out its remaining loops even when completed early, firing
        // onStepComplete for each. An endless one ends only on request.
        const bool last = (loops >= 0 && loopsDone >= loops) || (loops < 0 && completeRequested);
        // The return below skips the onUpdate at the end of this function, so the last one fires
        // here, ahead of onStepComplete and onComplete.
        if (last) fire(onUpdate);
        if (dead) return;
        fire(onStepComplete);
        if (dead) return;
        if (completeRequested) remaining = k_Forever;
        // Asked again because onStepComplete may just have requested the end of an endless tween.
        if (last || (loops < 0 && completeRequested)) {
            fire(onComplete);
            kill();
            return;
        }
        beginLoop();
        // An endless loop that takes no time plays once per frame rather than forever.
        if (loops < 0 && loopDuration() <= k_TimeEpsilon) break;
    }
    // Fires once per call however many steps passed, after the values are written; a call that
    // ends within the delay has already returned.
    if (!dead) fire(onUpdate);
}

}  // namespace detail

}  // namespace engine
