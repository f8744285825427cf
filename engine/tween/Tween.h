#pragma once
// Tweens: timed changes of a value, run by the scene's Tweens phase.
//
// A tween is a list of steps played one after another; each step is a set of tweeners that run
// in parallel (plus an optional callback fired as the step begins). A single tween such as
// Tweens::move is a one-step tween; a sequence is built with append / join / appendInterval /
// appendCallback. Time a step does not use carries into the next step in the same frame, so a
// sequence ends at the same game time whatever the frame rate.
//
// Lifetime: tweens are owned by the scene's TweenManager. TweenHandle is weak; every call on a
// handle whose tween is gone does nothing. A tween whose target (or any tweener's object) is
// destroyed is killed before it touches that object again, with only onKill called.
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Scene;
class Transform;
class TweenManager;
class Tweens;

enum class eLoopType { Restart, Yoyo, Incremental };

// Number or name that groups tweens for killById / killAll exceptions. 7 and "7" are different ids.
class TweenId {
public:
    TweenId() = default;
    template <std::integral I>
    TweenId(I i_Value) : m_Value(static_cast<int64_t>(i_Value)) {}
    TweenId(const char* i_Value) : m_Value(std::string(i_Value ? i_Value : "")) {}
    TweenId(std::string i_Value) : m_Value(std::move(i_Value)) {}
    TweenId(std::string_view i_Value) : m_Value(std::string(i_Value)) {}

    bool isSet() const { return !std::holds_alternative<std::monostate>(m_Value); }
    bool operator==(const TweenId&) const = default;

private:
    std::variant<std::monostate, int64_t, std::string> m_Value;
};

namespace detail {

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> || std::same_as<T, Color>;

inline float lerpValue(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 lerpValue(Vec2 a, Vec2 b, float t) { return Vec2::lerp(a, b, t); }
inline Vec3 lerpValue(Vec3 a, Vec3 b, float t) { return Vec3::lerp(a, b, t); }
inline Color lerpValue(Color a, Color b, float t) { return Color::lerp(a, b, t); }
inline float addScaled(float a, float d, float s) { return a + d * s; }
inline Vec2 addScaled(Vec2 a, Vec2 d, float s) { return a + d * s; }
inline Vec3 addScaled(Vec3 a, Vec3 d, float s) { return a + d * s; }
inline Color addScaled(Color a, Color d, float s) { return {a.r + d.r * s, a.g + d.g * s, a.b + d.b * s, a.a + d.a * s}; }
inline float difference(float a, float b) { return b - a; }
inline Vec2 difference(Vec2 a, Vec2 b) { return b - a; }
inline Vec3 difference(Vec3 a, Vec3 b) { return b - a; }
inline Color difference(Color a, Color b) { return {b.r - a.r, b.g - a.g, b.b - a.b, b.a - a.a}; }

// Rejects negative, NaN and infinite times from outside with a warning.
float sanitizeSeconds(float i_Seconds, const char* i_What);

class PropertyBase {
public:
    virtual ~PropertyBase() = default;
    virtual std::unique_ptr<PropertyBase> clone() const = 0;
    // Reads the start value; with i_Relative the end value is an offset from it.
    virtual void capture(bool i_Relative) = 0;
    // Writes the value at eased progress i_Eased, shifted by i_Loops whole changes (incremental loops).
    virtual void apply(float i_Eased, int i_Loops) = 0;
};

template <class T, class G, class S>
class Property final : public PropertyBase {
public:
    Property(G i_Get, S i_Set, T i_End) : m_Get(std::move(i_Get)), m_Set(std::move(i_Set)), m_End(i_End) {}
    std::unique_ptr<PropertyBase> clone() const override { return std::make_unique<Property>(*this); }
    void capture(bool i_Relative) override {
        m_From = static_cast<T>(m_Get());
        m_To = i_Relative ? addScaled(m_From, m_End, 1) : m_End;
    }
    void apply(float i_Eased, int i_Loops) override {
        T v = i_Eased == 1.f ? m_To : (i_Eased == 0.f ? m_From : lerpValue(m_From, m_To, i_Eased));
        if (i_Loops != 0) v = addScaled(v, difference(m_From, m_To), static_cast<float>(i_Loops));
        m_Set(v);
    }

private:
    G m_Get;
    S m_Set;
    T m_End;
    T m_From{};
    T m_To{};
};

class TweenState;

}  // namespace detail

// One animated value: what to change, to what, over how long. Used directly by Tweens::play and
// as the building block of sequences. The start value is read when the tweener begins (after
// every delay), not when it is made.
class Tweener {
public:
    Tweener() = default;
    Tweener(const Tweener& i_Other);
    Tweener& operator=(const Tweener& i_Other);
    Tweener(Tweener&&) noexcept = default;
    Tweener& operator=(Tweener&&) noexcept = default;
    ~Tweener();

