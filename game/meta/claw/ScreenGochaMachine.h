#pragma once
// The claw machine's screen and the conductor of a play: it opens the machine with freshly
// shuffled eggs, starts a play with a ticket or a video, learns whether an egg was caught, shows
// the prize or the ticket offer, restarts or closes. The other parts hear it through its events.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "game/managers/GochaMachineScreen.h"
#include "game/ui/MenuScreenBaseV2.h"

namespace VN::Game::Meta::Gocha {

class GochaEggs;
class GrapplerController;
class HoursMinuteTime;
class MotorController;
class ScreenGochaReward;
class ScreenGochaTickerOffer;

// The claw machine's screens: a game screen with an offer-accepted flag.
class ScreenBase : public VN::Game::UI::MenuScreenBaseV2 {
public:
    bool m_OfferAccepted = false;
    bool OfferAccepted() const { return m_OfferAccepted; }
};

class ScreenGochaMachine : public ScreenBase, public IScreenGochaMachine {
public:
    static const char* RewardTypeName(RewardType i_Type);
    static constexpr float k_RefillStep = 0.4f;    // seconds between refill steps while shown
    static constexpr float k_FailDelay = 1.5f;     // seconds of the rig's time after the claw opened
    static constexpr float k_EggJitter = 0.03f;    // rig units each egg may land off its place
    static constexpr float k_NotifyStep = 1.f;     // seconds between refill checks while closed
    static constexpr int k_MaxOffers = 999;

    std::string ClassName() const override { return "ScreenGochaMachine"; }
    // Many plays per opening: Play, PlayWithAds and the close guard themselves.
    VarnokSDKSlim::eScreenKind ScreenKind() const override { return VarnokSDKSlim::eScreenKind::Flow; }

    engine::Ref<ScreenGochaTickerOffer> m_ScreenGochaTicketOffer;
    engine::Ref<ScreenGochaReward> m_ScreenGochaReward;
    engine::Ref<MotorController> m_MotorController;
    engine::Ref<GrapplerController> m_GrapplerController;
    std::vector<engine::Ref<GochaEggs>> m_Eggs;
    std::vector<engine::Vec2> m_EggsPosition;
    engine::Ref<engine::GameObject> m_PlayWithTicketBtn;
    engine::Ref<engine::GameObject> m_PlayWithAdsBtn;
    engine::Ref<HoursMinuteTime> m_HoursMinutesTime;
    float m_TimerUpdate = 0;
    engine::Ref<GochaEggs> m_Result;
    int m_OfferCounter = 0;
    int m_TimerSecCount = 0;


    void OpenGochaMachine();
    void Play();
    void PlayWithAds();
    void CloseGochaMachine();
    void Restart() override;
    void ShowTicketOffer() override;
    void ShowReward(RewardType i_RewardType, bool i_IsFree) override;
    // Records the eggs under the screen and their places (when the machine is built).
    void SetRef();

    // A play is running: from its start to the restart or the close.
    bool IsPlaying() const { return m_Playing; }
    // One refill step: the countdown label or one new ticket.
    void RefillStep();

protected:
    void awake() override;
    void update() override;
    // The next refill step while shown, the next check for a new ticket while closed.
    double wakeUpIn() const override;
    void onDestroy() override;

private:
    void onEggCatched(GochaEggs* i_Egg);
    void onCatchReleased();
    void refreshPlayButtons();
    std::vector<engine::Vec2> heapPositions();
    void startPlay();
    void fixedStep(float i_Seconds);
    engine::Routine waitRewardScreenClose(RewardType i_RewardType);
    engine::Routine waitTicketOfferClose();
    void checkNewTicket();

    bool m_Playing = false;
    // The running play's result (catch or miss) is known.
    bool m_Decided = false;
    float m_NotifyTimer = 0;
    int m_LastStoredCount = -1;
    // Seconds left of the wait for a late egg (0: not waiting).
    float m_FailCountdown = 0;
    engine::ConnectionList m_StepConnections;
    engine::RandomStream m_Random;
    engine::RoutineHandle m_PopupSequence;
    engine::ConnectionList m_CreatedConnections;
};

}  // namespace VN::Game::Meta::Gocha
