/*
 * Runs the two pop-ups that ask the player for one answer: the prize screen and the offer of
 * another ticket. Open resets the state, the first accepted tap sets m_ChoiceTaken and later taps
 * are ignored, and the answer stays in m_OfferAccepted while the screen closes through
 * CloseTryAnim. Only a cash prize does more before closing: it is paid first and then shown by
 * flying icons. The offer also runs a countdown, which controls what is visible but never answers
 * for the player.
 */
#include "game/meta/claw/GochaScreens.h"
#include "engine/core/WakeUp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "game/frame/AdsHelperManager.h"
#include "game/frame/GameConfig.h"
#include "game/frame/Grant.h"
#include "game/ui/ClaimPanel.h"

namespace VN::Game::Meta::Gocha {

namespace {
const VarnokSDKSlim::TicketOffer& offerData() { return VarnokSDKSlim::GameConfig::Instance()->GochaData.TicketOffer; }
// An unassigned or destroyed object is skipped, so screens built without some parts still work.
void show(const engine::Ref<engine::GameObject>& i_Object, bool i_Show) {
    if (auto* g = i_Object.get()) g->setActive(i_Show);
}
}  // namespace

// ------------------------------------------------------------------------------ prize screen

void ScreenGochaReward::SetPPText(const std::string& i_Text) {
    if (auto* t = m_PPRewardText.get()) t->setText(i_Text);
}

void ScreenGochaReward::SetTicketText(const std::string& i_Text) {
    if (auto* t = m_TicketRewardText.get()) t->setText(i_Text);
}

// Sets up the buttons and the single matching prize, then opens. Call this and not Open alone,
// because Open doesn't choose a prize.
void ScreenGochaReward::ShowReward(RewardType i_RewardType, bool i_IsFree) {
    show(m_CollectButton, i_IsFree);
    show(m_RVButton, !i_IsFree);
    m_RewardType = i_RewardType;
    m_IsFree = i_IsFree;
    RVWatched = false;
    show(Skin, i_RewardType == RewardType::Skin);
    show(Paypal, i_RewardType == RewardType::Paypal);
    show(Ticket, i_RewardType == RewardType::Ticket);
    Open();
}

void ScreenGochaReward::Open() {
    m_OfferAccepted = false;
    m_ChoiceTaken = false;
    RVWatched = false;
    show(m_NoThanksButton, false);
    // Stops a delay left from an earlier opening, which could otherwise reveal the button too
    // early.
    stopRoutine(m_NoThanksSequence);
    m_NoThanksSequence = startRoutine(showNoThanks(m_NoThanksDelay));
    ScreenBase::Open();
}

engine::Routine ScreenGochaReward::showNoThanks(float i_Delay) {
    if (i_Delay > 0) co_await engine::Seconds{i_Delay};
    // Checked again after the wait, since the player may have chosen meanwhile.
    if (!m_ChoiceTaken) show(m_NoThanksButton, true);
}

void ScreenGochaReward::Close() {
    ScreenBase::Close();
    show(Skin, false);
    show(Paypal, false);
    show(Ticket, false);
}

void ScreenGochaReward::NoThanksButton() {
    if (m_ChoiceTaken || !IsOpen()) return;
    m_OfferAccepted = false;
    m_ChoiceTaken = true;
    stopRoutine(m_NoThanksSequence);
    CloseTryAnim();
}

void ScreenGochaReward::WatchRVButton() {
    if (m_ChoiceTaken || !IsOpen()) return;
    m_OfferAccepted = true;
    m_ChoiceTaken = true;
    stopRoutine(m_NoThanksSequence);
    // Other prizes start no video here; the screen just closes with m_OfferAccepted set.
    if (m_RewardType != RewardType::Paypal) {
        CloseTryAnim();
        return;
    }
    // The video can outlast the screen, so the callback holds a Ref and gives up if the screen is
    // gone.
    engine::Ref<ScreenGochaReward> self = this;
    VN::Game::Managers::AdsHelperManager::Instance()->ShowRewardVideo(k_ClaimPlacement, [self](bool i_Success) {
        auto* s = self.get();
        if (!s) return;
        // A failed video or an empty amount closes the screen without paying.
        if (!i_Success || ScreenGochaMachine::State().LastPaypal <= 0)
            s->CloseTryAnim();
        else
            s->flyCash("GochaClaimRewardRV");
    });
}

void ScreenGochaReward::DownCollect() {
    if (m_ChoiceTaken || !IsOpen()) return;
    m_OfferAccepted = true;
    m_ChoiceTaken = true;
    stopRoutine(m_NoThanksSequence);
    if (m_RewardType != RewardType::Paypal || ScreenGochaMachine::State().LastPaypal <= 0) {
        CloseTryAnim();
        return;
    }
    flyCash("Gocha");
}

void ScreenGochaReward::flyCash(const std::string& i_Reason) {
    // Paid at the choice, in one commit with the watched video; the icons only show it.
    if (!VarnokSDKSlim::Grant::Pay(i_Reason, VarnokSDKSlim::eGrantCurrency::Cash, ScreenGochaMachine::State().LastPaypal)) {
        CloseTryAnim();
        return;
    }
    // Set once the payment has succeeded, on the video path and the free path alike. From here on
    // a missing panel costs only the animation, not the money.
    RVWatched = true;
    auto* claim = m_ClaimPayPal.get();
    if (!claim || !claim->isActiveAndEnabled()) {
        CloseTryAnim();
        return;
    }
    engine::Ref<ScreenGochaReward> self = this;
    claim->StartEarnAnimation(ScreenGochaMachine::State().LastPaypal, [self] {
        if (auto* s = self.get()) s->CloseTryAnim();
    });
}

// ------------------------------------------------------------------------------- ticket offer

void ScreenGochaTickerOffer::Open() {
    show(m_CountdownRoot, true);
    m_ChoiceTaken = false;
    m_OfferAccepted = false;
    m_TimeNow = 0;
    show(m_CloseRoot, false);
    refresh();
    ScreenBase::Open();
}

float ScreenGochaTickerOffer::TimerFill() const {
    const float time = offerData().OfferTime;
    // With an OfferTime of 5 and 2 seconds gone the result is 0.6, a sweep of 216 degrees. A time
    // of zero or less gives 0 and avoids the division.
    return time > 0 ? std::clamp(1.f - m_TimeNow / time, 0.f, 1.f) : 0.f;
}

void ScreenGochaTickerOffer::update() {
    // The countdown stops with the choice.
    if (!IsOpen() || m_ChoiceTaken) return;
    // Unscaled time keeps the countdown running when game time is slowed or paused.
    m_TimeNow += engine::Time::unscaledDeltaTime();
    refresh();
}

double ScreenGochaTickerOffer::wakeUpIn() const {
    if (!IsOpen() || m_ChoiceTaken) return k_NeverWakes;
    double soonest = k_NeverWakes;
    for (const float moment : {offerData().OfferTime, offerData().NoThanksButtonDelay})
        if (m_TimeNow < moment) soonest = std::min(soonest, double(moment) - m_TimeNow + engine::k_WakeSlack);
    return soonest;
}

void ScreenGochaTickerOffer::refresh() {
    const float time = offerData().OfferTime;
    if (auto* image = m_TimerImage.get()) image->arcSweepDegrees = 360.f * TimerFill();
    if (auto* text = m_TimerText.get()) {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        const float left = std::clamp(time - m_TimeNow, 0.f, std::max(0.f, time));
        // Rounding up shows 3 for 2.3 seconds left, and 0 only at the very end.
        text->setText(std::to_string(static_cast<int>(std::ceil(left))));
    }
    // Running out hides only the countdown; the offer stays open and can still be accepted.
    show(m_CountdownRoot, m_TimeNow < time);
    if (m_TimeNow >= offerData().NoThanksButtonDelay && !m_ChoiceTaken) show(m_CloseRoot, true);
}

// Records the answer and closes; no video is started here.
void ScreenGochaTickerOffer::WatchRV() {
    if (m_ChoiceTaken || !IsOpen()) return;
    m_OfferAccepted = true;
    m_ChoiceTaken = true;
    CloseTryAnim();
}

void ScreenGochaTickerOffer::NoThanks() {
    if (m_ChoiceTaken || !IsOpen()) return;
    m_OfferAccepted = false;
    m_ChoiceTaken = true;
    CloseTryAnim();
}

}  // namespace VN::Game::Meta::Gocha
