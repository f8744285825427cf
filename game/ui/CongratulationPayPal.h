#pragma once
// The cash offer screen: every cash offer of the game is shown and taken here, for free, against
// a rewarded video, or declined. One choice per showing.
#include <string>
#include <vector>

#include "engine/core/Component.h"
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

    engine::Ref<engine::GameObject> m_Gift;   // the gift headline
    engine::Ref<engine::GameObject> m_Combo;  // the combo headline
    float m_DelayToOpenDefault = 0;
    std::vector<MenuObjectData> m_MenuObjectDatas;

    // Opens with the offer: its amount in cents and whether it is free (else behind a video).
    using MenuScreenBaseV2::Open;
    void Open(int i_Amount, bool i_IsFree) {
        m_OfferAmount = i_Amount;
        m_OfferIsFree = i_IsFree;
        Open();
    }
    int OfferAmount() const { return m_OfferAmount; }
    bool OfferIsFree() const { return m_OfferIsFree; }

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
    int m_OfferAmount = 0;
    bool m_OfferIsFree = false;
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
    int m_Showing = 0;  // counts showings, so a late video answer knows its offer is gone
};

// Builds a cash note icon (about 72 by 48 canvas units) that credits the cash balance on landing.
CoinEarn::CoinEarnIcon* BuildCashEarnIcon(engine::GameObject* i_Parent);

}  // namespace VN::Game::UI