    // World position of the transform.
    static Tweener move(Transform& i_Transform, Vec3 i_To, float i_Duration);
    static Tweener localMove(Transform& i_Transform, Vec3 i_To, float i_Duration);
    static Tweener scale(Transform& i_Transform, Vec3 i_To, float i_Duration);
    static Tweener scale(Transform& i_Transform, float i_To, float i_Duration);
    // Local z rotation in degrees, taken literally (360 turns once).
    static Tweener rotate(Transform& i_Transform, float i_Degrees, float i_Duration);

    // Alpha of anything with `Color color() const` and `void setColor(Color)`; rgb is left alone.
    template <class T>
        requires requires(T& t, const T& c, Color v) { { c.color() } -> std::convertible_to<Color>; t.setColor(v); }
    static Tweener fade(T& i_Target, float i_Alpha, float i_Duration) {
        T* p = &i_Target;
        return make<float>([p] { return p->color().a; }, [p](float a) { p->setColor(p->color().withAlpha(a)); }, i_Alpha,
                           i_Duration, guardOf(p), sceneOf(p));
    }
    template <class T>
        requires requires(T& t, const T& c, Color v) { { c.color() } -> std::convertible_to<Color>; t.setColor(v); }
    static Tweener color(T& i_Target, Color i_To, float i_Duration) {
        T* p = &i_Target;
        return make<Color>([p] { return p->color(); }, [p](Color v) { p->setColor(v); }, i_To, i_Duration, guardOf(p), sceneOf(p));
    }
    // Anything with `Vec2 anchoredPosition() const` and `void setAnchoredPosition(Vec2)`.
    template <class T>
        requires requires(T& t, const T& c, Vec2 v) { { c.anchoredPosition() } -> std::convertible_to<Vec2>; t.setAnchoredPosition(v); }
    static Tweener anchoredMove(T& i_Target, Vec2 i_To, float i_Duration) {
        T* p = &i_Target;
        return make<Vec2>([p] { return p->anchoredPosition(); }, [p](Vec2 v) { p->setAnchoredPosition(v); }, i_To, i_Duration,
                          guardOf(p), sceneOf(p));
    }
    // From i_From to i_To, handed to i_Set each frame.
    static Tweener value(float i_From, float i_To, float i_Duration, std::function<void(float)> i_Set);
    // Any float, Vec2, Vec3 or Color reached through a getter and a setter.
    template <detail::TweenValue T, class G, class S>
        requires std::invocable<S&, T> && std::convertible_to<std::invoke_result_t<G&>, T>
    static Tweener to(G i_Get, S i_Set, T i_End, float i_Duration) {
        return make<T>(std::move(i_Get), std::move(i_Set), i_End, i_Duration, nullptr, nullptr);
    }

    // Own ease; without one the tween's ease applies.
    Tweener& setEase(Ease i_Ease);
    // Wait inside its step before starting.
    Tweener& setDelay(float i_Seconds);
    // The end value is an offset from the start value.
    Tweener& setRelative(bool i_Relative = true);
    // The whole tween is killed once this object is destroyed.
    Tweener& setGuard(Object* i_Object);

    float duration() const { return m_Duration; }
    float delay() const { return m_Delay; }
    bool valid() const { return m_Property != nullptr; }

private:
    friend class detail::TweenState;
    friend class TweenManager;
    friend class Tweens;

    template <class T, class G, class S>
    static Tweener make(G i_Get, S i_Set, T i_End, float i_Duration, Object* i_Guard, Scene* i_Scene) {
        Tweener w;
        w.m_Property = std::make_unique<detail::Property<T, G, S>>(std::move(i_Get), std::move(i_Set), i_End);
        w.m_Duration = detail::sanitizeSeconds(i_Duration, "tween duration");
        w.setGuard(i_Guard);
        w.m_Scene = i_Scene;
        return w;
    }
    template <class T>
    static Object* guardOf(T* i_Target) {
        if constexpr (std::is_convertible_v<T*, Object*>) return i_Target;
        else return nullptr;
    }
    template <class T>
    static Scene* sceneOf(T* i_Target) {
        if constexpr (requires { { i_Target->scene() } -> std::same_as<Scene&>; }) return &i_Target->scene();
        else return nullptr;
    }

    std::unique_ptr<detail::PropertyBase> m_Property;
    float m_Duration = 0;
    float m_Delay = 0;
    std::optional<Ease> m_Ease;
    bool m_Relative = false;
    bool m_HasGuard = false;
    Ref<Object> m_Guard;
    Scene* m_Scene = nullptr;  // where Tweens::play runs it; only read while building
    // Playback state.
    bool m_Started = false;
    bool m_Settled = false;
};

// Weak, copyable handle to a tween; also the builder returned by Tweens::move etc. Every setter
// returns the handle for chaining and does nothing once the tween is gone.
class TweenHandle {
public:
    TweenHandle() = default;

