/*
 * Tests the claw machine from two sides. The ClawTest cases run the game in this process on a
 * fixed clock, choose what the ad network and the cash client answer, and read the screens, ticket
 * stash and cooldown directly; several raise the egg event themselves, so the result does not
 * depend on the claw's physics. The ClawRunner cases write a script, run the game binary on it
 * with a fixed seed, and compare the events in the trace it leaves. Tickets link the two: a play
 * spends one, a timer, video or prize adds one or more, and an empty stash leads to the ticket
 * offer.
 */
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/display/TextLabel.h"
#include "engine/sdk/BasaltSDK.h"
#include "engine/ui/Button.h"
#include "game/frame/AdsHelperManager.h"
#include "game/frame/PackedDateTime.h"
#include "game/frame/PlayerPrefs.h"
#include "game/frame/StorageManager.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/managers/GochaManager.h"
#include "game/meta/claw/ClawRig.h"
#include "game/meta/claw/GochaScreens.h"
#include "game/meta/claw/ScreenGochaMachine.h"
#include "game/meta/claw/TicketWidgets.h"
#include "tests/game/GameFixture.h"

namespace {

using namespace VN::Game::Meta::Gocha;
using VarnokSDKSlim::Clock;
using VarnokSDKSlim::StorageManager;
using RewardType = ScreenGochaMachine::RewardType;

// A cash-out client that is open and offers a fixed amount at every reward moment.
class FakeCashClient : public VarnokSDKSlim::Tamro::ICashOutClient {
public:
    // In cents: the prize screen shows 150 as "$1.50".
    int amount = 150;
    bool isFree = false;
    int cash = 0;
    // Success is reported inside the call, so the client counts as ready without any frame
    // passing.
    void Init(const InitInfo&, std::function<void()> i_Success, std::function<void(const std::string&)>) override { i_Success(); }
    VarnokSDKSlim::Tamro::eQxStatus Status() const override { return VarnokSDKSlim::Tamro::eQxStatus::QX_OPEN; }
    bool HasConfig() const override { return true; }
    void SetCollectLogDelegate(LogDelegate) override {}
    // The event name is ignored, so each request gets the same offer. Fields of o_Result not set
    // here keep the caller's values.
    void ShowCollectWithEvent(const std::string&, VarnokSDKSlim::Tamro::PPResult& o_Result) override {
        o_Result.CashCollectAmount = amount;
        o_Result.IsFree = isFree;
    }
    void AddCash(int i_Cents) override { cash += i_Cents; }
    void SubCash(int i_Cents) override { cash -= i_Cents; }
    int GetCash() const override { return cash; }
    std::optional<int> CashOutTargetItemValue() const override { return std::nullopt; }
};

// Runs the game with a clock that moves only when a test calls Clock::Advance. Stepping frames
// leaves the ticket cooldown untouched, so a test can compare the remaining seconds exactly.
class ClawTest : public testing_game::GameFixture {
protected:
    void SetUp() override {
        // The clock is fixed before the base class starts the game, so start-up already reads the
        // fixed time.
        Clock::SetFixed(1'800'000'000);
        GameFixture::SetUp();
    }
    void TearDown() override {
        // The wrapper outlives the game, so the fake is taken out here and cannot reach the next
        // test. The clock source is reset last, after the base class has shut the game down.
        VarnokSDKSlim::Tamro::PPWrapper::SetClient(nullptr);
        GameFixture::TearDown();
        Clock::SetSource({});
    }
    ScreenGochaMachine& machine() { return *m_App->scene().findObjectOfType<ScreenGochaMachine>(true); }
    ScreenGochaReward& reward() { return *machine().m_ScreenGochaReward.get(); }
    ScreenGochaTickerOffer& offer() { return *machine().m_ScreenGochaTicketOffer.get(); }
    StorageManager& storage() { return *StorageManager::Instance(); }
    VarnokSDKSlim::TicketCountdown& countdown() { return VarnokSDKSlim::GameConfig::Instance()->GochaData.Ticket; }
    VarnokSDKSlim::RewardSettings& rewards() { return VarnokSDKSlim::GameConfig::Instance()->GochaData.Rewards; }
    // Asks whether the control can be pressed now, which is stricter than being in the scene: a
    // hidden control exists but gives no position.
    bool shown(const std::string& i_Name) { return m_App->pressablePosition(i_Name).has_value(); }
    std::string label(const std::string& i_Name) { return m_App->scene().find(i_Name)->getComponent<engine::TextLabel>()->text(); }
    // The 30 frames let the opening finish before a test looks at the controls.
    void open() {
        press("GochaIconButton");
        frames(30);
    }
    // Copies the current network settings, changes three of them and writes the copy back, so the
    // other settings survive. With i_Fill it then steps up to 300 frames until a video is loaded;
    // without it no frame passes, so callers step frames themselves.
    void videos(bool i_Fill) {
        auto& kit = engine::sdk::BasaltSDKAd::instance();
        engine::sdk::SimulatedAdNetwork n = kit.network();
        n.fill = i_Fill;
        n.nextOutcome = engine::sdk::eAdOutcome::Reward;
        n.loadDelaySeconds = 0;
        kit.setNetwork(n);
        for (int i = 0; i < 300 && i_Fill && !VN::Game::Managers::AdsHelperManager::Instance()->IsRewardVideoLoaded(); ++i) frames(1);
    }
    // Frames until the predicate holds; false after i_Seconds.
    bool until(const std::function<bool()>& i_Done, double i_Seconds) {
        for (int i = 0; i < static_cast<int>(i_Seconds * 60); ++i) {
            if (i_Done()) return true;
            frames(1);
        }
        return i_Done();
    }
};

// With unit letters the two largest units are shown: 3725 s is 1 h 2 min 5 s and reads "1h:02m".
// Zero seconds are dropped after whole minutes (660 gives "11m"), but zero minutes stay after
// hours. A time already past reads as 0s.
TEST(HoursMinuteTime, CountdownTexts) {
    struct Case {
        int seconds;
        bool useText;
        const char* text;
    } cases[] = {{21600, true, "Next Ticket: 6h:00m"}, {605, true, "Next Ticket: 10m:05s"}, {660, true, "Next Ticket: 11m"},
                 {59, true, "Next Ticket: 59s"},       {3725, true, "Next Ticket: 1h:02m"}, {21600, false, "Next Ticket: 6:00"},
                 {605, false, "Next Ticket: 10:05"},   {59, false, "Next Ticket: 59"},     {-5, true, "Next Ticket: 0s"}};
    for (const Case& c : cases) EXPECT_EQ(HoursMinuteTime::Format(c.seconds, c.useText), c.text) << c.seconds;
}

TEST_F(ClawTest, FreshInstallOffersOnlyTheVideoPlayAndStartsTheCooldown) {
    open();
    ASSERT_TRUE(machine().IsOpen());
    EXPECT_EQ(storage().TicketStashCount(), 0);
    EXPECT_TRUE(shown("ScreenGochaMachine.PlayWithAds"));
    EXPECT_FALSE(shown("ScreenGochaMachine.Play"));
    // The full cooldown, 21600 s, still shows after the opening frames because the clock stands
    // still.
    EXPECT_EQ(label("HoursMinuteTime"), "Next Ticket: 6h:00m");
    EXPECT_TRUE(VarnokSDKSlim::PlayerPrefs::HasKey(VarnokSDKSlim::TicketCountdown::k_LastTimeStoreKey));
    // Nothing to catch with: the claw controls are out of reach.
    press("GrapplerController.TryCatch");
    EXPECT_FALSE(machine().m_GrapplerController->OnPilot());
}

TEST_F(ClawTest, RefillsOneTicketPerExpiredTimerUpToTheStack) {
    // 18 hours away with no ticket: one ticket, not three, and the cooldown starts again.
    countdown().InitNewTimer();
    // Three cooldowns of six hours have passed, which would give three tickets if each elapsed
    // period were paid out.
    Clock::Advance(18 * 3600);
    open();
    EXPECT_EQ(storage().TicketStashCount(), 1);
    EXPECT_EQ(countdown().TimerSecCount(), countdown().TicketCooldown);
    frames(60);
    EXPECT_EQ(storage().TicketStashCount(), 1);
    EXPECT_TRUE(shown("ScreenGochaMachine.Play"));

    // A full stash and an expired timer: nothing is added until a play spends one.
    storage().SetTicketStashCount(2);
    // Seven hours is past the six-hour cooldown, so the timer has expired while the stash is full
    // at 2. The play takes the stash to 1, and the waiting timer fills it to 2 again and starts
    // over.
    Clock::Advance(7 * 3600);
    frames(60);
    EXPECT_EQ(storage().TicketStashCount(), 2);
    press("ScreenGochaMachine.Play");
    frames(30);
    EXPECT_EQ(storage().TicketStashCount(), 2) << "the spent ticket comes back at the next step";
    EXPECT_EQ(countdown().TimerSecCount(), countdown().TicketCooldown);
}

TEST_F(ClawTest, AnUnreadableTimerRestartsTheCooldown) {
    VarnokSDKSlim::PlayerPrefs::SetString(VarnokSDKSlim::TicketCountdown::k_LastTimeStoreKey, "not a moment");
    EXPECT_EQ(countdown().TimerSecCount(), countdown().TicketCooldown);
    // The read above must also have replaced the bad text in the store with a moment that parses;
    // otherwise the cooldown would start over at each read and never run out.
    EXPECT_TRUE(VarnokSDKSlim::PackedDateTime::ParseUtcSeconds(
        VarnokSDKSlim::PlayerPrefs::GetString(VarnokSDKSlim::TicketCountdown::k_LastTimeStoreKey)));
}

// One ticket lights the last slot, not the first. A count above the number of slots, such as 3,
// lights both and must not run past the list.
TEST_F(ClawTest, StashSlotsFillFromTheEnd) {
    struct Case {
        int tickets;
        std::vector<bool> lit;
    } cases[] = {{0, {false, false}}, {1, {false, true}}, {2, {true, true}}, {3, {true, true}}};
    open();
    auto* stash = m_App->scene().find("TicketStashUI")->getComponent<TicketStashUI>();
    ASSERT_EQ(stash->m_TicketsList.size(), 2u);
    for (const Case& c : cases) {
        // No frame is stepped before the slots are read, so they have to be updated within this
        // call.
        ScreenGochaMachine::SetTicket(c.tickets);
        std::vector<bool> lit;
        for (auto& slot : stash->m_TicketsList) lit.push_back(slot->IsOn());
        EXPECT_EQ(lit, c.lit) << c.tickets;
    }
}

TEST_F(ClawTest, AFreeTicketMomentStoredYearsAheadReadsAsNow) {
    // One run with the clock ten years ahead; back on the real clock the next free ticket is one
    // cooldown away, not ten years.
    Clock::Advance(int64_t{3650} * 86400);
    // Stores a moment that lies 315,360,000 s ahead once the clock is set back.
    countdown().InitNewTimer();
    Clock::Advance(-int64_t{3650} * 86400);
    EXPECT_EQ(countdown().TimerSecCount(), countdown().TicketCooldown);
    // Only passes if the earlier read stored the corrected moment. If the future moment were
    // merely treated as now at each read, a full cooldown would still remain here.
    Clock::Advance(countdown().TicketCooldown);
    EXPECT_LE(countdown().TimerSecCount(), 0);
}

TEST_F(ClawTest, TheMachineButtonIsRefusedWhileTheBoardResolvesOrAPopupIsOpen) {
    auto* icon = m_App->scene().find("GochaIconButton")->getComponent<GochaIconButton>();
    EXPECT_EQ(icon->RefusalReason(), "");
    field().m_IsInputWorks = false;
    EXPECT_EQ(icon->RefusalReason(), "the board is busy");
    press("GochaIconButton");
    EXPECT_FALSE(machine().IsOpen());
    // Input is given back first, so the next refusal can only come from the open popup.
    field().m_IsInputWorks = true;
    storage().SetItemAdd(0);
    m_App->scene().findObjectOfType<VN::Game::UI::ScreenBuyItem>(true)->Open();
    frames(30);
    EXPECT_EQ(icon->RefusalReason(), "another screen is open");
    // Calls the button's handler directly, so the refusal is checked in the button itself and does
    // not depend on whether the popup covers it.
    icon->Down();
    frames(5);
    EXPECT_FALSE(machine().IsOpen());
}

TEST_F(ClawTest, PrizeChoiceFollowsChanceCapsAndTheCashFeature) {
    videos(true);
    auto* fake = new FakeCashClient;
    // The wrapper takes ownership here. The raw pointer stays valid only until the client is
    // replaced or TearDown removes it.
    VarnokSDKSlim::Tamro::PPWrapper::SetClient(std::unique_ptr<VarnokSDKSlim::Tamro::ICashOutClient>(fake));
    auto& manager = *GochaManager::Instance();
    open();
    // Each row lists the prizes of consecutive catches, in order. With chance 1 the cash prize
    // comes first, then the skin, and once both have been given the third catch falls back to a
    // ticket.
    struct Case {
        const char* name;
        float chance;
        bool cash, skins;
        std::vector<RewardType> prizes;
    } cases[] = {
        {"chance 0", 0.f, true, true, {RewardType::Ticket, RewardType::Ticket}},
        {"chance 1, cash and skins", 1.f, true, true, {RewardType::Paypal, RewardType::Skin, RewardType::Ticket}},
        {"cash switched off", 1.f, false, false, {RewardType::Ticket}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rewards().ChanceOfWinningMajors = c.chance;
        rewards().Paypal.IsWork = c.cash;
        rewards().Skins.IsWork = c.skins;
        // The counters hold how many cash and skin prizes were given. Without the reset, the
        // prizes of one row would use up the caps of the next.
        manager.m_PPCounter = manager.m_SkinCounter = 0;
        for (RewardType expected : c.prizes) {
            // Starts at the point where a catch has succeeded, so no claw movement is needed.
            manager.onCatchSuccess();
            frames(30);
            ASSERT_TRUE(reward().IsOpen());
            EXPECT_EQ(reward().m_RewardType, expected);
            if (expected == RewardType::Ticket) {
                EXPECT_EQ(reward().m_TicketRewardText->text(), "+1");
            }
            if (expected == RewardType::Paypal) {
                EXPECT_EQ(reward().m_PPRewardText->text(), "$1.50");
            }
            // The screen has to close before the next catch; otherwise the IsOpen check would pass
            // on the previous prize.
            reward().NoThanksButton();
            frames(30);
        }
    }
    // Without a loaded video the catch still pays: the prize is collected without one, and a
    // cash prize that needs a video is not drawn.
    videos(false);
    frames(5);
    manager.m_PPCounter = manager.m_SkinCounter = 0;
    // The chance is still 1 from the last row and skins are off, so cash is the only major prize
    // left. Getting a ticket therefore shows that the missing video ruled cash out, not the draw.
    rewards().Skins.IsWork = false;
    rewards().Paypal.IsWork = true;
    manager.onCatchSuccess();
    frames(30);
    ASSERT_TRUE(reward().IsOpen());
    EXPECT_EQ(reward().m_RewardType, RewardType::Ticket);
    EXPECT_TRUE(reward().IsFree());
    EXPECT_TRUE(shown("ScreenGochaReward.DownCollect"));
    EXPECT_FALSE(shown("ScreenGochaReward.WatchRVButton"));
}

TEST_F(ClawTest, AFreeCashPrizeFliesWithoutAVideoAndIsGrantedOnce) {
    videos(true);
    auto* fake = new FakeCashClient;
    // A free offer needs no video, so the screen shows the plain collect button instead of the
    // video button, even though a video is loaded.
    fake->isFree = true;
    VarnokSDKSlim::Tamro::PPWrapper::SetClient(std::unique_ptr<VarnokSDKSlim::Tamro::ICashOutClient>(fake));
    rewards().ChanceOfWinningMajors = 1;
    rewards().Paypal.IsWork = true;
    open();
    std::vector<RewardType> granted;
    auto c = ScreenGochaMachine::OnClaimRewardListeners.connect([&](RewardType r) { granted.push_back(r); });
    GochaManager::Instance()->onCatchSuccess();
    frames(30);
    EXPECT_TRUE(shown("ScreenGochaReward.DownCollect"));
    EXPECT_FALSE(shown("ScreenGochaReward.WatchRVButton"));
    press("ScreenGochaReward.DownCollect");
    // The second press comes while the prize is still on its way and must not add a second entry
    // to granted.
    press("ScreenGochaReward.DownCollect");
    ASSERT_TRUE(until([&] { return !reward().IsOpen(); }, 6));
    frames(5);
    // The flag is set by a free collect as well, so it means that the prize was taken, not that a
    // video was played.
    EXPECT_TRUE(reward().RVWatched);
    EXPECT_EQ(granted, std::vector<RewardType>{RewardType::Paypal});
}

// The machine's figures are the game's: a new game in the same process shows neither the last
// game's cash prize nor its bonus tickets.
TEST_F(ClawTest, ANewGameInTheSameProcessStartsWithoutTheLastGamesPrize) {
    // Non-zero figures are planted in state that outlives the game object, so the zeros below can
    // only come from the new game's start.
    ScreenGochaMachine::State() = {3, 275, 2};
    // The order matters: the trace is closed and the old game destroyed before start() builds the
    // new one.
    m_Trace.close();
    m_App.reset();
    start();
    EXPECT_EQ(ScreenGochaMachine::State().LastPaypal, 0);
    EXPECT_EQ(ScreenGochaMachine::State().BonusTicket, 0);
    EXPECT_EQ(ScreenGochaMachine::State().Ticket, 0) << "the count shown comes from the store when the machine opens";
}

TEST_F(ClawTest, ThePrizeScreenTakesOneChoice) {
    videos(true);
    open();
    ScreenGochaMachine::State().BonusTicket = 1;
    machine().ShowReward(RewardType::Ticket, false);
    frames(10);
    EXPECT_FALSE(shown("ScreenGochaReward.NoThanksButton")) << "the decline waits for its delay";
    // Both handlers are called directly with no frame between them, because the decline button is
    // not on screen yet. The first choice stands, so OfferAccepted stays true after the decline.
    reward().WatchRVButton();
    reward().NoThanksButton();
    EXPECT_TRUE(reward().OfferAccepted());
    // About 3.3 s, enough for the video to end and the screen to close.
    frames(200);
    EXPECT_FALSE(reward().IsOpen());
    EXPECT_FALSE(reward().m_NoThanksButton->activeSelf()) << "its timer stopped with the choice";
}

TEST_F(ClawTest, TheTicketOfferCountsDownAndStaysOpen) {
    open();
    machine().ShowTicketOffer();
    // The offer counts unscaled time from its opening.
    for (int i = 0; i < 192; ++i) frames(1);  // 3.2 s
    // 192 frames are 3.2 s, which leaves 1.8 s of the 5 s countdown, shown as "2".
    EXPECT_EQ(offer().m_TimerText->text(), "2");
    EXPECT_TRUE(offer().m_CloseRoot->activeSelf());
    EXPECT_TRUE(offer().m_CountdownRoot->activeSelf());
    // 302 frames in all, or about 5.03 s. The end of the countdown removes the ring only; the
    // offer itself waits for the player.
    frames(110);  // past 5 s
    EXPECT_FALSE(offer().m_CountdownRoot->activeSelf());
    EXPECT_TRUE(offer().IsOpen());
    EXPECT_TRUE(m_App->scene().find("OfferTicket")->activeInHierarchy()) << "the ticket on offer stays where the ring was";
    press("ScreenGochaTickerOffer.NoThanks");
    // Pressed after the decline, so it must neither start a video nor turn the refusal into an
    // acceptance.
    press("ScreenGochaTickerOffer.WatchRV");
    frames(40);
    EXPECT_FALSE(offer().OfferAccepted());
    EXPECT_FALSE(machine().IsOpen()) << "declining closes the machine";
}

TEST_F(ClawTest, AWatchedSecondChanceGivesOneTicketAndRestarts) {
    videos(true);
    open();
    machine().ShowTicketOffer();
    frames(30);
    press("ScreenGochaTickerOffer.WatchRV");
    // Waits for the event instead of a fixed number of frames, since the video takes time to play.
    ASSERT_TRUE(until([&] { return !events("OnSecondChanceListeners").empty(); }, 10));
    frames(2);
    // The second chance gives one ticket, unlike the machine's own video play, which gives two.
    // One is enough to bring back the ticket play button in place of the video one.
    EXPECT_EQ(storage().TicketStashCount(), 1);
    EXPECT_TRUE(machine().IsOpen());
    EXPECT_TRUE(shown("ScreenGochaMachine.Play"));
    EXPECT_FALSE(shown("ScreenGochaMachine.PlayWithAds"));
}

TEST_F(ClawTest, OneCatchPerPlayAndNoCatchOutsideAPlay) {
    storage().SetTicketStashCount(2);
    open();
    int successes = 0;
    auto c = ScreenGochaMachine::OnCatchedSuccessListeners.connect([&] { ++successes; });
    GochaEggs* a = machine().m_Eggs[0].get();
    GochaEggs* b = machine().m_Eggs[1].get();
    // Raises the egg event by hand, as if the claw had delivered an egg, but with no play running.
    GochaEggs::OnEggCatchedListeners.raise(a);
    EXPECT_EQ(successes, 0) << "an egg between plays wins nothing";
    press("ScreenGochaMachine.Play");
    GochaEggs::OnEggCatchedListeners.raise(a);
    // A second egg in the same play is dropped: the success count stays at 1 and the result
    // remains the first egg.
    GochaEggs::OnEggCatchedListeners.raise(b);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(machine().m_Result.get(), a);
}

TEST_F(ClawTest, ACaughtEggWinsTicketsBehindAVideoAndTheMachineRestarts) {
    videos(true);
    storage().SetTicketStashCount(1);
    open();
    press("ScreenGochaMachine.Play");
    // The ticket is spent as soon as the play starts, not when it ends. The prize later takes the
    // stash from 0 back to 1.
    EXPECT_EQ(storage().TicketStashCount(), 0);
    GochaEggs::OnEggCatchedListeners.raise(machine().m_Eggs[0].get());
    frames(30);
    ASSERT_TRUE(reward().IsOpen());
    EXPECT_EQ(reward().m_TicketRewardText->text(), "+1");
    press("ScreenGochaReward.WatchRVButton");
    ASSERT_TRUE(until([&] { return !events("OnClaimRewardListeners").empty(); }, 10));
    frames(5);
    EXPECT_EQ(events("OnClaimRewardListeners").back()["Reward"], "Ticket");
    EXPECT_EQ(storage().TicketStashCount(), 1);
    EXPECT_EQ(events("OnPlayRestartListeners").size(), 1u);
    EXPECT_TRUE(shown("ScreenGochaMachine.Play"));
}

TEST_F(ClawTest, ClawSequenceReachesTheBottomGrabsAndReturns) {
    storage().SetTicketStashCount(1);
    open();
    press("ScreenGochaMachine.Play");
    auto& claw = *machine().m_GrapplerController.get();
    auto& motor = *machine().m_MotorController.get();
    // Over the chute nothing is touched: the rope runs out to its full length.
    claw.TryCatch();
    // The second call comes while the claw is already catching and must be ignored; the single
    // OnStartCatchListeners event checked at the end proves it.
    claw.TryCatch();
    // 45 frames are 0.75 s, by which time the rope is fully out but the catch has not ended.
    frames(45);
    EXPECT_FLOAT_EQ(claw.RopeLength(), VarnokSDKSlim::GameConfig::Instance()->GochaData.Grappler.MaxLength);
    EXPECT_EQ(claw.m_State, GrapplerController::State::Catching);
    motor.Move(1);
    // Minus half the width is the left end of the travel, over the chute, where the carriage stood
    // when the catch began.
    EXPECT_FLOAT_EQ(motor.X(), -0.5f * motor.m_RectSizeDelta.x) << "the carriage ignores the player during a catch";
    ASSERT_TRUE(until([&] { return !events("OnCatchRelasedListeners").empty(); }, 4));
    // Two more seconds let the rope wind back to its resting length of 1 before the events are
    // counted.
    frames(120);
    EXPECT_EQ(events("OnStartCatchListeners").size(), 1u);
    EXPECT_EQ(events("OnEndPointReachedListerners").size(), 1u);
    EXPECT_EQ(events("OnCatchedFailedListeners").size(), 1u);
    EXPECT_FLOAT_EQ(claw.RopeLength(), 1.f);
}

// --------------------------------------------------------------------------- through the binary

std::string readAll(const std::filesystem::path& i_Path) {
    std::ifstream in(i_Path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// i_Name is the stem of the script, data folder, trace and error file. A new name therefore means
// a fresh install, and reusing one would carry over the earlier run's saved tickets. Standard
// output is dropped and the error output kept for failure messages. The result is the exit code,
// or -1 if the shell did not exit normally.
int runGame(const std::filesystem::path& i_Dir, const std::string& i_Script, const std::string& i_Name, const std::string& i_Flags = "") {
    std::ofstream(i_Dir / (i_Name + ".txt")) << i_Script;
    const std::string command = std::string(MERGE_GAME_BINARY) + " --headless --seed 4 " + i_Flags + " --data-dir " + (i_Dir / (i_Name + "-data")).string() +
                                " --script " + (i_Dir / (i_Name + ".txt")).string() + " --trace " + (i_Dir / (i_Name + ".jsonl")).string() +
                                " >/dev/null 2>" + (i_Dir / (i_Name + ".err")).string();
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Reduces a trace to the events that tell how a visit went, in the order they were written. A
// claim carries its reward and an opening its screen, so "OnClaimRewardListeners Ticket" is one
// entry; all other events are left out.
std::vector<std::string> story(const std::filesystem::path& i_Trace) {
    std::vector<std::string> out;
    std::ifstream in(i_Trace);
    for (std::string line; std::getline(in, line);) {
        const auto e = nlohmann::json::parse(line);
        const std::string name = e["e"];
        // Searching backwards from position 0 can only match at the start, so this keeps just the
        // screens whose name begins with ScreenGocha.
        if (name == "OnPlayStartListeners" || name == "OnCatchedSuccessListeners" || name == "OnCatchedFailedListeners" ||
            name == "OnPlayRestartListeners" || name == "OnCloseListeners")
            out.push_back(name);
        else if (name == "OnClaimRewardListeners")
            out.push_back(name + " " + e["Reward"].get<std::string>());
        else if (name == "ScreenOpened" && e["screen"].get<std::string>().rfind("ScreenGocha", 0) == 0)
            out.push_back("open " + e["screen"].get<std::string>());
    }
    return out;
}

TEST(ClawRunner, AWellAimedPlayCatchesAnEggAndWinsATicket) {
    namespace fs = std::filesystem;
    const fs::path dir = testing_game::freshDataDir("claw-catch");
    fs::create_directories(dir);
    // A fresh install: the machine opens with no ticket, the video pays for the play; the carriage
    // stops over the egg lying on top of the heap, the claw settles, then the catch.
    const std::string script =
        "ads fill on\nads load-delay 0.2\nads outcome reward\nwait 0.8\npress ButtonPlay\nwait 1\n"
        "press GochaIconButton\nwait 0.8\npress ScreenGochaMachine.PlayWithAds\nwait 7\n"
        "hold MotorController.MoveRight 0.8\nwait 2\npress GrapplerController.TryCatch\nwait 5\n"
        "press ScreenGochaReward.WatchRVButton\nwait 7\n";
    ASSERT_EQ(runGame(dir, script, "catch"), 0) << readAll(dir / "catch.err");
    const std::vector<std::string> expected = {"open ScreenGochaMachine", "OnPlayStartListeners", "open ScreenGochaReward",
                                               "OnCatchedSuccessListeners", "OnClaimRewardListeners Ticket", "OnPlayRestartListeners"};
    EXPECT_EQ(story(dir / "catch.jsonl"), expected);
    const std::string trace = readAll(dir / "catch.jsonl");
    // The video gave two tickets, the play took one, the prize adds one.
    const size_t success = trace.find("OnCatchedSuccessListeners");
    // The count goes 0, 2, 1, 2, so it already was 2 before the catch. The last such line is the
    // one to compare, and the closing brace keeps the 2 from matching the start of a longer
    // number.
    const size_t stored = trace.rfind(R"("e":"GochaTicketCountUpdatedListeners","Count":2})");
    ASSERT_NE(success, std::string::npos);
    EXPECT_TRUE(stored != std::string::npos && stored > success) << "the prize ticket is stored";
    // The catch replays the same, byte for byte.
    ASSERT_EQ(runGame(dir, script, "catch2"), 0);
    EXPECT_EQ(readAll(dir / "catch2.jsonl"), trace);
    // Reached only if no ASSERT failed, because a failed ASSERT leaves the test at once. The
    // scripts, traces and error files then stay on disk to be looked at.
    fs::remove_all(dir);
}

TEST(ClawRunner, AMissWithNoTicketLeftOffersOneAndDecliningCloses) {
    namespace fs = std::filesystem;
    const fs::path dir = testing_game::freshDataDir("claw-miss");
    fs::create_directories(dir);
    // Over the chute there is nothing to catch; the video gave two tickets, so miss twice.
    const std::string script =
        "ads fill on\nads load-delay 0.2\nads outcome reward\nwait 0.8\npress ButtonPlay\nwait 1\n"
        "press GochaIconButton\nwait 0.6\npress ScreenGochaMachine.Play\n"
        "store int TicketStashCount 1\npress GochaIconButton\nwait 0.6\npress ScreenGochaMachine.Play\n"
        "press ScreenGochaMachine.Play\npress GrapplerController.TryCatch\nwait 6\npress ScreenGochaTickerOffer.NoThanks\nwait 1\n";
    // The run stops with code 2 at the first press of Play: a fresh install has no ticket, so that
    // button cannot be pressed and the rest of the script is not reached.
    ASSERT_EQ(runGame(dir, script, "miss"), 2) << "the ticket play control is not shown with no ticket";
    // Puts one ticket in the store before the machine opens. The single miss then empties the
    // stash, and the offer appears. The 2.5 s wait after it gives the decline button time to show.
    const std::string fixed = std::string("ads fill on\nwait 0.8\npress ButtonPlay\nwait 1\nstore int TicketStashCount 1\n") +
                              "press GochaIconButton\nwait 0.6\npress ScreenGochaMachine.Play\n" +
                              "press GrapplerController.TryCatch\nuntil OnCatchedFailedListeners 10\nwait 2.5\n" +
                              "press ScreenGochaTickerOffer.NoThanks\nwait 1\n";
    ASSERT_EQ(runGame(dir, fixed, "miss2"), 0) << readAll(dir / "miss2.err");
    // The offer opens from inside the failure's own raise, so its line comes first.
    const std::vector<std::string> expected = {"open ScreenGochaMachine", "OnPlayStartListeners", "open ScreenGochaTickerOffer",
                                               "OnCatchedFailedListeners", "OnCloseListeners"};
    EXPECT_EQ(story(dir / "miss2.jsonl"), expected);
    // The same seed and script give the same trace, byte for byte.
    ASSERT_EQ(runGame(dir, fixed, "miss3"), 0);
    EXPECT_EQ(readAll(dir / "miss3.jsonl"), readAll(dir / "miss2.jsonl"));
    fs::remove_all(dir);
}

// The rig acts in the physics steps, so a play comes out the same at any frame rate: the same
// result, from the same egg, and one result per play. (The runner's presses take two frames, so
// the scripts wait long enough for the claw to hang still.)
TEST(ClawRunner, ThePlaysComeOutTheSameAtAnyFrameRate) {
    namespace fs = std::filesystem;
    const fs::path dir = testing_game::freshDataDir("claw-rates");
    fs::create_directories(dir);
    const std::string prefix =
        "ads fill on\nads load-delay 0.2\nads outcome reward\nwait 0.8\npress ButtonPlay\nwait 1\n"
        "press GochaIconButton\nwait 0.8\npress ScreenGochaMachine.PlayWithAds\nwait 7\n";
    // Waits for the release event and not for a fixed time, then leaves 2 s for the result to be
    // written.
    const std::string end = "press GrapplerController.TryCatch\nuntil OnCatchRelasedListeners 10\nwait 2\n";
    // Each row moves the carriage to a different place, by how long the button is held; the chute
    // row does not move it at all.
    const std::vector<std::pair<std::string, std::string>> scripts = {
        {"on-top", "hold MotorController.MoveRight 0.8\nwait 2\n"},
        {"bottom-row", "hold MotorController.MoveRight 2\nwait 2\n"},
        {"between", "hold MotorController.MoveRight 1\nwait 2\n"},
        {"chute", "wait 1\n"},
    };
    // Seconds per frame: 30, 60, 90 and 120 frames a second, then 40 and 20.
    const double rates[] = {1.0 / 30, 1.0 / 60, 1.0 / 90, 1.0 / 120, 0.025, 0.05};
    // Returns the play's events as text together with the number of results. The egg's identity is
    // part of the text, so catching a different egg counts as a different outcome even when both
    // runs end in a catch.
    auto outcome = [](const fs::path& i_Trace) {
        std::string result;
        int results = 0;
        std::ifstream in(i_Trace);
        for (std::string line; std::getline(in, line);) {
            const auto e = nlohmann::json::parse(line);
            if (e["e"] == "OnCatchedFailedListeners") ++results, result += "miss ";
            if (e["e"] == "OnCatchedSuccessListeners") ++results, result += "catch ";
            if (e["e"] == "OnEggCatchedListeners") result += "egg " + e["from"].dump() + " ";
        }
        return std::pair{result, results};
    };
    int catches = 0;
    for (const auto& [name, moves] : scripts) {
        std::string reference;
        for (double dt : rates) {
            // Rounded, not cut off, because dividing may land just under the whole number. The 30
            // frames a second run of the first row is named "on-top-30", and each run gets its own
            // files.
            const std::string run = name + "-" + std::to_string(static_cast<int>(std::lround(1 / dt)));
            char flag[64];
            std::snprintf(flag, sizeof flag, "--dt %.10f", dt);
            ASSERT_EQ(runGame(dir, prefix + moves + end, run, flag), 0) << readAll(dir / (run + ".err"));
            const auto [result, results] = outcome(dir / (run + ".jsonl"));
            EXPECT_EQ(results, 1) << run << ": one result per play";
            // The first rate, 30 frames a second, sets the outcome that the other five must
            // repeat.
            if (reference.empty()) reference = result;
            EXPECT_EQ(result, reference) << run;
        }
        catches += reference.find("catch") != std::string::npos;
    }
    // Guards the table itself. If all rows missed, or all caught, equal outcomes would say little
    // about the frame rate.
    EXPECT_GE(catches, 1) << "the table holds catches as well as misses";
    EXPECT_LT(catches, static_cast<int>(scripts.size()));
    fs::remove_all(dir);
}

// Desktop keys play the machine (the arrows hold the carriage, space catches); Escape, which is
// also Android's Back, takes the top panel's close or a choice screen's decline once it is shown,
// and does nothing on the bare game screen.
TEST(ClawRunner, KeysPlayAndBackClosesTheTopPanel) {
    namespace fs = std::filesystem;
    const fs::path dir = testing_game::freshDataDir("claw-keys");
    fs::create_directories(dir);
    // Sends the back action six times, by Escape or by Back: on the game screen, right after the
    // prize opens, 1.6 s later when the decline is shown, on the restarted machine, on the
    // settings panel, and on the bare game screen again.
    const std::string script =
        "ads fill on\nads load-delay 0.2\nads outcome reward\nwait 0.8\npress ButtonPlay\nwait 1\nkey escape\n"
        "press GochaIconButton\nwait 0.8\npress ScreenGochaMachine.PlayWithAds\nwait 7\n"
        "key right 0.8\nwait 2\nkey space\nuntil OnScreenOpen 10\nkey escape\nwait 1.6\nkey back\n"
        "until OnPlayRestartListeners 10\nkey escape\nwait 1\npress ButtonOnOff\nwait 0.5\nkey escape\nwait 0.5\nkey escape\nwait 0.5\n";
    ASSERT_EQ(runGame(dir, script, "keys"), 0) << readAll(dir / "keys.err");
    std::vector<std::string> backs;
    bool caught = false;
    std::ifstream in(dir / "keys.jsonl");
    for (std::string line; std::getline(in, line);) {
        const auto e = nlohmann::json::parse(line);
        // Each back press is traced with the control it pressed, or an empty name if there was
        // nothing to close, so presses without effect are checked too.
        if (e["e"] == "BackKey") backs.push_back(e["pressed"]);
        caught = caught || e["e"] == "OnCatchedSuccessListeners";
    }
    EXPECT_TRUE(caught) << "the keys held the carriage over the egg and caught it";
    const std::vector<std::string> expected = {"", "", "ScreenGochaReward.NoThanksButton", "ScreenGochaMachine.CloseGochaMachine",
                                               "SettingsPanel.DownClose", ""};
    EXPECT_EQ(backs, expected) << "nothing on the game screen, nothing while the decline waits, then the decline, the machine, the settings";
    fs::remove_all(dir);
}

// The machine is a screen with a flow of its own: one visit holds any number of plays. Here a
// catch claimed by video, a catch declined, a miss, the ticket offer's second chance used, and
// the close; and the close button after a miss with a ticket left.
TEST(ClawRunner, OneVisitHoldsManyPlaysASecondChanceAndTheClose) {
    namespace fs = std::filesystem;
    const fs::path dir = testing_game::freshDataDir("claw-visit");
    fs::create_directories(dir);
    const std::string script =
        "ads fill on\nads load-delay 0.2\nads outcome reward\nwait 0.8\npress ButtonPlay\nwait 1\n"
        "press GochaIconButton\nwait 0.8\npress ScreenGochaMachine.PlayWithAds\nwait 7\n"
        // 1: a catch, claimed by video (two tickets from the video, one spent, one won).
        "hold MotorController.MoveRight 0.8\nwait 2\npress GrapplerController.TryCatch\nuntil OnScreenOpen 10\nwait 2\n"
        "press ScreenGochaReward.WatchRVButton\nuntil OnPlayRestartListeners 10\nwait 0.5\n"
        // 2: a catch, declined.
        "press ScreenGochaMachine.Play\nhold MotorController.MoveRight 1.4\nwait 2\npress GrapplerController.TryCatch\n"
        "until OnScreenOpen 10\nwait 2\npress ScreenGochaReward.NoThanksButton\nuntil OnPlayRestartListeners 10\nwait 0.5\n"
        // 3: a miss over the chute spends the last ticket; the offer's video gives one more.
        "press ScreenGochaMachine.Play\npress GrapplerController.TryCatch\nuntil OnCatchedFailedListeners 30\nwait 0.5\n"
        "press ScreenGochaTickerOffer.WatchRV\nuntil OnPlayRestartListeners 10\nwait 0.5\n"
        // 4: the second chance, missed; declining the next offer closes the machine.
        "press ScreenGochaMachine.Play\npress GrapplerController.TryCatch\nuntil OnCatchedFailedListeners 30\nwait 2.5\n"
        "press ScreenGochaTickerOffer.NoThanks\nwait 1\n";
    ASSERT_EQ(runGame(dir, script, "visit"), 0) << readAll(dir / "visit.err");
    // Stash through the visit: the video gives 2, play one leaves 1 and its prize makes 2, play
    // two leaves 1, and play three leaves 0, so its miss opens the offer. The offer's video gives
    // 1, play four spends it, and declining closes the machine. The declined catch has no claim
    // entry but still restarts.
    const std::vector<std::string> expected = {
        "open ScreenGochaMachine",  "OnPlayStartListeners", "open ScreenGochaReward",     "OnCatchedSuccessListeners",
        "OnClaimRewardListeners Ticket", "OnPlayRestartListeners", "OnPlayStartListeners", "open ScreenGochaReward",
        "OnCatchedSuccessListeners", "OnPlayRestartListeners",  "OnPlayStartListeners", "open ScreenGochaTickerOffer",
        "OnCatchedFailedListeners", "OnPlayRestartListeners",  "OnPlayStartListeners", "open ScreenGochaTickerOffer",
        "OnCatchedFailedListeners", "OnCloseListeners"};
    EXPECT_EQ(story(dir / "visit.jsonl"), expected);

    // The issue's repro: after a miss with a ticket left, PLAY and the close both work.
    const std::string close =
        "ads fill on\nstore int TicketStashCount 2\nwait 0.8\npress ButtonPlay\nwait 1\npress GochaIconButton\nwait 0.6\n"
        "press ScreenGochaMachine.Play\npress GrapplerController.TryCatch\nuntil OnCatchedFailedListeners 30\nwait 0.3\n"
        "press ScreenGochaMachine.Play\npress GrapplerController.TryCatch\nuntil OnCatchedFailedListeners 30\nwait 0.3\n"
        "press ScreenGochaTickerOffer.WatchRV\nuntil OnPlayRestartListeners 10\npress ScreenGochaMachine.CloseGochaMachine\nwait 0.5\n";
    ASSERT_EQ(runGame(dir, close, "close"), 0) << readAll(dir / "close.err");
    // The first OnPlayRestartListeners stands before its OnCatchedFailedListeners because the
    // restart is raised from inside the failure's own raise, as the offer's opening is.
    const std::vector<std::string> closed = {"open ScreenGochaMachine", "OnPlayStartListeners", "OnPlayRestartListeners",
                                             "OnCatchedFailedListeners", "OnPlayStartListeners", "open ScreenGochaTickerOffer",
                                             "OnCatchedFailedListeners", "OnPlayRestartListeners", "OnCloseListeners"};
    EXPECT_EQ(story(dir / "close.jsonl"), closed);
    fs::remove_all(dir);
}

}  // namespace
