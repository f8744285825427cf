/*
 * Turns level-flow events into open and close requests for a screen, and plays the animations of
 * the elements inside it. start subscribes to the events; their callbacks reach CheckNewEvent,
 * which looks the event up in the screen's show and hide lists and calls Open or Close. OpenAnim
 * and CloseAnim run as routines that switch m_Root and start the MenuObject elements under it.
 * m_LastCloseEvent is shared between the two halves: it must be set before Close, because
 * CloseAnim reads it to decide whether to animate.
 */
#include "game/ui/MenuScreenBaseV2.h"

#include <algorithm>

#include "engine/display/Renderable.h"
#include "engine/display/TextLabel.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/GameManager.h"

namespace VN::Game::UI {

using VarnokSDKSlim::GameManager;
using VarnokSDKSlim::GameManagerV1::GameManagerBase;

namespace {
bool contains(const std::vector<MenuScreenBaseV2::eTypeEvent>& i_List, MenuScreenBaseV2::eTypeEvent i_Event) {
    return std::find(i_List.begin(), i_List.end(), i_Event) != i_List.end();
}

void shownMenuObjects(engine::GameObject& i_Root, std::vector<MenuObject*>& o_Out) {
    i_Root.getComponentsInChildren<MenuObject>(o_Out, false);
}
}  // namespace

// The Restart event is applied once before subscribing, so a screen takes its reset state without
// waiting for a first OnGameReset. The lambdas hold this, so the connections must be cleared
// before the object goes; onDestroy does that.
void MenuScreenBaseV2::start() {
    gameRestartCallback();
    m_EventConnections += GameManagerBase::OnLevelStarted.connect([this] { levelStartedCallback(); });
    m_EventConnections += GameManager::PreLevelCompletedListeners.connect([this] { levelCompletedCallback(); });
    m_EventConnections += GameManager::PreLevelFailedNoContinueListeners.connect([this] { levelFailedNoContinueCallback(); });
    m_EventConnections += GameManagerBase::OnLevelFailed.connect([this] { levelFailedCallback(); });
    m_EventConnections += GameManagerBase::OnGameReset.connect([this] { gameRestartCallback(); });
    m_EventConnections += GameManagerBase::OnLevelContinue.connect([this] { levelContinueCallback(); });
    m_EventConnections += GameManager::StartFailAnimationListeners.connect([this] { startFailAnimationCallback(); });
}

void MenuScreenBaseV2::onDestroy() { m_EventConnections.clear(); }

// Show is tested before hide, so an event found in both lists ends with the close request.
void MenuScreenBaseV2::CheckNewEvent(eTypeEvent i_Event) {
    if (contains(m_ShowEvents, i_Event)) Open();
    if (contains(m_HideEvents, i_Event)) {
        m_LastCloseEvent = i_Event;
        Close();
    }
}

// Continue replaces whatever event closed the screen last; a leftover Restart would suppress the
// hide animations.
void MenuScreenBaseV2::CloseTryAnim() {
    m_LastCloseEvent = eTypeEvent::Continue;
    Close();
}

// Both routines are stopped first, or a close still waiting for its animations would hide the
// screen just reopened. While this object is inactive in the hierarchy, the root is switched at
// once, with no delay and no routine.
void MenuScreenBaseV2::OpenAnim() {
    stopRoutine(m_OpenAnimSequence);
    stopRoutine(m_CloseAnimSequence);
    if (!gameObject().activeInHierarchy()) {
        if (auto* root = m_Root.get()) root->setActive(true);
        OnScreenOpenEnd();
        return;
    }
    m_OpenAnimSequence = startRoutine(openSequence());
}

engine::Routine MenuScreenBaseV2::openSequence() {
    if (m_DelayToOpen > 0) co_await engine::Seconds{m_DelayToOpen};
    if (auto* root = m_Root.get()) {
        root->setActive(true);
        if (m_IsUseAnimationOpen) {
            std::vector<MenuObject*> elements;
            shownMenuObjects(*root, elements);
            for (auto* e : elements) e->StartShowAnimation();
        }
    }
    // Reached as soon as the show animations have started; their length is not waited for.
    OnScreenOpenEnd();
}

void MenuScreenBaseV2::CloseAnim() {
    stopRoutine(m_OpenAnimSequence);
    stopRoutine(m_CloseAnimSequence);
    if (!gameObject().activeInHierarchy()) {
        if (auto* root = m_Root.get()) root->setActive(false);
        OnScreenCloseEnd();
        return;
    }
    // A close caused by Restart skips the animations even when they are enabled.
    m_CloseAnimSequence = startRoutine(closeSequence(m_LastCloseEvent != eTypeEvent::Restart && m_IsUseAnimationClose));
}

engine::Routine MenuScreenBaseV2::closeSequence(bool i_Animated) {
    if (i_Animated) {
        float longest = 0;
        if (auto* root = m_Root.get(); root && root->activeInHierarchy()) {
            std::vector<MenuObject*> elements;
            shownMenuObjects(*root, elements);
            // The root stays active until the slowest element is done: hide times of 0.25 and 0.25
            // plus a 0.1 delay give a wait of 0.35 seconds.
            for (auto* e : elements) {
                e->StartHideAnimation();
                longest = std::max(longest, e->FullTimeHide());
            }
        }
        if (longest > 0) co_await engine::Seconds{longest};
    }
    if (auto* root = m_Root.get()) root->setActive(false);
    OnScreenCloseEnd();
}

void MenuScreenBaseV2::OpenDebug() {
    if (auto* root = m_Root.get()) root->setActive(true);
}

void MenuScreenBaseV2::CloseDebug() {
    if (auto* root = m_Root.get()) root->setActive(false);
}

// ----------------------------------------------------------------------------------- MenuObject

void MenuObject::onEnable() {
    if (m_ShowAnimationOnEnable) StartShowAnimation();
}

void MenuObject::startAnimation(bool i_Show) {
    DefaultData& d = m_DefaultData;
    // The resting look is recorded once, before the first animation changes it. Recording it later
    // could take a half-faded or shrunken state as the default.
    if (!m_HasDefaultData) {
        m_HasDefaultData = true;
        d.Image = gameObject().getComponent<engine::Renderable>();
        d.Text = gameObject().getComponent<engine::TextLabel>();
        // A label is itself a Renderable, so the first lookup may return it; Image is dropped then
        // and the object is handled as text.
        if (d.Image.get() == static_cast<engine::Renderable*>(d.Text.get())) d.Image.reset();
        d.Rect = gameObject().getComponent<engine::RectTransform>();
        if (auto* image = d.Image.get()) d.Alpha = image->color().a;
        if (auto* text = d.Text.get()) d.Alpha = text->color().a;
        if (auto* rect = d.Rect.get()) d.Position = rect->anchoredPosition();
        d.Scale = transform().localScale();
    }
    m_Tween.kill();
    // A show may interrupt a hide of another type, so alpha, scale and position are all restored
    // before the chosen one is animated.
    if (i_Show) {
        if (auto* image = d.Image.get()) image->setColor(image->color().withAlpha(d.Alpha));
        if (auto* text = d.Text.get()) text->setColor(text->color().withAlpha(d.Alpha));
        transform().setLocalScale(d.Scale);
        if (auto* rect = d.Rect.get()) rect->setAnchoredPosition(d.Position);
    }
    const AnimationData& a = i_Show ? m_ShowAnimation : m_HideAnimation;
    using T = AnimationData::eType;
    switch (a.Type) {
        case T::Fade: {
            engine::Renderable* target = d.Image.get() ? d.Image.get() : static_cast<engine::Renderable*>(d.Text.get());
            if (!target) return;
            // The starting value is set now rather than when the tween begins, so the element does
            // not appear finished during its delay.
            if (i_Show) target->setColor(target->color().withAlpha(0));
            m_Tween = engine::Tweens::fade(*target, i_Show ? d.Alpha : 0.f, a.Time);
            break;
        }
        case T::MoveAnchor: {
            auto* rect = d.Rect.get();
            if (!rect) return;
            if (i_Show) rect->setAnchoredPosition(a.Position);
            m_Tween = engine::Tweens::anchoredMove(*rect, i_Show ? d.Position : a.Position, a.Time);
            break;
        }
        case T::Scale:
            if (i_Show) transform().setLocalScale(0.f);
            m_Tween = engine::Tweens::scale(transform(), i_Show ? d.Scale : engine::Vec3{0, 0, 0}, a.Time);
            break;
        case T::EnableGO:
        case T::DisableGO:
            if (auto* target = a.TargetObject.get()) target->setActive(a.Type == T::EnableGO);
            // Switching an object happens at once: Time and Delay play no part, and there is no
            // tween to configure.
            return;
    }
    m_Tween.setEase(a.Ease).setDelay(a.Delay).setUnscaled(true);
}

}  // namespace VN::Game::UI
