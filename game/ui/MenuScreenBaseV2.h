/*
 * Declares the screens and the animated elements they hold. A MenuScreenBaseV2 maps level-flow
 * events to showing or hiding m_Root through two lists, and the virtual callbacks choose which
 * events are sent for a given moment of the level. A MenuObject carries one show and one hide
 * animation and remembers its resting look, so that both can be replayed. Concrete screens add a
 * class name and a screen kind, and a few add their own way to open or close.
 */
#pragma once
// The game's screens: content (m_Root) shown and hidden on requests and on the level flow's
// events, with element show/hide animations.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/frame/MenuManager.h"

namespace engine {
class Renderable;
class TextLabel;
class RectTransform;
}  // namespace engine

namespace VN::Game::UI {

class MenuScreenBaseV2 : public VarnokSDKSlim::MenuScreenBase {
public:
    enum class eTypeEvent { Start = 0, GameOver = 1, GameWin = 2, GameFail = 3, Restart = 4, GamePreFail = 5, Continue = 6, StartFailAnimation = 7 };

    // Events that open and close this screen. An event in neither list leaves it as it is.
    std::vector<eTypeEvent> m_ShowEvents;
    std::vector<eTypeEvent> m_HideEvents;
    engine::Ref<engine::GameObject> m_Root;
    // Seconds before the root becomes active; skipped when the screen's own object is inactive.
    float m_DelayToOpen = 0;
    bool m_IsUseAnimationOpen = false;
    bool m_IsUseAnimationClose = false;
    // Why the screen was last asked to close. Set it before calling Close: Restart means hiding
    // without animations.
    eTypeEvent m_LastCloseEvent = eTypeEvent::Start;
    // At most one of these two should be running; OpenAnim and CloseAnim stop both before starting
    // theirs.
    engine::RoutineHandle m_OpenAnimSequence;
    engine::RoutineHandle m_CloseAnimSequence;

    // Follows the root, so it is still true while hide animations play and still false during
    // m_DelayToOpen.
    bool IsOpen() const override { return m_Root && m_Root->activeSelf(); }
    // Closes with the hide animations when they are enabled.
    void CloseTryAnim();
    void CheckNewEvent(eTypeEvent i_Event);

    void OpenAnim() override;
    void CloseAnim() override;
    void OpenDebug() override;
    void CloseDebug() override;

    virtual void levelStartedCallback() { CheckNewEvent(eTypeEvent::Start); }
    // The general GameOver goes out before the specific result, so a screen can react to either.
    // If both are in m_HideEvents, GameWin is what remains in m_LastCloseEvent.
    virtual void levelCompletedCallback() {
        CheckNewEvent(eTypeEvent::GameOver);
        CheckNewEvent(eTypeEvent::GameWin);
    }
    virtual void levelFailedNoContinueCallback() {
        CheckNewEvent(eTypeEvent::GameOver);
        CheckNewEvent(eTypeEvent::GameFail);
    }
    virtual void gameRestartCallback() { CheckNewEvent(eTypeEvent::Restart); }
    // GameOver is sent here as well as by levelFailedNoContinueCallback, so a screen listing it
    // also reacts to a failure that may still be continued. List GamePreFail or GameFail to tell
    // the two apart.
    virtual void levelFailedCallback() {
        CheckNewEvent(eTypeEvent::GameOver);
        CheckNewEvent(eTypeEvent::GamePreFail);
    }
    virtual void levelContinueCallback() { CheckNewEvent(eTypeEvent::Continue); }
    virtual void startFailAnimationCallback() { CheckNewEvent(eTypeEvent::StartFailAnimation); }

protected:
    void start() override;
    void onDestroy() override;

private:
    engine::Routine openSequence();
    engine::Routine closeSequence(bool i_Animated);
    // Subscriptions kept while the screen is hidden; only destruction removes them.
    engine::ConnectionList m_EventConnections;
};

// An animated element inside a screen.
class MenuObject : public engine::Component {
public:
    struct AnimationData {
        enum class eType { Fade = 0, MoveAnchor = 1, Scale = 2, EnableGO = 3, DisableGO = 4 };
        eType Type = eType::Fade;
        float Time = 0.25f;
        float Delay = 0;
        engine::Ease Ease = engine::Ease::OutQuad;
        // The displaced end of a MoveAnchor: a show starts here and moves to the resting position,
        // a hide moves from the current position to here.
        engine::Vec2 Position;
        // Used by EnableGO and DisableGO, which switch this object instead of animating their own.
        engine::Ref<engine::GameObject> TargetObject;
        bool IsEnableDisableGO() const { return Type == eType::EnableGO || Type == eType::DisableGO; }
    };
    struct DefaultData {
        engine::Ref<engine::Renderable> Image;
        engine::Ref<engine::TextLabel> Text;
        engine::Ref<engine::RectTransform> Rect;
        float Alpha = 1;
        engine::Vec2 Position;
        engine::Vec3 Scale = engine::Vec3::one();
    };