    // Alive: not completed, not killed.
    bool isActive() const;
    // Alive and not paused (true while waiting out a delay).
    bool isPlaying() const;
    explicit operator bool() const { return isActive(); }

    // Wait before the first loop starts (game or real seconds, as the tween updates).
    TweenHandle& setDelay(float i_Seconds);
    // Default ease of its tweeners (OutQuad unless set).
    TweenHandle& setEase(Ease i_Ease);
    // i_Count plays in all; -1 loops forever.
    TweenHandle& setLoops(int i_Count, eLoopType i_Type = eLoopType::Restart);
    // Makes every tweener added so far relative.
    TweenHandle& setRelative(bool i_Relative = true);
    TweenHandle& setId(TweenId i_Id);
    // Object for killByTarget and automatic kill on destruction; null clears it.
    TweenHandle& setTarget(Object* i_Target);
    TweenHandle& setTarget(Transform& i_Transform);
    // Real time: ignores Time::timeScale.
    TweenHandle& setUnscaled(bool i_Unscaled = true);
    TweenHandle& setUpdateRealTime(bool i_RealTime = true) { return setUnscaled(i_RealTime); }

    // Once, when the tween first plays after its delay.
    TweenHandle& onStart(std::function<void()> i_Callback);
    // After each frame it advanced.
    TweenHandle& onUpdate(std::function<void()> i_Callback);
    // At the end of every loop.
    TweenHandle& onStepComplete(std::function<void()> i_Callback);
    // When the last loop ends (also through complete()).
    TweenHandle& onComplete(std::function<void()> i_Callback);
    // Whenever the tween dies: after onComplete, on kill, or when its target is destroyed.
    TweenHandle& onKill(std::function<void()> i_Callback);

    // Sequence building, only before the tween first updates.
    // New step.
    TweenHandle& append(Tweener i_Tweener);
    // Adds to the last step, running in parallel with it.
    TweenHandle& join(Tweener i_Tweener);
    TweenHandle& appendInterval(float i_Seconds);
    // Instant step; fires in order with the steps around it.
    TweenHandle& appendCallback(std::function<void()> i_Callback);

    void pause();
    void play();
    // Jumps to the end of the last loop (the current loop for endless tweens), firing the
    // callbacks on the way, then dies. Safe from inside the tween's own callbacks.
    void complete();
    // Kills it (after completing it with i_Complete). Safe from inside its own callbacks.
    void kill(bool i_Complete = false);

    // Seconds played since the delay, over all loops or within the current one.
    float elapsed(bool i_IncludeLoops = true) const;
    // One loop, or all loops (infinity when endless).
    float duration(bool i_IncludeLoops = true) const;

    bool operator==(const TweenHandle& i_Other) const { return lock() == i_Other.lock(); }

private:
    friend class TweenManager;
    explicit TweenHandle(std::weak_ptr<detail::TweenState> i_State) : m_State(std::move(i_State)) {}
    detail::TweenState* lock() const;
    std::weak_ptr<detail::TweenState> m_State;
};

// A tween built step by step.
using Sequence = TweenHandle;

namespace detail {

class TweenState {
public:
    struct Step {
        std::vector<Tweener> tweeners;
        std::function<void()> callback;
        double duration = 0;
    };

    void advance(double i_Seconds);
    void complete();
    void kill();
    // True once a target it relies on was destroyed.
    bool lostTarget() const;
    bool canBuild(const char* i_What) const;
    void addStep(Step i_Step);
    void join(Tweener i_Tweener);
    double loopDuration() const;
    // Seconds (game or real, as the tween runs) until its next moment that matters: the end of
    // its delay or of the step it is in, at once for a callback due or one on every frame.
    double wakeUpIn() const;

    // Settings.
    std::vector<Step> steps;
    float delay = 0;
    Ease ease = k_DefaultEase;
    int loops = 1;
    eLoopType loopType = eLoopType::Restart;
    TweenId id;
    Ref<Object> target;
    bool hasTarget = false;
    bool unscaled = false;
    bool paused = false;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // Playback.
    bool dead = false;
    bool advanced = false;
    bool started = false;
    bool completeRequested = false;
    bool stepEntered = false;
    int busy = 0;  // >0 while one of its callbacks may run; the manager must not free it then
    int loopsDone = 0;
    size_t stepIndex = 0;
    double stepTime = 0;
    double delayElapsed = 0;
    double elapsed = 0;
    double loopElapsed = 0;

private:
    bool backward() const { return loopType == eLoopType::Yoyo && (loopsDone % 2) == 1; }
    bool applyStep(Step& io_Step, double i_Time, bool i_Backward);
    void beginLoop();
};

}  // namespace detail

}  // namespace engine
