#include "game/meta/claw/ScreenGochaMachine.h"
#include "engine/core/WakeUp.h"

#include <algorithm>
#include <utility>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "game/frame/GameConfig.h"
#include "game/frame/StorageManager.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/meta/claw/ClawRig.h"
#include "game/meta/claw/GochaScreens.h"
#include "game/meta/claw/TicketWidgets.h"

namespace VN::Game::Meta::Gocha {

namespace {
const VarnokSDKSlim::GochaData& gocha() { return VarnokSDKSlim::GameConfig::Instance()->GochaData; }
VarnokSDKSlim::StorageManager& storage() { return *VarnokSDKSlim::StorageManager::Instance(); }
}  // namespace

const char* ScreenGochaMachine::RewardTypeName(RewardType i_Type) {
    switch (i_Type) {
        case RewardType::Skin: return "Skin";
        case RewardType::Paypal: return "Paypal";
        case RewardType::Ticket: return "Ticket";
    }
    return "Ticket";
}

void ScreenGochaMachine::awake() {
    m_CreatedConnections += GochaEggs::OnEggCatchedListeners.connect([this](GochaEggs* i_Egg) { onEggCatched(i_Egg); });
    m_CreatedConnections += GrapplerController::OnCatchRelasedListeners.connect([this] { onCatchReleased(); });
    // With no play running, the play controls follow the ticket count (a refill while the machine
    // is shown turns the video control into the ticket one).
    m_CreatedConnections += OnRefreshTickets.connect([this] {
        if (IsOpen() && !m_Playing) refreshPlayButtons();
    });
    m_CreatedConnections += VarnokSDKSlim::StorageManager::GochaTicketCountUpdatedListeners.connect([this](int i_Count) {
        if (m_LastStoredCount >= 0 && i_Count > m_LastStoredCount) OnNewTicketAvailableListeners.raise();
        m_LastStoredCount = i_Count;
    });
}

void ScreenGochaMachine::onDestroy() {
    m_CreatedConnections.clear();
    m_StepConnections.clear();
    MenuScreenBaseV2::onDestroy();
}

void ScreenGochaMachine::SetRef() {
    // The heaps come from a source of the machine's own, drawn from the game's once: a seed
    // replays the same heaps whatever else draws numbers meanwhile.
    m_Random.seed(engine::Random::nextU64());
    m_Eggs.clear();
    m_EggsPosition.clear();
    std::vector<GochaEggs*> eggs;
    gameObject().getComponentsInChildren<GochaEggs>(eggs, true);
    for (auto* egg : eggs) {
        m_Eggs.emplace_back(egg);
        m_EggsPosition.push_back(egg->transform().localPosition().xy());
    }
}

std::vector<engine::Vec2> ScreenGochaMachine::heapPositions() {
    // The eggs of the lowest row keep their places; the ones above go to dips of that row picked
    // at random, so the prizes worth aiming at lie elsewhere every time.
    std::vector<engine::Vec2> out = m_EggsPosition;
    if (out.empty()) return out;
    float floorY = out[0].y;
    for (engine::Vec2 p : out) floorY = std::min(floorY, p.y);
    std::vector<float> row;
    for (engine::Vec2 p : out)
        if (p.y < floorY + 0.1f) row.push_back(p.x);
    std::sort(row.begin(), row.end());
    std::vector<float> dips;
    for (size_t i = 1; i < row.size(); ++i) dips.push_back((row[i - 1] + row[i]) * 0.5f);
    for (engine::Vec2& p : out) {
        if (p.y < floorY + 0.1f || dips.empty()) continue;
        const size_t pick = static_cast<size_t>(m_Random.range(0, static_cast<int>(dips.size())));
        p.x = dips[pick];
        dips.erase(dips.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    return out;
}

void ScreenGochaMachine::refreshPlayButtons() {
    if (auto* b = m_PlayWithTicketBtn.get()) b->setActive(State().Ticket > 0);
    if (auto* b = m_PlayWithAdsBtn.get()) b->setActive(State().Ticket <= 0);
}

void ScreenGochaMachine::OpenGochaMachine() {
    if (IsOpen()) return;
    OnOpenListeners.raise();
    m_Result.reset();
    m_OfferCounter = 0;
    m_Playing = false;
    m_Decided = false;
    m_FailCountdown = 0;
    stopRoutine(m_PopupSequence);
    m_StepConnections.clear();
    if (auto* claw = m_GrapplerController.get())
        if (auto* world = engine::PhysicsWorld2D::Of(claw->gameObject()))
            m_StepConnections += world->FixedStepListeners.connect([this](float i_Seconds) { fixedStep(i_Seconds); });
    // Every position gets a fresh random key; the eggs take the positions in key order.
    std::vector<std::pair<float, engine::Vec2>> keyed;
    for (engine::Vec2 p : heapPositions()) keyed.emplace_back(m_Random.value(), p);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each egg also lands a little off its place, so no two heaps lie quite the same; the
    // offsets come from the game's random source, so a seed replays the same heap.
    for (size_t i = 0; i < m_Eggs.size() && i < keyed.size(); ++i) {
        const engine::Vec2 offset{m_Random.range(-k_EggJitter, k_EggJitter), 0.f};
        if (auto* egg = m_Eggs[i].get()) egg->Init(keyed[i].second + offset);
    }
    refreshPlayButtons();
    m_TimerUpdate = 0;
    Open();
    // Show the countdown at once rather than after the first step.
    RefillStep();
}

void ScreenGochaMachine::Play() {
    if (!IsOpen() || m_Playing || State().Ticket <= 0) return;
    startPlay();
}

void ScreenGochaMachine::startPlay() {
    m_Playing = true;
    m_Decided = false;
    if (auto* b = m_PlayWithTicketBtn.get()) b->setActive(false);
    if (auto* b = m_PlayWithAdsBtn.get()) b->setActive(false);
    OnPlayStartListeners.raise();
}

void ScreenGochaMachine::PlayWithAds() {
    if (!IsOpen() || m_Playing) return;
    engine::Ref<ScreenGochaMachine> self = this;
    OnWatchedAdsListeners.raise(
        "GochaPlayWithRV",
        [self] {
            auto* s = self.get();
            // A late success (machine closed, or a play already started) grants nothing twice.
            if (!s || !s->IsOpen() || s->m_Playing) return;
            if (auto* b = s->m_PlayWithAdsBtn.get()) b->setActive(false);
            const int byVideo = gocha().Ticket.TicketsByRv;
            storage().SetTicketStashCount(byVideo);
            SetTicket(storage().TicketStashCount());
            ++s->m_OfferCounter;
            s->startPlay();
        },
        nullptr);
}

void ScreenGochaMachine::update() {
    m_TimerUpdate += engine::Time::deltaTime();
    if (m_TimerUpdate > k_RefillStep && IsOpen()) {
        m_TimerUpdate = 0;
        RefillStep();
    }
    if (!IsOpen()) {
        m_NotifyTimer += engine::Time::deltaTime();
        if (m_NotifyTimer >= k_NotifyStep) {
            m_NotifyTimer = 0;
            checkNewTicket();
        }
    }
}

double ScreenGochaMachine::wakeUpIn() const {
    // Ordered as update() runs them: a refill step is due once its timer is past the step.
    if (IsOpen()) return engine::wakeUpAfter(m_TimerUpdate, k_RefillStep);
    return engine::wakeUpAfter(m_NotifyTimer, k_NotifyStep);
}

void ScreenGochaMachine::RefillStep() {
    const auto& countdown = gocha().Ticket;
    const int s = countdown.TimerSecCount();
    m_TimerSecCount = s;
    if (s > 0) {
        if (auto* label = m_HoursMinutesTime.get()) label->SetSeconds(s);
        return;
    }
    const int stored = storage().TicketStashCount();
    if (stored < countdown.MaxTicketStack) {
        storage().SetTicketStashCount(stored + 1);
        SetTicket(storage().TicketStashCount());
        countdown.InitNewTimer();
    }
}

void ScreenGochaMachine::checkNewTicket() {
    const auto& countdown = gocha().Ticket;
    if (storage().TicketStashCount() < countdown.MaxTicketStack && countdown.TimerSecCount() <= 0) OnNewTicketAvailableListeners.raise();
}

void ScreenGochaMachine::onEggCatched(GochaEggs* i_Egg) {
    // Only an egg of a running play counts, and only until the play's result is known: one
    // result per play, a catch or a miss.
    if (!m_Playing || m_Decided) return;
    m_Decided = true;
    m_Result = i_Egg;
    m_FailCountdown = 0;
    OnCatchedSuccessListeners.raise();
}

void ScreenGochaMachine::onCatchReleased() {
    if (m_Decided) return;
    m_FailCountdown = k_FailDelay;
}

void ScreenGochaMachine::fixedStep(float i_Seconds) {
    // The wait for a late egg counts in the rig's own time, as the eggs fall in it: an egg
    // that enters the chute within the delay is the catch at any frame rate.
    if (m_FailCountdown <= 0) return;
    m_FailCountdown -= i_Seconds;
    if (m_FailCountdown > 1e-4f) return;
    m_FailCountdown = 0;
    if (!m_Decided && IsOpen() && m_Playing) {
        m_Decided = true;
        OnCatchedFailedListeners.raise();
    }
}

void ScreenGochaMachine::ShowReward(RewardType i_RewardType, bool i_IsFree) {
    auto* reward = m_ScreenGochaReward.get();
    if (!reward) return;
    OnScreenOpen.raise();
    if (i_RewardType == RewardType::Ticket) reward->SetTicketText("+" + std::to_string(State().BonusTicket));
    if (i_RewardType == RewardType::Paypal) reward->SetPPText(VarnokSDKSlim::Tamro::PPExtension::CashFormattedString(State().LastPaypal));
    reward->ShowReward(i_RewardType, i_IsFree);
    stopRoutine(m_PopupSequence);
    m_PopupSequence = startRoutine(waitRewardScreenClose(i_RewardType));
}

engine::Routine ScreenGochaMachine::waitRewardScreenClose(RewardType i_RewardType) {
    engine::Ref<ScreenGochaReward> reward = m_ScreenGochaReward;
    co_await engine::NextFrame{};
    co_await engine::Until{[reward] { return !reward || !reward->IsOpen(); }};
    OnScreenClose.raise();
    auto* screen = reward.get();
    if (!screen || !screen->OfferAccepted()) {
        OnPlayRestartAttempListeners.raise();
        co_return;
    }
    if (i_RewardType == RewardType::Paypal) {
        if (screen->RVWatched) OnClaimRewardListeners.raise(RewardType::Paypal);
        OnPlayRestartAttempListeners.raise();
        co_return;
    }
    if (screen->IsFree()) {
        OnClaimRewardListeners.raise(i_RewardType);
        OnPlayRestartAttempListeners.raise();
        co_return;
    }
    OnWatchedAdsListeners.raise(
        ScreenGochaReward::k_ClaimPlacement,
        [i_RewardType] {
            OnClaimRewardListeners.raise(i_RewardType);
            OnPlayRestartAttempListeners.raise();
        },
        [] { OnPlayRestartAttempListeners.raise(); });
}

void ScreenGochaMachine::ShowTicketOffer() {
    auto* offer = m_ScreenGochaTicketOffer.get();
    if (!offer || m_OfferCounter >= k_MaxOffers) return;
    ++m_OfferCounter;
    offer->Open();
    OnScreenOpen.raise();
    stopRoutine(m_PopupSequence);
    m_PopupSequence = startRoutine(waitTicketOfferClose());
}

engine::Routine ScreenGochaMachine::waitTicketOfferClose() {
    engine::Ref<ScreenGochaTickerOffer> offer = m_ScreenGochaTicketOffer;
    co_await engine::NextFrame{};
    co_await engine::Until{[offer] { return !offer || !offer->IsOpen(); }};
    OnScreenClose.raise();
    auto* screen = offer.get();
    if (!screen || !screen->OfferAccepted()) {
        CloseGochaMachine();
        co_return;
    }
    engine::Ref<ScreenGochaMachine> self = this;
    OnWatchedAdsListeners.raise(
        "GochaSecondChanceRV",
        [self] {
            if (auto* s = self.get(); s && s->IsOpen()) {
                OnSecondChanceListeners.raise();
                s->Restart();
            }
        },
        [self] {
            if (auto* s = self.get()) s->CloseGochaMachine();
        });
}

void ScreenGochaMachine::Restart() {
    OnPlayRestartListeners.raise();
    m_Result.reset();
    m_Playing = false;
    m_Decided = false;
    m_FailCountdown = 0;
    refreshPlayButtons();
}

void ScreenGochaMachine::CloseGochaMachine() {
    if (!IsOpen()) return;
    m_Playing = false;
    m_FailCountdown = 0;
    stopRoutine(m_PopupSequence);
    CloseTryAnim();
    OnCloseListeners.raise();
    // The badge on the game screen catches up with what happened inside.
    checkNewTicket();
}

}  // namespace VN::Game::Meta::Gocha
