#pragma once
// The prize screen and the ticket offer of the claw machine. Each takes one choice per opening:
// every later press is ignored, also while the screen animates closed.
#include <string>

#include "game/meta/claw/ScreenGochaMachine.h"

namespace engine {
class Sprite;
class TextLabel;
}  // namespace engine

namespace VN::Game::UI {
class ClaimPanel;
}

namespace VN::Game::Meta::Gocha {

class ScreenGochaReward : public ScreenBase {
public:
    using RewardType = ScreenGochaMachine::RewardType;
    static constexpr const char* k_ClaimPlacement = "GochaClaimRewardRV";
    std::string ClassName() const override { return "ScreenGochaReward"; }
    VarnokSDKSlim::eScreenKind ScreenKind() const override { return VarnokSDKSlim::eScreenKind::OneChoice; }

    bool RVWatched = false;
    engine::Ref<engine::GameObject> Skin, Paypal, Ticket;
    engine::Ref<engine::GameObject> m_RVButton;
    engine::Ref<engine::GameObject> m_CollectButton;
    engine::Ref<engine::GameObject> m_NoThanksButton;
    float m_NoThanksDelay = 1.5f;
    engine::Ref<engine::TextLabel> m_PPRewardText;
    engine::Ref<engine::TextLabel> m_TicketRewardText;
    engine::Ref<VN::Game::UI::ClaimPanel> m_ClaimPayPal;
    bool m_ChoiceTaken = false;
    bool m_IsFree = false;
    RewardType m_RewardType = RewardType::Ticket;

    void SetPPText(const std::string& i_Text);
    void SetTicketText(const std::string& i_Text);
    void ShowReward(RewardType i_RewardType, bool i_IsFree);
    // The prize shown is taken without a video (the COLLECT control).
    bool IsFree() const { return m_IsFree; }
    void WatchRVButton();
    void DownCollect();
    void NoThanksButton();

    void Open() override;
    void Close() override;

private:
    engine::Routine showNoThanks(float i_Delay);
    void flyCash(const std::string& i_Reason);
    engine::RoutineHandle m_NoThanksSequence;
};

class ScreenGochaTickerOffer : public ScreenBase {
public:
    enum class Type { AnotherTicket = 0, WannaPlay = 1 };
    std::string ClassName() const override { return "ScreenGochaTickerOffer"; }
    VarnokSDKSlim::eScreenKind ScreenKind() const override { return VarnokSDKSlim::eScreenKind::OneChoice; }

    engine::Ref<engine::GameObject> m_CountdownRoot;
    engine::Ref<engine::TextLabel> m_OfferText;
    engine::Ref<engine::Sprite> m_TimerImage;
    engine::Ref<engine::TextLabel> m_TimerText;
    engine::Ref<engine::GameObject> m_WatchRVButton;
    engine::Ref<engine::GameObject> m_CloseRoot;
    engine::Ref<engine::GameObject> m_NoThanksButton;
    float m_TimeNow = 0;
    bool m_ChoiceTaken = false;
    Type m_Type = Type::AnotherTicket;

    void WatchRV();
    void NoThanks();
    // Fill of the countdown, 1 at the start, 0 when it has run out.
    float TimerFill() const;

    void Open() override;

protected:
    void update() override;
    // The countdown's end and the moment the refusal shows; the count itself is only drawn.
    double wakeUpIn() const override;

private:
    void refresh();
};

}  // namespace VN::Game::Meta::Gocha
