/*
 * Runs the choice between a plain coin reward and one multiplied for a watched video. onEnable
 * writes the amounts and delays the plain button; both button handlers take the screen's choice
 * before they act, and claim then pays, flies the icons and closes the screen. m_NoThanksPressed,
 * set once a claim is decided, blocks both handlers until the next onEnable.
 */
#include "game/ui/CongratulationCoins.h"

#include <string>

#include "engine/display/TextLabel.h"
#include "game/frame/AdsHelperManager.h"
#include "game/frame/GameConfig.h"
#include "game/frame/Grant.h"
#include "game/managers/CongratulationManager.h"
#include "game/ui/ClaimPanel.h"
#include "game/ui/MenuScreenBaseV2.h"

namespace VN::Game::UI {

namespace {
const VarnokSDKSlim::CongratulationCoinsData& data() { return VarnokSDKSlim::GameConfig::Instance()->Settings.CongratulationCoinsData; }
}  // namespace

int CongratulationCoinsController::CoinsSimple() const {
    const ScreenCongratulationCoins* screen = m_ScreenCongratulationCoins.get();
    // The table is indexed by steps above the minimum: with MinCombo 3, a combo of 5 reads
    // GetCoins(2). Without a screen the index is 0.
    return data().GetCoins((screen ? screen->Combo() : data().MinCombo) - data().MinCombo);
}

int CongratulationCoinsController::RewardX() const { return data().RewadX; }

void CongratulationCoinsController::onEnable() {
    if (auto* simple = m_SimpleCollect.get()) simple->setActive(false);
    m_NoThanksPressed = false;
    if (auto* panel = m_Claim.get()) panel->SetText(std::to_string(CoinsSimple()));
    if (auto* x = m_TextX.get()) x->setText("x" + std::to_string(RewardX()));
    startRoutine(showSimpleCollect(data().DelayToShowNoThanks));
}

engine::Routine CongratulationCoinsController::showSimpleCollect(float i_Delay) {
    if (i_Delay > 0) co_await engine::Seconds{i_Delay};
    if (auto* simple = m_SimpleCollect.get()) simple->setActive(true);
}

void CongratulationCoinsController::ClaimRewardDown() {
    auto* screen = m_ScreenCongratulationCoins.get();
    // The flag is tested first, so a handler that is already blocked does not take the choice.
    // Without a screen the flag alone decides.
    if (m_NoThanksPressed || (screen && !screen->TakeChoice())) return;
    engine::Ref<CongratulationCoinsController> self(this);
    const bool asked = VN::Game::Managers::AdsHelperManager::Instance()->ShowRewardVideo("RV_CongratulationCoins", [self](bool i_IsRewarded) {
        // The video can outlast this controller, so the answer goes through a reference that is
        // tested before use.
        auto* me = self.get();
        if (!me) return;
        if (!i_IsRewarded) {
            me->offerAgain();
            return;
        }
        me->m_NoThanksPressed = true;
        // The label moves to the multiplied amount before the icons leave: 50 coins with a factor
        // of 3 show 150.
        if (auto* panel = me->m_Claim.get()) panel->SetText(std::to_string(me->CoinsReward()));
        me->claim(me->m_Claim.get(), me->CoinsReward(), "RV_CongratulationCoins");
    });
    // A request that is turned down is treated like a video that brought no reward.
    if (!asked) offerAgain();
}

void CongratulationCoinsController::offerAgain() {
    auto* screen = m_ScreenCongratulationCoins.get();
    // A late answer can find the screen closed, and then there is no choice to give back.
    if (!screen || !screen->IsOpen() || !isActiveAndEnabled()) return;
    screen->ReleaseChoice();
    // The video was tried: the plain claim is offered at once.
    if (auto* simple = m_SimpleCollect.get()) simple->setActive(true);
}

void CongratulationCoinsController::ClaimSimpleDown() {
    auto* screen = m_ScreenCongratulationCoins.get();
    if (m_NoThanksPressed || (screen && !screen->TakeChoice())) return;
    m_NoThanksPressed = true;
    claim(m_Claim.get(), CoinsSimple(), "CongratulationCoins");
}

void CongratulationCoinsController::claim(ClaimPanel* i_ClaimPanel, int i_CoinCount, const std::string& i_Reason) {
    engine::Ref<ScreenCongratulationCoins> screen = m_ScreenCongratulationCoins;
    // Paid at the choice; the icons only show it.
    const bool paid = VarnokSDKSlim::Grant::Pay(i_Reason, VarnokSDKSlim::eGrantCurrency::Coins, i_CoinCount);
    // No callback would come in these cases, because StartEarnAnimation ignores a hidden panel, so
    // the screen has to be closed here.
    if (!i_ClaimPanel || !paid || !i_ClaimPanel->gameObject().activeInHierarchy()) {
        if (auto* s = screen.get()) s->CloseTryAnim();
        return;
    }
    // Captures only the screen reference, so closing does not depend on this controller still
    // existing.
    i_ClaimPanel->StartEarnAnimation(i_CoinCount, [screen] {
        if (auto* s = screen.get()) s->CloseTryAnim();
    });
}

}  // namespace VN::Game::UI
