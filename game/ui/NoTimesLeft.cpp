/*
 * Plays the banner's entrance, hold and exit, and controls when its root is visible. Health at
 * zero or below makes the controller activate the root; the banner's onEnable then builds the
 * sequence, whose completion raises an event that brings the controller back to hide the root. A
 * game reset hides it as well.
 */
#include "game/ui/NoTimesLeft.h"

#include "engine/display/Renderable.h"
#include "engine/tween/Tweens.h"
#include "game/frame/GameManager.h"
#include "game/managers/HealthManager.h"

namespace VN::Game::UI {

using engine::Ease;
using engine::Tweener;

void NoTimesLeft::onEnable() {
    engine::Transform& t = transform();
    t.setLocalScale(0.2f);
    auto* group = gameObject().getComponent<engine::Group>();
    if (group) group->setAlpha(0);
    // A sequence left from an earlier enabling would fight the new one over scale and alpha.
    m_Animation.kill();
    auto sequence = engine::Tweens::sequence().setTarget(t);
    sequence.append(Tweener::scale(t, 1.f, 0.35f).setEase(Ease::OutBack));
    // join runs the fade alongside the scale appended just before it. With the default hold, the
    // whole takes 0.35 + 0.9 + 0.25 = 1.5 seconds.
    if (group) sequence.join(Tweener::to([group] { return group->alpha(); }, [group](float a) { group->setAlpha(a); }, 1.f, 0.2f));
    sequence.appendInterval(m_HoldTime);
    sequence.append(Tweener::scale(t, 1.12f, 0.25f).setEase(Ease::InQuad));
    if (group) sequence.join(Tweener::to([group] { return group->alpha(); }, [group](float a) { group->setAlpha(a); }, 0.f, 0.25f));
    m_Animation = sequence.onComplete([this] { animationCompleted(); });
}

// The sequence's callbacks hold raw pointers to this and the group, so it must not outlive the
// enabled state.
void NoTimesLeft::onDisable() { m_Animation.kill(); }

void NoTimesController::setShown(bool i_Shown) {
    if (auto* root = m_Root.get()) root->setActive(i_Shown);
}

void NoTimesController::onEnable() {
    setShown(false);
    m_Connections += NoTimesLeft::AnimationCompletedListeners.connect([this] { noTimesLeftCompletedCallback(); });
    m_Connections += VarnokSDKSlim::GameManagerV1::GameManagerBase::OnGameReset.connect([this] { gameResetCallback(); });
    m_Connections += VN::Game::Managers::HealthManager::UpdatedListeners.connect([this](int h, int a) { healthUpdatedCallback(h, a); });
}

void NoTimesController::noTimesLeftCompletedCallback() { setShown(false); }
void NoTimesController::gameResetCallback() { setShown(false); }

void NoTimesController::healthUpdatedCallback(int i_Health, int) {
    // Health above zero does not hide the banner; that is left to the animation's end or a reset.
    if (i_Health <= 0) setShown(true);
}

}  // namespace VN::Game::UI
