#pragma once
// What the claw machine's screen is to the machine's other parts: its events (the parts talk
// only through them), its prize kinds, the figures of the running game it shows, and the three
// requests its manager makes. Declared here, beside the manager, so the manager needs nothing
// of the screen's own folder; ScreenGochaMachine implements it.
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace VN::Game::Meta::Gocha {

// The machine's figures of the running game: the ticket count shown, the last cash prize drawn
// (cents) and the tickets a ticket prize gives. The scene's, so a new game starts from nothing.
struct GochaMachineState {
    int Ticket = 0;
    int LastPaypal = 0;
    int BonusTicket = 0;
};

class IScreenGochaMachine {
public:
    enum class RewardType { Skin = 0, Paypal = 1, Ticket = 2 };

    static inline engine::Event<> OnOpenListeners;
    static inline engine::Event<> OnCloseListeners;
    static inline engine::Event<> OnPlayStartListeners;
    static inline engine::Event<> OnPlayRestartAttempListeners;
    static inline engine::Event<> OnPlayRestartListeners;
    static inline engine::Event<> OnSecondChanceListeners;
    static inline engine::Event<> OnRefreshTickets;
    static inline engine::Event<> OnCatchedFailedListeners;
    static inline engine::Event<> OnCatchedSuccessListeners;
    static inline engine::Event<std::string, std::function<void()>, std::function<void()>> OnWatchedAdsListeners;
    static inline engine::Event<RewardType> OnClaimRewardListeners;
    static inline engine::Event<> OnNewTicketAvailableListeners;
    static inline engine::Event<> OnScreenOpen;
    static inline engine::Event<> OnScreenClose;

    // The running game's figures (there must be a scene).
    static GochaMachineState& State() { return engine::Scene::current().ownedService<GochaMachineState>(); }
    // Shows a new ticket count and tells the ticket widgets.
    static void SetTicket(int i_Ticket) {
        State().Ticket = i_Ticket;
        OnRefreshTickets.raise();
    }

    // Another play with the ticket in hand.
    virtual void Restart() = 0;
    // The offer of tickets for a video, when the tickets are gone.
    virtual void ShowTicketOffer() = 0;
    // The prize screen of a catch; i_IsFree: taken without a video.
    virtual void ShowReward(RewardType i_RewardType, bool i_IsFree) = 0;

protected:
    ~IScreenGochaMachine() = default;
};

}  // namespace VN::Game::Meta::Gocha
