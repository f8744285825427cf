#pragma once
// The splash shown at launch: a full-screen background with the studio's logo, the logo fading
// out first and then the background, after which the splash canvas hides. Off unless ShowSplash
// is set in the level's data.
#include <functional>

#include "engine/core/Component.h"
#include "game/frame/Singleton.h"

namespace engine {
class Canvas;
class Renderable;
}  // namespace engine

namespace VarnokSDKSlim {

class SplashScreenManager : public Singleton<SplashScreenManager> {
public:
    std::function<void()> OnSplashScreenShownStart = [] {};
    std::function<void()> OnSplashScreenShownFinished = [] {};
    bool ShowSplash = false;
    // There is no separate development environment: ShowSplash decides everywhere.
    bool ShowSplashOnEditor = false;
    // True once the splash is far enough for the game to be usable.
    bool IsFinished = true;
    float LogoFadeDuration = 1.75f;
    float LogoFadeDelay = 1.f;
    float BackgroundFadeDuration = 1.25f;
    float BackgroundFadeDelay = 0.f;
    engine::Ref<engine::Canvas> m_SplashCanvas;
    engine::Ref<engine::Renderable> m_SplashBackground;
    engine::Ref<engine::Renderable> m_SplashLogo;

    // The moment, from the start of the sequence, at which IsFinished turns true.
    float FinishedAt() const { return LogoFadeDelay + LogoFadeDuration + BackgroundFadeDelay + BackgroundFadeDuration * 0.5f; }

protected:
    void OnAwakeEvent() override;
    void onDisable() override;

private:
    engine::Routine splashSequence();
    engine::Routine finishedMark();
    // Hides the canvas and tells the listeners, once per sequence.
    void finish();
    bool m_IsRunning = false;
};

}  // namespace VarnokSDKSlim
