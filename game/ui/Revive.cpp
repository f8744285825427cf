/*
 * Runs a timed revive offer and fills the level-fail screen. Enabling the controller resets its
 * clock and starts a per-frame countdown that drives the ring and the number. The offer ends in
 * LevelContinue after a rewarded video, or in the fail animation after a refusal or timeout.
 * m_WasRevive blocks choices in the controller and TakeChoice claims the one on the screen;
 * resumeOffer releases both when no reward came.
 */
#include "game/ui/Revive.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "game/frame/AdsHelperManager.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameManager.h"
#include "game/frame/StorageManager.h"
#include "game/objects/Field.h"
#include "game/ui/MenuScreenBaseV2.h"

namespace VN::Game::UI {

namespace {
const VarnokSDKSlim::ReviveData& reviveData() { return VarnokSDKSlim::GameConfig::Instance()->Settings.Revive; }
// Nearest whole number, halves to the even neighbour.
int nearest(float i_Value) { return static_cast<int>(std::nearbyint(i_Value)); }
}  // namespace

float ReviveController::TimeWork() const { return reviveData().Time; }

void ReviveController::onEnable() {
    if (auto* noThanks = m_NoThanks.get()) noThanks->setActive(false);
    // A delay of zero or less shows the refusal button at once instead of starting a routine.
    if (reviveData().DelayToShowNoThanks > 0)
        startRoutine(showNoThanks(reviveData().DelayToShowNoThanks));
    else if (auto* noThanks = m_NoThanks.get())
        noThanks->setActive(true);
    m_TimeNow = 0;
    m_WasRevive = false;
    if (auto* timer = m_Timer.get()) timer->setText(std::to_string(nearest(TimeWork())));
    setFill(1);
    startRoutine(countdown());
}

engine::Routine ReviveController::showNoThanks(float i_Delay) {
    co_await engine::Seconds{i_Delay};
    if (auto* noThanks = m_NoThanks.get()) noThanks->setActive(true);
}

void ReviveController::setFill(float i_Fill) {
    if (auto* progress = m_Progress.get()) progress->arcSweepDegrees = 360.f * std::clamp(i_Fill, 0.f, 1.f);
}

void ReviveController::showTimeLeft() {
    const float work = TimeWork();
    // Guards the division below. With 5 seconds in all and 1.2 gone, the fill is 0.76 and the 3.8
    // seconds left show as "4".
    if (work <= 0) return;
    const float fill = std::clamp((work - m_TimeNow) / work, 0.f, 1.f);
    setFill(fill);
    if (auto* timer = m_Timer.get()) timer->setText(std::to_string(nearest(fill * work)));
}

engine::Routine ReviveController::countdown() {
    while (true) {
        co_await engine::NextFrame{};
        m_TimeNow += engine::Time::unscaledDeltaTime();
        if (m_WasRevive) continue;
        showTimeLeft();
        // Tested after the display is updated, so the ring is drawn empty before the offer is
        // declined.
        if (m_TimeNow > TimeWork()) {
            m_WasRevive = true;
            DownNoThanks();
            co_return;
        }
    }
}

void ReviveController::resumeOffer() {
    auto* screen = m_ScreenRevive.get();
    // The video's answer can arrive late, when the screen has closed or the controller is
    // disabled; there is then no offer to resume.
    if (!screen || !screen->IsOpen() || !isActiveAndEnabled()) return;
    screen->ReleaseChoice();
    m_WasRevive = false;
    startRoutine(countdown());
    if (auto* noThanks = m_NoThanks.get(); noThanks && !noThanks->activeSelf())
        startRoutine(showNoThanks(std::max(0.f, reviveData().DelayToShowNoThanks - m_TimeNow)));
}

void ReviveController::DownRevive() {
    auto* screen = m_ScreenRevive.get();
    if (m_WasRevive || (screen && !screen->TakeChoice())) return;
    m_WasRevive = true;
    // The callback holds a Ref and checks it instead of using this, as it may outlive the
    // controller. A reward continues the level without needing the controller at all.
    engine::Ref<ReviveController> self(this);
    const bool asked = VN::Game::Managers::AdsHelperManager::Instance()->ShowRewardVideo("RV_Revive", [self](bool i_IsRewarded) {
        if (i_IsRewarded) {
            VarnokSDKSlim::GameManager::Instance()->LevelContinue();
        } else if (auto* me = self.get()) {
            me->resumeOffer();
        }
    });
    if (!asked) resumeOffer();
}

void ReviveController::DownNoThanks() {
    auto* screen = m_ScreenRevive.get();
    // m_WasRevive is not tested here, because countdown sets it just before calling and its
    // timeout would be dropped.
    if (screen && !screen->TakeChoice()) return;
    m_WasRevive = true;
    if (screen) screen->CloseTryAnim();
    VarnokSDKSlim::GameManager::Instance()->SendStartFailAnimation();
}

void MenuLevelFail::onEnable() {
    if (!m_Field) m_Field = engine::Scene::current().findObjectOfType<VN::Game::Objects::Field>(true);
    auto* field = m_Field.get();
    if (!field) return;
    if (auto* block = m_Block.get()) block->setColor(VarnokSDKSlim::GameConfig::Instance()->Settings.CellColors.GetColor(field->MaxCellIndex()));
    // The index counts from 0 and the shown number from 1, so index 9 reads "10"; the colour
    // lookup takes the raw index.
    if (auto* text = m_MaxIndexText.get()) text->setText(std::to_string(field->MaxCellIndex() + 1));
    if (auto* score = m_ScoreText.get()) score->setText(std::to_string(VarnokSDKSlim::StorageManager::Instance()->CurrentScore()));
}

}  // namespace VN::Game::UI
