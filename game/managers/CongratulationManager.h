#pragma once
// Decides after every tap sequence whether it earned a reward screen, and which one.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/frame/Singleton.h"
#include "game/frame/cash/PPWrapper.h"

namespace VN::Game::Managers {

// What the cash screen offers: the amount in cents, whether it is free (else behind a video), the
// reward moment, and what is written with the payment (inside its store transaction) or when
// the player declines.
struct CashOffer {
    int Amount = 0;
    bool IsFree = false;
    VarnokSDKSlim::Tamro::PPEntries Entry = VarnokSDKSlim::Tamro::PPEntries::PassLevel;
    std::function<void()> PaidMark;
    std::function<void()> DeclinedMark;
};

class CongratulationManager : public VarnokSDKSlim::Singleton<CongratulationManager> {
public:
    // Every cash lookup: the entry by its PPEntries name, then the amount and whether it is free
    // when granted, or the amount (0 or less) and why it was refused.
    static inline engine::Event<std::string, int, bool, std::string> CashOfferListeners;

    // The reward screens, connected by the level. The cash screen comes with the cash feature
    // (without it the coins screen stands alone): it opens with the offer, with the gift headline
    // or the combo one, after its configured delay or at once, and answers false when it is not
    // there. The coins screen opens with the combo.
    std::function<bool(CashOffer i_Offer, bool i_IsGift, bool i_DefaultDelay)> m_OpenCashScreen;
    std::function<void(int i_Combo)> m_OpenCoinsScreen;

    void fieldMergeFinishedCallback(int i_Combo, bool i_IsItem, int i_MaxMergeCount, int i_OldMaxIndex, int i_NewMaxIndex);
    // Opens the cash screen for an offer at i_PPEntries. i_PaidMark runs inside the payment's store
    // transaction, i_DeclinedMark when the player declines; a kept amount (above 0) is offered
    // as it stands instead of a new lookup. Returns whether the screen opened.
    bool showReward(bool i_IsGift, VarnokSDKSlim::Tamro::PPEntries i_PPEntries, std::function<void()> i_PaidMark = {},
                    std::function<void()> i_DeclinedMark = {}, int i_KeptAmount = 0, bool i_KeptIsFree = false);
    // The gift's offer comes with the gift headline.
    void ShowFlyGift() { showReward(true, VarnokSDKSlim::Tamro::PPEntries::FlyPP); }
    void ShowDailyReward() { showReward(false, VarnokSDKSlim::Tamro::PPEntries::DailyClaim); }
    // The offer for the step the player stands on: kept for that step until claimed or the day
    // ends; paid once (the claimed step is recorded with the payment).
    void ShowPPWinProgression();
    // The cash amount of a task's reward now (-1 or less: none).
    int InitTask();

protected:
    void onEnable() override;

private:
    // The feature is active and a video is loaded; reports the refusal when only the video is missing.
    bool cashReady(VarnokSDKSlim::Tamro::PPEntries i_Entry);
    bool lookUp(VarnokSDKSlim::Tamro::PPEntries i_Entry);

    // The last lookup's answer and its reward moment.
    int m_LastPayPal = 0;
    bool m_IsPPFree = false;
    VarnokSDKSlim::Tamro::PPEntries m_LastEntry = VarnokSDKSlim::Tamro::PPEntries::PassLevel;
};

}  // namespace VN::Game::Managers