    // Plays the show animation whenever the element is enabled, whether or not its screen has
    // m_IsUseAnimationOpen set.
    bool m_ShowAnimationOnEnable = true;
    AnimationData m_ShowAnimation;
    AnimationData m_HideAnimation;
    engine::TweenHandle m_Tween;
    // False until the first animation has filled m_DefaultData; clearing it makes the next one
    // record the current look as the resting look.
    bool m_HasDefaultData = false;
    DefaultData m_DefaultData;

    void StartShowAnimation() { startAnimation(true); }
    void StartHideAnimation() { startAnimation(false); }
    float FullTimeShow() const { return m_ShowAnimation.Time + m_ShowAnimation.Delay; }
    // The screen's close waits for the largest of these values, so a long Delay on one element
    // holds the whole screen open.
    float FullTimeHide() const { return m_HideAnimation.Time + m_HideAnimation.Delay; }
    float DelayToShow() const { return m_ShowAnimation.Delay; }
    // Takes effect at the next show; a tween already started keeps the delay it was given.
    void SetDelayToShow(float i_Delay) { m_ShowAnimation.Delay = i_Delay; }

protected:
    void onEnable() override;

private:
    void startAnimation(bool i_Show);
};

// The screens of the game; each is registered under its class name.
#define VN_SCREEN(NAME, KIND)                                                                         \
    class NAME : public MenuScreenBaseV2 {                                                            \
    public:                                                                                           \
        std::string ClassName() const override { return #NAME; }                                     \
        VarnokSDKSlim::eScreenKind ScreenKind() const override { return VarnokSDKSlim::eScreenKind::KIND; } \
    }
VN_SCREEN(ScreenWelcome, OneChoice);
// The HUD: play controls, pressed any number of times.
VN_SCREEN(ScreenGame, Flow);
VN_SCREEN(ScreenTop, Flow);
VN_SCREEN(ScreenBasic, OneChoice);
VN_SCREEN(ScreenLevelWin, OneChoice);
VN_SCREEN(ScreenLevelFail, OneChoice);
VN_SCREEN(ScreenRevive, OneChoice);
// A list of claims, each row guarding its own; closing is not a choice either.
VN_SCREEN(ScreenTasks, Flow);
VN_SCREEN(ScreenBuyItem, OneChoice);
// The coins reward screen opens with the combo that earned it.
class ScreenCongratulationCoins : public MenuScreenBaseV2 {
public:
    std::string ClassName() const override { return "ScreenCongratulationCoins"; }
    VarnokSDKSlim::eScreenKind ScreenKind() const override { return VarnokSDKSlim::eScreenKind::OneChoice; }
    using MenuScreenBaseV2::Open;
    // The combo is stored before opening, so code run by the opening already reads the new value.
    // The plain Open stays available and keeps the previous combo, or 5 if none was given yet.
    void Open(int i_Combo) {
        m_Combo = i_Combo;
        Open();
    }
    // The combo of the last opening.
    int Combo() const { return m_Combo; }

private:
    int m_Combo = 5;
};
#undef VN_SCREEN

class ScreenTutorial : public MenuScreenBaseV2 {
public:
    std::string ClassName() const override { return "ScreenTutorial"; }
    VarnokSDKSlim::eScreenKind ScreenKind() const override { return VarnokSDKSlim::eScreenKind::OneChoice; }
    // Closes right away; any waiting is up to the caller. GameOver is recorded so that an earlier
    // Restart does not suppress the hide animations.
    void CloseByDelay() {
        m_LastCloseEvent = eTypeEvent::GameOver;
        Close();
    }
};

}  // namespace VN::Game::UI
