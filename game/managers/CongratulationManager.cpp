/*
 * Turns a finished tap sequence, or a request for a gift, daily or progression reward, into at
 * most one reward screen. The cash path first passes cashReady, then takes its amount from lookUp
 * or from a kept offer, and hands it to the screen callback. The last-offer fields are shared by
 * all these paths, so they describe the most recent offer and must be read before another lookup.
 * A tap sequence falls back to the coins screen, while showReward just answers false.
 */
#include "game/managers/CongratulationManager.h"

#include "game/frame/AdsManager.h"
#include "game/frame/GameConfig.h"
#include "game/frame/KeptOffer.h"
#include "game/frame/StorageManager.h"
#include "game/objects/Field.h"

namespace VN::Game::Managers {

using VarnokSDKSlim::Tamro::PPEntries;
using VarnokSDKSlim::Tamro::PPWrapper;

void CongratulationManager::onEnable() {
    m_Connections += VN::Game::Objects::Field::MergeFinishedListeners.connect(
        [this](int c, bool i, int m, int o, int n) { fieldMergeFinishedCallback(c, i, m, o, n); });
}

bool CongratulationManager::cashReady(PPEntries i_Entry) {
    // While the feature is inactive nothing cash is looked up or reported.
    if (!PPWrapper::IsWork()) return false;
    if (VarnokSDKSlim::AdsManager::Instance()->IsRewardVideoLoaded()) return true;
    // Listeners get -1 as the amount because no lookup was made.
    CashOfferListeners.raise(VarnokSDKSlim::Tamro::PPEntriesName(i_Entry), -1, false, "no video");
    return false;
}

// Overwrites the shared last-offer fields even when the offer is refused, and reports either
// outcome. An amount of 25 gives an empty reason and returns true, 0 gives "amount 0" and -1 gives
// "no amount", both returning false.
bool CongratulationManager::lookUp(PPEntries i_Entry) {
    m_LastEntry = i_Entry;
    const VarnokSDKSlim::Tamro::PPResult& result = PPWrapper::GetCashCollectValue(i_Entry);
    m_LastPayPal = result.CashCollectAmount;
    m_IsPPFree = result.IsFree;
    const std::string reason = m_LastPayPal > 0 ? "" : (m_LastPayPal < 0 ? "no amount" : "amount 0");
    CashOfferListeners.raise(VarnokSDKSlim::Tamro::PPEntriesName(i_Entry), m_LastPayPal, m_IsPPFree, reason);
    return m_LastPayPal > 0;
}

void CongratulationManager::fieldMergeFinishedCallback(int i_Combo, bool, int i_MaxMergeCount, int i_OldMaxIndex, int i_NewMaxIndex) {
    const int minCombo = VarnokSDKSlim::GameConfig::Instance()->Settings.CongratulationCoinsData.MinCombo;
    // One of three conditions is enough: a merge count of 5 or more, a higher top index than
    // before, or a combo that reaches the configured minimum.
    if (!(i_MaxMergeCount > 4 || i_NewMaxIndex > i_OldMaxIndex || i_Combo >= minCombo)) return;
    // A new top index takes precedence over the rest. Otherwise the merge count decides, not
    // i_Combo: a count of 5 gives Combo, while a count of 3 that got here through its combo gives
    // PassLevel.
    const PPEntries entry = i_NewMaxIndex > i_OldMaxIndex ? PPEntries::LevelUp : (i_MaxMergeCount < 5 ? PPEntries::PassLevel : PPEntries::Combo);
    if (cashReady(entry)) {
        m_LastPayPal = -1;
        lookUp(entry);
        // Returns only when the screen reports that it opened; a refused amount, an unset callback
        // or a false answer all go on to the coins screen.
        if (m_LastPayPal > 0 && m_OpenCashScreen && m_OpenCashScreen({m_LastPayPal, m_IsPPFree, m_LastEntry, {}, {}}, false, true)) return;
    }
    if (m_OpenCoinsScreen) m_OpenCoinsScreen(i_Combo);
}

bool CongratulationManager::showReward(bool i_IsGift, PPEntries i_PPEntries, std::function<void()> i_PaidMark, std::function<void()> i_DeclinedMark,
                                       int i_KeptAmount, bool i_KeptIsFree) {
    // A kept offer passes this check too, so it is not shown while the feature is inactive or no
    // video is loaded.
    if (!cashReady(i_PPEntries)) return false;
    if (i_KeptAmount > 0) {
        m_LastEntry = i_PPEntries;
        m_LastPayPal = i_KeptAmount;
        m_IsPPFree = i_KeptIsFree;
        CashOfferListeners.raise(VarnokSDKSlim::Tamro::PPEntriesName(i_PPEntries), m_LastPayPal, m_IsPPFree, "");
    } else if (!lookUp(i_PPEntries) || m_LastPayPal <= 0) {
        return false;
    }
    return m_OpenCashScreen && m_OpenCashScreen({m_LastPayPal, m_IsPPFree, m_LastEntry, std::move(i_PaidMark), std::move(i_DeclinedMark)}, i_IsGift, false);
}

void CongratulationManager::ShowPPWinProgression() {
    using VarnokSDKSlim::KeptOffer;
    using VarnokSDKSlim::StorageManager;
    auto* storage = StorageManager::Instance();
    if (!storage) return;
    const int step = storage->PPWinProgresssion();
    if (storage->PPWinProgressionClaimed() == step) return;
    const auto kept = KeptOffer::Read(KeptOffer::k_Progression, step);
    // Captures step by value because this runs later, with the payment: the step marked as claimed
    // is the one that was offered, even if the stored step has changed by then.
    auto paid = [step] {
        StorageManager::Instance()->SetPPWinProgressionClaimed(step);
        KeptOffer::Clear(KeptOffer::k_Progression);
    };
    if (kept) {
        showReward(false, PPEntries::Progresspp, paid, {}, kept->Amount, kept->IsFree);
        return;
    }
    // The offer is kept only once its screen has opened, using the amount and free flag that
    // showReward's lookup left in the fields. Later calls for the same step then show that amount
    // instead of drawing a new one.
    if (showReward(false, PPEntries::Progresspp, paid)) KeptOffer::Write(KeptOffer::k_Progression, step, m_LastPayPal, m_IsPPFree);
}

// Needs no loaded video, unlike the screen paths. The result of lookUp is ignored because the
// amount itself is the answer, so callers can get 0 or a negative value.
int CongratulationManager::InitTask() {
    if (PPWrapper::IsWork()) {
        lookUp(PPEntries::Task);
        return m_LastPayPal;
    }
    m_LastPayPal = -1;
    m_IsPPFree = false;
    return m_LastPayPal;
}

}  // namespace VN::Game::Managers
