#pragma once
// The out-of-moves banner: shown when health reaches 0; its animation ends the failure's first
// step and hands over to the level flow.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "game/frame/LevelFlowEvents.h"

namespace VN::Game::UI {

class NoTimesLeft : public engine::Component {
public:
    static inline engine::Event<>& AnimationCompletedListeners = VarnokSDKSlim::LevelFlowEvents::NoTimesLeftAnimationCompleted;

    // Seconds the banner stays fully shown between its entrance and its exit.
    float m_HoldTime = 0.9f;

    // The end of the banner's animation.
    void animationCompleted() { AnimationCompletedListeners.raise(); }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::TweenHandle m_Animation;
};

class NoTimesController : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_Root;

    void noTimesLeftCompletedCallback();
    void gameResetCallback();
    void healthUpdatedCallback(int i_Health, int i_Add);

protected:
    void onEnable() override;

private:
    void setShown(bool i_Shown);
};

}  // namespace VN::Game::UI
