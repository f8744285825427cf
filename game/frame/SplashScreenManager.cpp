/*
 * Runs the launch splash as two routines started together: one shows the canvas and fades logo and
 * background, the other marks the game usable before the last fade ends. Normal completion and
 * disabling both end in finish(), which m_IsRunning limits to one pass. With ShowSplash off the
 * canvas is hidden and no listener is called.
 */
#include "game/frame/SplashScreenManager.h"

#include "engine/core/Scene.h"
#include "engine/display/Renderable.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"

namespace VarnokSDKSlim {

namespace {
engine::Renderable* namedImage(engine::GameObject& i_Root, const char* i_Name) {
    engine::GameObject* g = i_Root.find(i_Name);
    return g ? g->getComponent<engine::Renderable>() : nullptr;
}
}  // namespace

void SplashScreenManager::OnAwakeEvent() {
    Singleton<SplashScreenManager>::OnAwakeEvent();
    // References already assigned are kept; the lookups only fill empty ones. A lookup may find
    // nothing, so later steps check each reference before use.
    if (!m_SplashCanvas) m_SplashCanvas = gameObject().getComponentInChildren<engine::Canvas>(true);
    if (!m_SplashBackground) m_SplashBackground = namedImage(gameObject(), "SplashBackground");
    if (!m_SplashLogo) m_SplashLogo = namedImage(gameObject(), "SplashLogo");
    if (!ShowSplash) {
        if (auto* canvas = m_SplashCanvas.get()) canvas->gameObject().setActive(false);
        return;
    }
    m_IsRunning = true;
    startRoutine(splashSequence());
    startRoutine(finishedMark());
}

engine::Routine SplashScreenManager::splashSequence() {
    IsFinished = false;
    if (auto* canvas = m_SplashCanvas.get()) canvas->gameObject().setActive(true);
    if (auto* background = m_SplashBackground.get()) background->gameObject().setActive(true);
    co_await engine::Seconds{0.025f};
    if (OnSplashScreenShownStart) OnSplashScreenShownStart();
    // The 0.025 s already waited is taken off, so the logo fade starts at LogoFadeDelay: 1 - 0.025
    // = 0.975 s more.
    co_await engine::Seconds{LogoFadeDelay - 0.025f};
    if (auto* logo = m_SplashLogo.get()) engine::Tweens::fade(*logo, 0.f, LogoFadeDuration);
    // The host would reclaim freed memory here; nothing of the kind is needed.
    co_await engine::Seconds{LogoFadeDuration + BackgroundFadeDelay};
    // With the default times this fade starts at 1 + 1.75 + 0 = 2.75 s and ends at 4 s.
    if (auto* background = m_SplashBackground.get()) engine::Tweens::fade(*background, 0.f, BackgroundFadeDuration);
    co_await engine::Seconds{BackgroundFadeDuration};
    finish();
}

engine::Routine SplashScreenManager::finishedMark() {
    // By default 1 + 1.75 + 0 + 0.625 = 3.375 s, halfway through the background fade.
    co_await engine::Seconds{FinishedAt()};
    IsFinished = true;
}

void SplashScreenManager::finish() {
    if (!m_IsRunning) return;
    // Cleared before the listener runs, so a listener that disables this component does not get
    // called again.
    m_IsRunning = false;
    IsFinished = true;
    if (auto* canvas = m_SplashCanvas.get()) canvas->gameObject().setActive(false);
    if (OnSplashScreenShownFinished) OnSplashScreenShownFinished();
}

// Cut short (the managers go away): the splash still ends properly.
void SplashScreenManager::onDisable() { finish(); }

}  // namespace VarnokSDKSlim
