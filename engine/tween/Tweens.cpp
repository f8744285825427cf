/*
 * Keeps each scene's running tweens in a per-scene manager and steps them once per frame. A
 * manager is made the first time its scene needs one, hooks itself into that scene's Tweens phase
 * and wake-up query, and is listed in a shared registry. The Tweens functions either pick one
 * scene's manager to start a tween or add up the results of running a request on every registered
 * manager. Tweens are only marked dead while a manager walks its list; the entries are erased once
 * no walk is in progress and none of the tween's callbacks is running.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Live managers, one per scene. Never destroyed, so that scenes living in statics can still
// unregister at exit.
std::vector<TweenManager*>& managers() {
    static auto* s_Managers = new std::vector<TweenManager*>();
    return *s_Managers;
}

// A null i_Target matches nothing, so a call with null affects no tweens instead of reaching those
// without a target.
bool matchesTarget(const detail::TweenState& i_State, const Object* i_Target) {
    return i_Target && i_State.hasTarget && i_State.target == Ref<Object>(const_cast<Object*>(i_Target));
}

template <class F>
int sumOverManagers(F i_F) {
    // A callback may make a scene's first tween and so add a manager; index, don't iterate.
    int n = 0;
    auto& list = managers();
    for (size_t i = 0; i < list.size(); ++i) n += i_F(*list[i]);
    return n;
}

}  // namespace

// -------------------------------------------------------------------------------- TweenManager

TweenManager& TweenManager::of(Scene& i_Scene) {
    for (TweenManager* m : managers())
        if (&m->m_Scene == &i_Scene) return *m;
    std::shared_ptr<TweenManager> owned(new TweenManager(i_Scene));
    TweenManager* raw = owned.get();
    managers().push_back(raw);
    // The handler owns the manager, so it dies with the scene's handler list.
    i_Scene.addPhaseHandler(eFramePhase::Tweens, [owned] { owned->update(Time::deltaTime(), Time::unscaledDeltaTime()); });
    // This lambda shares ownership too, so the manager is destroyed only when both the handler and
    // the wake-up source have been released.
    i_Scene.addWakeUpSource([owned] { return owned->nextWakeUp(); });
    return *raw;
}

// Leaves the registry before freeing the tweens, so code run while their callbacks are destroyed
// can no longer reach this manager through it. Tweens still alive here are freed without kill(),
// so onKill is not called.
TweenManager::~TweenManager() {
    std::erase(managers(), this);
    m_Tweens.clear();
}

TweenHandle TweenManager::add(std::shared_ptr<detail::TweenState> i_State) {
    // Taken before the push_back below, which moves i_State and leaves it empty.
    TweenHandle handle{std::weak_ptr<detail::TweenState>(i_State)};
    m_Tweens.push_back(std::move(i_State));
    return handle;
}

TweenHandle TweenManager::play(Tweener i_Tweener) {
    if (!i_Tweener.valid()) return {};
    auto state = std::make_shared<detail::TweenState>();
    // The guard doubles as the tween's target, which lets killByTarget and the other target calls
    // find it. It has to be read before i_Tweener is moved into the step.
    if (i_Tweener.m_HasGuard) {
        state->target = i_Tweener.m_Guard;
        state->hasTarget = true;
    }
    detail::TweenState::Step step;
    step.tweeners.push_back(std::move(i_Tweener));
    state->addStep(std::move(step));
    return add(std::move(state));
}

// The sequence is registered while still empty; its steps are added through the handle, which must
// happen before its first update.
TweenHandle TweenManager::sequence() { return add(std::make_shared<detail::TweenState>()); }

void TweenManager::update(float i_GameSeconds, float i_RealSeconds) {
    ++m_Depth;
    // Tweens made by callbacks during this loop wait for the next frame.
    const size_t count = m_Tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // Callbacks may append to m_Tweens and reallocate it, but that moves only the shared
        // pointers, so t stays valid. Nothing is erased while m_Depth is above zero, so the
        // indices hold too.
        detail::TweenState* t = m_Tweens[i].get();
        if (t->dead) continue;
        // Checked before the pause test so that a paused tween is also killed when its target is
        // destroyed.
        if (t->lostTarget()) {
            t->kill();
            continue;
        }
        if (t->paused) continue;
        t->advance(t->unscaled ? i_RealSeconds : i_GameSeconds);
    }
    --m_Depth;
    compact();
}

// Returns real seconds until a tween needs an update, or k_NeverWakes if none does. Game-time
// waits are divided by the time scale: 2 game seconds at scale 0.5 are 4 real seconds. At scale 0
// game-time tweens are left out, as their time stands still.
double TweenManager::nextWakeUp() const {
    const double scale = Time::timeScale();
    double soonest = Component::k_NeverWakes;
    for (const auto& t : m_Tweens) {
        // A paused tween still counts once its target is lost, because update() has to run to kill
        // it.
        if (t->dead || (t->paused && !t->lostTarget())) continue;
        const double seconds = t->wakeUpIn();
        if (t->unscaled) soonest = std::min(soonest, seconds);
        else if (scale > 0) soonest = std::min(soonest, seconds / scale);
        if (soonest <= 0) return 0;
    }
    return soonest;
}

// Walks can nest: a callback fired in update() that calls killById raises m_Depth to 2, and the
// inner compact() returns at depth 1, leaving the erasing to update(). A dead tween with busy
// above 0 stays until a later call.
void TweenManager::compact() {
    if (m_Depth > 0) return;
    std::erase_if(m_Tweens, [](const std::shared_ptr<detail::TweenState>& t) { return t->dead && t->busy == 0; });
}

// Applies i_Action to each live match and returns how many there were. Tweens added by callbacks
// during the walk lie beyond count and are not visited.
template <class Match, class Action>
int TweenManager::forEach(Match i_Match, Action i_Action) {
    int n = 0;
    ++m_Depth;
    const size_t count = m_Tweens.size();
    for (size_t i = 0; i < count; ++i) {
        detail::TweenState& t = *m_Tweens[i];
        if (t.dead || !i_Match(t)) continue;
        i_Action(t);
        ++n;
    }
    --m_Depth;
    compact();
    return n;
}

namespace {
auto killAction(bool i_Complete) {
    return [i_Complete](detail::TweenState& t) {
        if (i_Complete) t.complete();
        t.kill();
    };
}
}  // namespace

int TweenManager::killByTarget(const Object* i_Target, bool i_Complete) {
    return forEach([i_Target](const detail::TweenState& t) { return matchesTarget(t, i_Target); }, killAction(i_Complete));
}

int TweenManager::killById(const TweenId& i_Id, bool i_Complete) {
    // An unset id equals the id of every tween that was never given one, so without this test it
    // would match all of those.
    if (!i_Id.isSet()) return 0;
    return forEach([&i_Id](const detail::TweenState& t) { return t.id == i_Id; }, killAction(i_Complete));
}

int TweenManager::killAll(bool i_Complete, const std::vector<TweenId>& i_Except) {
    return forEach(
        [&i_Except](const detail::TweenState& t) {
            // Tweens without an id can't be spared, even by an unset id in i_Except. With i_Except
            // holding 7, a tween with id 7 survives while one with id "7" is killed.
            return !t.id.isSet() || std::find(i_Except.begin(), i_Except.end(), t.id) == i_Except.end();
        },
        killAction(i_Complete));
}

int TweenManager::completeByTarget(const Object* i_Target) {
    return forEach([i_Target](const detail::TweenState& t) { return matchesTarget(t, i_Target); },
                   [](detail::TweenState& t) { t.complete(); });
}

int TweenManager::completeById(const TweenId& i_Id) {
    if (!i_Id.isSet()) return 0;
    return forEach([&i_Id](const detail::TweenState& t) { return t.id == i_Id; }, [](detail::TweenState& t) { t.complete(); });
}

// The result counts matching live tweens, including those already paused.
int TweenManager::pauseByTarget(const Object* i_Target) {
    return forEach([i_Target](const detail::TweenState& t) { return matchesTarget(t, i_Target); },
                   [](detail::TweenState& t) { t.paused = true; });
}

int TweenManager::playByTarget(const Object* i_Target) {
    return forEach([i_Target](const detail::TweenState& t) { return matchesTarget(t, i_Target); },
                   [](detail::TweenState& t) { t.paused = false; });
}

int TweenManager::playingCount() const {
    int n = 0;
    for (auto& t : m_Tweens) n += (!t->dead && !t->paused) ? 1 : 0;
    return n;
}

int TweenManager::activeCount() const {
    int n = 0;
    // Dead tweens can remain in the list until compact() runs, so its size would be too high.
    for (auto& t : m_Tweens) n += t->dead ? 0 : 1;
    return n;
}

bool TweenManager::isTweening(const Object* i_Target) const {
    for (auto& t : m_Tweens)
        if (!t->dead && matchesTarget(*t, i_Target)) return true;
    return false;
}

// -------------------------------------------------------------------------------------- Tweens

TweenHandle Tweens::play(Tweener i_Tweener) {
    Scene* scene = i_Tweener.m_Scene;
    // Tweeners made from a bare getter and setter carry no scene and run in the current one.
    if (!scene) {
        if (!Scene::hasCurrent()) {
            Log::error("tween not started: there is no scene");
            return {};
        }
        scene = &Scene::current();
    }
    return TweenManager::of(*scene).play(std::move(i_Tweener));
}

TweenHandle Tweens::sequence() {
    if (!Scene::hasCurrent()) {
        Log::error("sequence not started: there is no scene");
        return {};
    }
    // Always the current scene, whichever scenes the tweeners appended later belong to.
    return TweenManager::of(Scene::current()).sequence();
}

int Tweens::killByTarget(const Object* i_Target, bool i_Complete) {
    return sumOverManagers([&](TweenManager& m) { return m.killByTarget(i_Target, i_Complete); });
}
// Transforms are matched through their game object, so this also reaches other tweens targeting
// that object.
int Tweens::killByTarget(const Transform& i_Transform, bool i_Complete) { return killByTarget(&i_Transform.gameObject(), i_Complete); }
int Tweens::killById(const TweenId& i_Id, bool i_Complete) {
    return sumOverManagers([&](TweenManager& m) { return m.killById(i_Id, i_Complete); });
}
int Tweens::killAll(bool i_Complete, const std::vector<TweenId>& i_Except) {
    return sumOverManagers([&](TweenManager& m) { return m.killAll(i_Complete, i_Except); });
}
int Tweens::completeByTarget(const Object* i_Target) {
    return sumOverManagers([&](TweenManager& m) { return m.completeByTarget(i_Target); });
}
int Tweens::completeByTarget(const Transform& i_Transform) { return completeByTarget(&i_Transform.gameObject()); }
int Tweens::completeById(const TweenId& i_Id) {
    return sumOverManagers([&](TweenManager& m) { return m.completeById(i_Id); });
}
int Tweens::pauseByTarget(const Object* i_Target) {
    return sumOverManagers([&](TweenManager& m) { return m.pauseByTarget(i_Target); });
}
int Tweens::playByTarget(const Object* i_Target) {
    return sumOverManagers([&](TweenManager& m) { return m.playByTarget(i_Target); });
}
int Tweens::playingCount() {
    return sumOverManagers([](TweenManager& m) { return m.playingCount(); });
}
int Tweens::activeCount() {
    return sumOverManagers([](TweenManager& m) { return m.activeCount(); });
}
bool Tweens::isTweening(const Object* i_Target) {
    return sumOverManagers([&](TweenManager& m) { return m.isTweening(i_Target) ? 1 : 0; }) > 0;
}

}  // namespace engine
