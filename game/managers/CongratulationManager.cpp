#include "game/managers/CongratulationManager.h"

#include "game/frame/AdsManager.h"
#include "game/frame/GameConfig.h"
#include "game/objects/Field.h"
#include "game/ui/MenuScreenBaseV2.h"

namespace VN::Game::Managers {

using VarnokSDKSlim::Tamro::PPEntries;
using VarnokSDKSlim::Tamro::PPWrapper;

void CongratulationManager::onEnable() {
    m_Connections += VN::Game::Objects::Field::MergeFinishedListeners.connect(
        [this](int c, bool i, int m, int o, int n) { fieldMergeFinishedCallback(c, i, m, o, n); });
}

bool CongratulationManager::lookUp(PPEntries i_Entry) {
    const VarnokSDKSlim::Tamro::PPResult& result = PPWrapper::GetCashCollectValue(i_Entry);
    s_LastPayPal = result.CashCollectAmount;
    s_IsPPFree = result.IsFree;
    return s_LastPayPal > 0;
}

void CongratulationManager::fieldMergeFinishedCallback(int i_Combo, bool, int i_MaxMergeCount, int i_OldMaxIndex, int i_NewMaxIndex) {
    const int minCombo = VarnokSDKSlim::GameConfig::Instance()->Settings.CongratulationCoinsData.MinCombo;
    if (!(i_MaxMergeCount > 4 || i_NewMaxIndex > i_OldMaxIndex || i_Combo >= minCombo)) return;
    s_LastCombo = i_Combo;
    if (PPWrapper::IsWork() && VarnokSDKSlim::AdsManager::Instance()->IsRewardVideoLoaded()) {
        s_LastPayPal = -1;
        const PPEntries entry = i_NewMaxIndex > i_OldMaxIndex ? PPEntries::LevelUp : (i_MaxMergeCount < 5 ? PPEntries::PassLevel : PPEntries::Combo);
        lookUp(entry);
        if (s_LastPayPal > 0)
            if (auto* cash = m_ScreenCongratulationPayPal.get()) {
                cash->Open();
                return;
            }
    }
    if (auto* coins = m_ScreenCongratulationCoins.get()) coins->Open();
}

void CongratulationManager::showReward(bool, PPEntries i_PPEntries) {
    if (!PPWrapper::IsWork() || !VarnokSDKSlim::AdsManager::Instance()->IsRewardVideoLoaded()) return;
    if (!lookUp(i_PPEntries) || s_LastPayPal <= 0) return;
    if (auto* cash = m_ScreenCongratulationPayPal.get()) cash->Open();
}

void CongratulationManager::InitTask() { lookUp(PPEntries::Task); }

}  // namespace VN::Game::Managers
