#pragma once
// Running tweens. Each scene gets one TweenManager the first time a tween is made in it; it
// advances every tween in the scene's Tweens phase (after updates and routines, before late
// updates) by Time::deltaTime(), or Time::unscaledDeltaTime() for unscaled tweens.
//
// A tween made before a frame's Tweens phase first advances in that phase; one made during the
// phase (from a tween callback) first advances on the next frame. Callbacks may make, kill or
// complete any tween, their own included.
//
//   Tweens::move(transform(), {0, 120}, 0.3f).setEase(Ease::OutBack).onComplete([this] { land(); });
//   Tweens::sequence().append(Tweener::scale(t, 1.2f, 0.1f)).append(Tweener::scale(t, 1.f, 0.1f)).setLoops(-1);
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenManager {
public:
    // The scene's manager, made and hooked into its Tweens phase on first use. The scene owns it.
    static TweenManager& of(Scene& i_Scene);
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    // Drops every tween without callbacks (the scene is going away).
    ~TweenManager();

    // Starts a one-step tween of i_Tweener (target: the tweener's object, if any).
    TweenHandle play(Tweener i_Tweener);
    // Starts an empty tween to be filled with append / join.
    TweenHandle sequence();

    // Advances every tween by one frame; called by the scene.
    void update(float i_GameSeconds, float i_RealSeconds);

    // Real seconds until a tween next reaches a moment that matters to the game (its start after
    // the delay, the end of a step or a loop, a callback); 0 when one calls back every frame.
    // Endless tweens without callbacks only move what is drawn and never wake the game.
    double nextWakeUp() const;

    // Each returns how many tweens it hit.
    int killByTarget(const Object* i_Target, bool i_Complete = false);
    int killById(const TweenId& i_Id, bool i_Complete = false);
    int killAll(bool i_Complete = false, const std::vector<TweenId>& i_Except = {});
    int completeByTarget(const Object* i_Target);
    int completeById(const TweenId& i_Id);
    int pauseByTarget(const Object* i_Target);
    int playByTarget(const Object* i_Target);

    // Alive and not paused.
    int playingCount() const;
    // Alive (playing or paused).
    int activeCount() const;
    bool isTweening(const Object* i_Target) const;

    Scene& scene() const { return m_Scene; }

private:
    explicit TweenManager(Scene& i_Scene) : m_Scene(i_Scene) {}
    TweenHandle add(std::shared_ptr<detail::TweenState> i_State);
    template <class Match, class Action>
    int forEach(Match i_Match, Action i_Action);
    void compact();

    Scene& m_Scene;
    std::vector<std::shared_ptr<detail::TweenState>> m_Tweens;
    int m_Depth = 0;  // >0 while looping over m_Tweens; removal waits until it is back to 0
};

// Game-facing entry points. Tweens on transforms and components run in their object's scene;
// others in Scene::current(). Kill, complete and count functions cover every live scene.
class Tweens {
public:
    static TweenManager& of(Scene& i_Scene) { return TweenManager::of(i_Scene); }

    static TweenHandle play(Tweener i_Tweener);
    static TweenHandle sequence();

    static TweenHandle move(Transform& i_Transform, Vec3 i_To, float i_Duration) { return play(Tweener::move(i_Transform, i_To, i_Duration)); }
    static TweenHandle localMove(Transform& i_Transform, Vec3 i_To, float i_Duration) {
        return play(Tweener::localMove(i_Transform, i_To, i_Duration));
    }
    static TweenHandle scale(Transform& i_Transform, Vec3 i_To, float i_Duration) { return play(Tweener::scale(i_Transform, i_To, i_Duration)); }
    static TweenHandle scale(Transform& i_Transform, float i_To, float i_Duration) { return play(Tweener::scale(i_Transform, i_To, i_Duration)); }
    static TweenHandle rotate(Transform& i_Transform, float i_Degrees, float i_Duration) {
        return play(Tweener::rotate(i_Transform, i_Degrees, i_Duration));
    }
    template <class T>
    static TweenHandle fade(T& i_Target, float i_Alpha, float i_Duration) { return play(Tweener::fade(i_Target, i_Alpha, i_Duration)); }
    template <class T>
    static TweenHandle color(T& i_Target, Color i_To, float i_Duration) { return play(Tweener::color(i_Target, i_To, i_Duration)); }
    template <class T>
    static TweenHandle anchoredMove(T& i_Target, Vec2 i_To, float i_Duration) {
        return play(Tweener::anchoredMove(i_Target, i_To, i_Duration));
    }
    static TweenHandle value(float i_From, float i_To, float i_Duration, std::function<void(float)> i_Set) {
        return play(Tweener::value(i_From, i_To, i_Duration, std::move(i_Set)));
    }
    template <detail::TweenValue T, class G, class S>
    static TweenHandle to(G i_Get, S i_Set, T i_End, float i_Duration) {
        return play(Tweener::to(std::move(i_Get), std::move(i_Set), i_End, i_Duration));
    }

    static int killByTarget(const Object* i_Target, bool i_Complete = false);
    static int killByTarget(const Transform& i_Transform, bool i_Complete = false);
    static int killById(const TweenId& i_Id, bool i_Complete = false);
    static int killAll(bool i_Complete = false, const std::vector<TweenId>& i_Except = {});
    static int completeByTarget(const Object* i_Target);
    static int completeByTarget(const Transform& i_Transform);
    static int completeById(const TweenId& i_Id);
    static int pauseByTarget(const Object* i_Target);
    static int playByTarget(const Object* i_Target);
    static int playingCount();
    static int activeCount();
    static bool isTweening(const Object* i_Target);
};

}  // namespace engine
