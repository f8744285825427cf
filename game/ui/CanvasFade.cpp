/*
 * Fades a full-screen cover in or out and runs a callback at the end. At start and on each later
 * reset, applyResetRule() leads to a clearing Fade(). Fade() prepares the image and starts
 * fadeSequence(), whose tween hides the object again if it ended clear.
 */
#include "game/ui/CanvasFade.h"

#include "engine/display/Sprite.h"
#include "engine/tween/Tweens.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameManager.h"

namespace VN::Game::UI {

namespace {
const VarnokSDKSlim::FadeData& fadeData() { return VarnokSDKSlim::GameConfig::Instance()->FadeData; }
}  // namespace

void CanvasFade::start() {
    m_Started = true;
    if (auto* image = m_Image.get()) image->setColor(fadeData().Color.withAlpha(1));
    applyResetRule();
}

void CanvasFade::onEnable() {
    m_Connections += VarnokSDKSlim::GameManagerV1::GameManagerBase::OnGameReset.connect([this] {
        if (m_Started) applyResetRule();
    });
}

void CanvasFade::applyResetRule() {
    // Fade() activates the object itself before starting its routine, so a hidden cover goes
    // straight there.
    if (!gameObject().activeInHierarchy()) {
        Fade(0, nullptr);
        return;
    }
    stopAllRoutines();
    m_Sequence = startRoutine(resetSequence());
}

engine::Routine CanvasFade::resetSequence() {
    for (int i = 0; i < 3; ++i) co_await engine::NextFrame{};
    // This must stay the last step, since Fade() stops all routines, this one included.
    Fade(0, nullptr);
}

void CanvasFade::Fade(float i_EndValue, std::function<void()> i_Callback) {
    stopAllRoutines();
    const float alpha = fadeData().Alpha;
    // The end value only picks a direction. With a configured alpha of 0.8, a request for 0.5
    // exceeds 0.4 and closes to 0.8, while 0.3 clears to 0.
    const bool fadingIn = i_EndValue > alpha * 0.5f;
    if (fadingIn) i_EndValue = alpha;
    m_TweenCallback = std::move(i_Callback);
    gameObject().setActive(true);
    m_Tween.kill();
    engine::Sprite* image = m_Image.get();
    if (image) {
        image->setEnabled(true);
        image->setColor(fadeData().Color.withAlpha(fadingIn ? 0.f : alpha));
        // Only a cover that is closing stops presses; one that clears lets the screen below take
        // them, so the first press on what shows through (PLAY at start-up) counts.
        image->raycastTarget = fadingIn;
    }
    m_Sequence = startRoutine(fadeSequence(i_EndValue, i_EndValue < 0.5f));
}

engine::Routine CanvasFade::fadeSequence(float i_EndValue, bool i_DelayFrame) {
    if (i_DelayFrame) co_await engine::NextFrame{};
    engine::Sprite* image = m_Image.get();
    if (!image) co_return;
    const float target = i_DelayFrame ? 0.f : i_EndValue;
    m_Tween = engine::Tweens::fade(*image, target, fadeData().Time).setEase(engine::Ease::Linear).onComplete([this] {
        engine::Sprite* img = m_Image.get();
        const bool keepShown = img && img->color().a > fadeData().Alpha * 0.5f;
        // The callback is taken out and the object hidden before it is called, so a callback that
        // starts another Fade() keeps its new callback and its visible cover.
        auto callback = std::move(m_TweenCallback);
        m_TweenCallback = nullptr;
        if (!keepShown) gameObject().setActive(false);
        if (callback) callback();
    });
}

}  // namespace VN::Game::UI
