/*
 * Runs a timed countdown that starts an advert near its end and then closes itself. Show stores
 * the two callbacks and starts the routine, which hands over to Close; each callback is cleared as
 * it is called, so it runs at most once.
 */
#include "game/frame/ads/AdsInterstitialPreview.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/display/TextLabel.h"

namespace VarnokSDKSlim {

void AdsInterstitialPreview::awake() {
    if (!Root) Root = gameObject().find("Root");
    if (!CountText)
        if (engine::GameObject* count = gameObject().find("Count")) CountText = count->getComponent<engine::TextLabel>();
}

bool AdsInterstitialPreview::IsShown() const {
    auto* root = Root.get();
    return root && root->activeSelf();
}

void AdsInterstitialPreview::writeStep(int i_Step) {
    if (auto* text = CountText.get()) text->setText(std::to_string(i_Step));
}

void AdsInterstitialPreview::Show(std::function<void()> i_ShowAdCallback, std::function<void()> i_CloseCallback) {
    // Callbacks of a replaced countdown are overwritten here without being called.
    m_ShowAdCallback = std::move(i_ShowAdCallback);
    m_CloseCallback = std::move(i_CloseCallback);
    writeStep(StepCount);
    if (auto* root = Root.get()) root->setActive(true);
    stopRoutine(m_Countdown);
    m_Countdown = startRoutine(countdownRoutine());
}

engine::Routine AdsInterstitialPreview::countdownRoutine() {
    m_DelayNow = DelayPerStep;
    for (int step = StepCount; step >= 0; --step) {
        writeStep(step);
        co_await engine::RealSeconds{m_DelayNow};
        // With 3 steps of 0.5 seconds the advert starts at 1.5 seconds, after step 1, and Close
        // follows at 2.0, after step 0. Testing for 1 or less also covers a StepCount of 0.
        if (step <= 1 && m_ShowAdCallback) std::exchange(m_ShowAdCallback, nullptr)();
    }
    // The handle is emptied first so that Close does not stop the routine it is being called from.
    m_Countdown = {};
    Close();
}

void AdsInterstitialPreview::Close() {
    // Runs while the root is still active. A Show made from this callback would be hidden and
    // stopped by the lines below.
    if (m_CloseCallback) std::exchange(m_CloseCallback, nullptr)();
    if (auto* root = Root.get()) root->setActive(false);
    stopRoutine(m_Countdown);
}

}  // namespace VarnokSDKSlim
