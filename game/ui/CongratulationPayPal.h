#pragma once
// The cash offer screen: every cash offer of the game is shown and taken here, for free, against
// a rewarded video, or declined. One choice per showing.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/managers/CongratulationManager.h"
#include "game/ui/MenuScreenBaseV2.h"

namespace VN::Game::UI {

class ClaimPanel;
namespace CoinEarn {
class CoinEarnIcon;
}

class ScreenCongratulationPayPal : public MenuScreenBaseV2 {
public:
    struct MenuObjectData {
        engine::Ref<VN::Game::UI::MenuObject> MenuObject;
        float Delay = 0;
    };

    std::string ClassName() const override { return "ScreenCongratulationPayPal"; }
    VarnokSDKSlim::eScreenKind ScreenKind() const override { return VarnokSDKSlim::eScreenKind::OneChoice; }

    engine::Ref<engine::GameObject> m_Gift;   // the gift headline
    engine::Ref<engine::GameObject> m_Combo;  // the combo headline
    float m_DelayToOpenDefault = 0;
    std::vector<MenuObjectData> m_MenuObjectDatas;

    using Offer = VN::Game::Managers::CashOffer;
    // Opens with the offer.
    using MenuScreenBaseV2::Open;
    void Open(Offer i_Offer) {
        m_Offer = std::move(i_Offer);
        Open();
    }
    const Offer& CurrentOffer() const { return m_Offer; }

    // The gift headline when true, else the combo headline.
    void ShowGift(bool i_IsGift);
    // The screen and its elements show at once.
    void ClearDelayToOpen();
    // The configured opening delay and element delays again.
    void SetDelayToDefault();

    // Closes on a reset only when open or opening: a screen that never showed (always so while
    // the cash feature is inactive) stays out of the screen events.
    void gameRestartCallback() override;

protected:
    void start() override;

private:
    Offer m_Offer;
    // Remembers the configured delays once, before the first change.
    void rememberDelays();
    bool m_DelaysRemembered = false;
};

class CongratulationPaypalController : public engine::Component {
public:
    engine::Ref<ClaimPanel> m_Claim;
    engine::Ref<engine::GameObject> m_NoThanks;
    engine::Ref<engine::GameObject> m_CollectButtonRV;
    engine::Ref<engine::GameObject> m_CollectButtonFree;
    engine::Ref<ScreenCongratulationPayPal> m_ScreenCongratulationPayPal;
    bool m_NoThanksPressed = false;
    bool m_IsAvailableToClaim = false;

    // The offer of this showing, taken from the combo reward manager when the screen opens.
    int m_CoinsSimple() const { return m_OfferAmount; }
    bool m_IsPPFree() const { return m_OfferIsFree; }

    void DownCollectRV();
    void DownCollectFree();
    void DownNoThanks();

protected:
    void onEnable() override;

private:
    void claim();
    // After a video that could not pay: only the decline is left.
    void declineOnly();
    // Inert collect buttons take no press, so the screen's choice stays free for the decline.
    void setCollectPressable(bool i_Pressable);
    engine::Routine showNoThanks(float i_Delay);
    int m_OfferAmount = 0;
    bool m_OfferIsFree = false;
    // The offer's reward moment and what its payment or decline writes (taken at each showing).
    VarnokSDKSlim::Tamro::PPEntries m_OfferEntry = VarnokSDKSlim::Tamro::PPEntries::PassLevel;
    std::function<void()> m_OfferPaidMark;
    std::function<void()> m_OfferDeclinedMark;
    // Pays the offer (once per showing); false when it was refused.
    bool pay(const std::string& i_Reason);
    bool m_Paid = false;
    int m_Showing = 0;  // counts showings, so a late video answer knows its offer is gone
};

// Builds a cash note icon (about 72 by 48 canvas units) that credits the cash balance on landing.
CoinEarn::CoinEarnIcon* BuildCashEarnIcon(engine::GameObject* i_Parent);

}  // namespace VN::Game::UI
