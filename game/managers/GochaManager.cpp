/*
 * Runs the ticket and prize rules behind the claw machine's screen. The screen raises events, the
 * handlers here change the stored ticket count or draw a prize, and the answer goes back through
 * the screen interface and the scene's machine state. A play spends its ticket at the start; a
 * failed catch leads to a restart or a ticket offer, and a successful one to a prize that is
 * applied only when claimed. The two prize counters limit cash and skins between one opening of
 * the machine and the next.
 */
#include "game/managers/GochaManager.h"

#include "engine/core/Random.h"
#include "game/frame/AdsHelperManager.h"
#include "game/frame/GameConfig.h"
#include "game/frame/StorageManager.h"
#include "game/frame/cash/PPWrapper.h"

namespace VN::Game::Meta::Gocha {

namespace {
const VarnokSDKSlim::GochaData& gocha() { return VarnokSDKSlim::GameConfig::Instance()->GochaData; }
VarnokSDKSlim::StorageManager& storage() { return *VarnokSDKSlim::StorageManager::Instance(); }
using Screen = IScreenGochaMachine;
}  // namespace

void GochaManager::OnAwakeEvent() {
    m_CreatedConnections += Screen::OnOpenListeners.connect([this] { onOpen(); });
    m_CreatedConnections += Screen::OnPlayStartListeners.connect([this] { onPlayStart(); });
    m_CreatedConnections += Screen::OnPlayRestartAttempListeners.connect([this] { attempRestart(); });
    m_CreatedConnections += Screen::OnCatchedFailedListeners.connect([this] { attempRestart(); });
    m_CreatedConnections += Screen::OnCatchedSuccessListeners.connect([this] { onCatchSuccess(); });
    m_CreatedConnections += Screen::OnWatchedAdsListeners.connect(
        [this](const std::string& i_Name, const std::function<void()>& i_Success, const std::function<void()>& i_Failed) {
            onWatchAds(i_Name, i_Success, i_Failed);
        });
    m_CreatedConnections += Screen::OnClaimRewardListeners.connect([this](RewardType i_Reward) { onClaimReward(i_Reward); });
    m_CreatedConnections += Screen::OnSecondChanceListeners.connect([this] { onSecondChance(); });
}

// The handlers capture this, so they are disconnected before the manager goes away.
void GochaManager::onDestroy() { m_CreatedConnections.clear(); }

// Opening the machine starts a new session for the prize limits, and the shown count is brought in
// line with the stored one.
void GochaManager::onOpen() {
    m_PPCounter = 0;
    m_SkinCounter = 0;
    Screen::SetTicket(storage().TicketStashCount());
}

// The ticket goes before the outcome is known. Starting with 1 leaves 0, so a failed catch then
// brings the ticket offer instead of another play.
void GochaManager::onPlayStart() {
    storage().SetTicketStashCount(storage().TicketStashCount() - 1);
    Screen::SetTicket(storage().TicketStashCount());
}

// Sets the count to exactly 1 rather than adding to it.
void GochaManager::onSecondChance() {
    storage().SetTicketStashCount(1);
    Screen::SetTicket(storage().TicketStashCount());
}

void GochaManager::attempRestart() {
    auto* screen = machineScreen();
    // The cast gives null when no screen is set or the component does not implement the interface;
    // the attempt is then dropped.
    if (!screen) return;
    if (storage().TicketStashCount() <= 0)
        screen->ShowTicketOffer();
    else
        screen->Restart();
}

void GochaManager::onWatchAds(const std::string& i_EventName, const std::function<void()>& i_Success, const std::function<void()>& i_Failed) {
    // The callbacks are captured by copy because the result may arrive after the references passed
    // in have expired. Either one may be empty.
    VN::Game::Managers::AdsHelperManager::Instance()->ShowRewardVideo(i_EventName, [i_Success, i_Failed](bool i_IsSuccess) {
        if (i_IsSuccess) {
            if (i_Success) i_Success();
        } else if (i_Failed) {
            i_Failed();
        }
    });
}

// Tickets are credited here, not at the catch: 2 stored and 3 per win give 5. A skin is only
// announced for listeners to grant, and cash changes nothing in this manager.
void GochaManager::onClaimReward(RewardType i_Reward) {
    switch (i_Reward) {
        case RewardType::Ticket:
            storage().SetTicketStashCount(storage().TicketStashCount() + gocha().Rewards.Ticket.TicketPerWin);
            Screen::SetTicket(storage().TicketStashCount());
            break;
        case RewardType::Skin: OnSkinAcquiredRewardListener.raise(); break;
        case RewardType::Paypal: break;
    }
}

void GochaManager::onCatchSuccess() {
    using VarnokSDKSlim::Tamro::PPEntries;
    using VarnokSDKSlim::Tamro::PPWrapper;
    const VarnokSDKSlim::Tamro::PPResult offer = PPWrapper::GetCashCollectValue(PPEntries::Gocha);
    // A refused offer counts as amount 0 and not free, whatever its flag says, so it cannot pass
    // the cash conditions below.
    const int amount = offer.CashCollectAmount > 0 ? offer.CashCollectAmount : 0;
    const bool isFree = offer.CashCollectAmount > 0 && offer.IsFree;
    // A catch with no video at hand still pays: the ticket was spent and the egg is out. The
    // prize is then taken without a video (COLLECT); cash that needs a video is not drawn.
    const bool videoLoaded = VN::Game::Managers::AdsHelperManager::Instance()->IsRewardVideoLoaded();
    auto* screen = machineScreen();
    // Checked before the draw so that no prize is counted against its limit without a screen to
    // show it.
    if (!screen) return;
    const auto& rewards = gocha().Rewards;
    const float r = engine::Random::value();
    // With a chance of 0.3, a draw of 0.2 tries cash and then a skin, while 0.5 goes straight to
    // tickets. A major that is switched off or used up also ends in tickets, so a catch shown here
    // always has a prize.
    if (r < rewards.ChanceOfWinningMajors) {
        // The limit counts prizes shown, not claimed: with a maximum of 2, cash can be drawn at
        // counter 0 and 1 but not at 2.
        if (amount > 0 && (videoLoaded || isFree) && PPWrapper::IsWork() && m_PPCounter < rewards.Paypal.MaxCountPerSession &&
            rewards.Paypal.IsWork) {
            ++m_PPCounter;
            Screen::State().LastPaypal = amount;
            screen->ShowReward(RewardType::Paypal, isFree);
            return;
        }
        if (m_SkinCounter < rewards.Skins.MaxCountPerSession && rewards.Skins.IsWork) {
            ++m_SkinCounter;
            screen->ShowReward(RewardType::Skin, !videoLoaded);
            return;
        }
    }
    // Set before ShowReward so that the figure is in place when the prize screen needs it.
    Screen::State().BonusTicket = rewards.Ticket.TicketPerWin;
    screen->ShowReward(RewardType::Ticket, !videoLoaded);
}

}  // namespace VN::Game::Meta::Gocha
