#pragma once
// Decides after every tap sequence whether it earned a reward screen, and which one.
#include "engine/core/Component.h"
#include "game/frame/Singleton.h"
#include "game/frame/cash/PPWrapper.h"

namespace VN::Game::UI {
class ScreenCongratulationCoins;
class MenuScreenBaseV2;
}  // namespace VN::Game::UI

namespace VN::Game::Managers {

class CongratulationManager : public VarnokSDKSlim::Singleton<CongratulationManager> {
public:
    static inline int s_LastCombo = 5;
    static inline int s_LastPayPal = 0;
    static inline bool s_IsPPFree = false;

    engine::Ref<VN::Game::UI::ScreenCongratulationCoins> m_ScreenCongratulationCoins;
    // The cash screen comes with the cash feature; without it the coins screen stands alone.
    engine::Ref<VN::Game::UI::MenuScreenBaseV2> m_ScreenCongratulationPayPal;

    void fieldMergeFinishedCallback(int i_Combo, bool i_IsItem, int i_MaxMergeCount, int i_OldMaxIndex, int i_NewMaxIndex);
    void showReward(bool i_IsGift, VarnokSDKSlim::Tamro::PPEntries i_PPEntries);
    void ShowFlyGift() { showReward(false, VarnokSDKSlim::Tamro::PPEntries::FlyPP); }
    void ShowDailyReward() { showReward(false, VarnokSDKSlim::Tamro::PPEntries::DailyClaim); }
    void ShowPPWinProgression() { showReward(false, VarnokSDKSlim::Tamro::PPEntries::Progresspp); }
    void InitTask();

protected:
    void onEnable() override;

private:
    bool lookUp(VarnokSDKSlim::Tamro::PPEntries i_Entry);
};

}  // namespace VN::Game::Managers
