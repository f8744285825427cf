/*
 * Runs the flying gift as a cycle of states: rest, wait until an offer is possible, fly, and after
 * a successful tap wait for the offer's screen to close before resting again. Routines drive the
 * waiting states, while update drives the flight. m_State is what keeps them apart: update and
 * DownToGift do nothing unless it is Fly.
 */
#include "game/ui/PPFlyGift.h"
#include "engine/core/WakeUp.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/AdsManager.h"
#include "game/frame/GameConfig.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/managers/CongratulationManager.h"
#include "game/ui/CongratulationPayPal.h"

namespace VN::Game::UI {

namespace {
const VarnokSDKSlim::PPFlyGiftData& data() { return VarnokSDKSlim::GameConfig::Instance()->Settings.PPFlyGift; }
}  // namespace

float PPFlyGift::FlyData::VelocityY() const { return data().VelocityY; }

bool PPFlyGift::IsRVAndPPReady() {
    // The cash check comes first, so the ads manager is not consulted while that feature is off. A
    // missing manager counts as not ready.
    if (!VarnokSDKSlim::Tamro::PPWrapper::IsWork()) return false;
    auto* ads = VarnokSDKSlim::AdsManager::Instance();
    return ads && ads->IsInit && ads->IsRewardVideoLoaded();
}

void PPFlyGift::onEnable() {
    showGift(false);
    startCooldown();
}

void PPFlyGift::showGift(bool i_Show) {
    if (auto* gift = m_Gift.get()) gift->gameObject().setActive(i_Show);
}

// A new sequence starts only when the one before has ended (it starts the next as its last
// step) or from the flight, which has none; so none is ever stopped here.
void PPFlyGift::startCooldown() { startRoutine(cooldownSequence()); }
void PPFlyGift::startWaitReady() { startRoutine(waitReadySequence()); }
void PPFlyGift::startWaitClose() { startRoutine(waitCloseSequence()); }

engine::Routine PPFlyGift::cooldownSequence() {
    m_State = eState::Cooldown;
    showGift(false);
    if (data().Cooldown > 0) co_await engine::Seconds{data().Cooldown};
    startWaitReady();
}

// Readiness is tested before the first wait, then once a second, so a gift that is ready at once
// flies without a pause.
engine::Routine PPFlyGift::waitReadySequence() {
    m_State = eState::WaitPPAndRV;
    showGift(false);
    while (!IsRVAndPPReady()) co_await engine::Seconds{1.f};
    startFly();
}

void PPFlyGift::startFly() {
    m_State = eState::Fly;
    // Flipped before use: starting from false, the first flight goes left to right and the next
    // one back.
    m_FlyData.IsLeft = !m_FlyData.IsLeft;
    m_FlyData.Time = 0;
    m_FlyData.TimeToCheckPPNow = 0;
    showGift(true);
    // Placed before listeners are told, so they find the gift at its starting edge.
    place();
    FlightStartedListeners.raise(m_FlyData.IsLeft);
}

// The other states need no update, as their routines do the waiting.
double PPFlyGift::wakeUpIn() const {
    if (m_State != eState::Fly) return k_NeverWakes;
    return engine::wakeUpAfter(m_FlyData.Time, data().TimeFly);
}

void PPFlyGift::update() {
    if (m_State != eState::Fly) return;
    const float dt = engine::Time::deltaTime();
    m_FlyData.Time += dt;
    m_FlyData.TimeToCheckPPNow += dt;
    place();
    if (m_FlyData.Time > data().TimeFly) startCooldown();
}

void PPFlyGift::place() {
    auto* gift = m_Gift.get();
    auto* area = m_Self.get();
    if (!gift || !area) return;
    const engine::Vec2 size = area->size();
    // A flight time of zero or less puts the gift straight at the far edge and avoids the
    // division.
    const float t = data().TimeFly > 0 ? m_FlyData.Time / data().TimeFly : 1.f;
    const float d = m_FlyData.IsLeft ? 1.f : -1.f;
    // With an 800 wide area, a quarter of the way gives -400 + 200 = -200, mirrored to 200 for the
    // opposite direction. The cosine starts at 1, so the gift enters at the top edge and swings
    // down to the bottom one.
    gift->setAnchoredPosition({(-size.x * 0.5f + size.x * t) * d, size.y * 0.5f * std::cos(m_FlyData.Time * m_FlyData.VelocityY())});
}

void PPFlyGift::DownToGift() {
    if (m_State != eState::Fly) return;
    showGift(false);
    // Readiness may have been lost during the flight. The gift then goes back to waiting, without
    // the cooldown.
    if (!IsRVAndPPReady()) {
        startWaitReady();
        return;
    }
    // Leaving Fly before the offer is requested keeps a second tap or an update from acting on the
    // same flight.
    m_State = eState::WaitCloseCongratulation;
    if (auto* rewards = m_CongratulationManager.get()) rewards->ShowFlyGift();
    startWaitClose();
}

engine::Routine PPFlyGift::waitCloseSequence() {
    m_State = eState::WaitCloseCongratulation;
    showGift(false);
    auto isOpen = [this] {
        auto* screen = m_ScreenCongratulationPayPal.get();
        return screen && screen->IsOpen();
    };
    // The offer may find no amount and open nothing: then rest instead of waiting for good.
    float waited = 0;
    // A missing screen also counts as not open, so it leads to the cooldown once the limit is
    // reached.
    while (!isOpen() && waited < k_WaitOpenSeconds) {
        co_await engine::NextFrame{};
        waited += engine::Time::deltaTime();
    }
    while (isOpen()) co_await engine::NextFrame{};
    startCooldown();
}

}  // namespace VN::Game::UI
