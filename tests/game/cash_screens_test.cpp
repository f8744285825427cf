// The cash reward progression on screen: the cash offer screen, the win progression row, the
// flying gift and the balance displays, on the real level with a stand-in cash-out client.
#include <gtest/gtest.h>

#include "game/frame/ModalQueue.h"
#include "game/ui/DailySignin.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/DevCashClient.h"
#include "engine/display/TextLabel.h"
#include "engine/sdk/BasaltSDK.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/AdsManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/PlayerPrefs.h"
#include "game/frame/StorageManager.h"
#include "game/frame/cash/PPProgressionWinData.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/managers/ScoreManager.h"
#include "game/ui/CongratulationPayPal.h"
#include "game/ui/MenuScreenBaseV2.h"
#include "game/ui/PPFlyGift.h"
#include "game/ui/PPProgression.h"
#include "game/ui/PayPalBalance.h"

namespace {

using VarnokSDKSlim::Tamro::PPProgressionWinData;
using VarnokSDKSlim::Tamro::PPWrapper;
using VN::Game::UI::PPProgression;
using VN::Game::UI::PPProgressionButton;
using State = VN::Game::UI::PPProgressionButton::eState;

// Turns a wait in seconds into frames in until. The literal counts below rest on the same rate, so
// frames(30) is half a second.
constexpr double k_Frame = 1.0 / 60.0;

// ------------------------------------------------------------------------- steps and arrow

TEST(PPProgressionWinData, StepsArePagedAsTheFirstBlockThatReachesTheLevel) {
    struct Case {
        std::vector<int> levels;
        int next;
        int level;
        int count;
        std::vector<int> steps;
    };
    // With {2, 4, 7} and next 5 the steps run 2, 4, 7, 12, 17 and on, cut into blocks of count.
    // Level 12 is still reached by the first block of four, while 13 needs the second, 17 to 32.
    // When next is 0 or less the list is finite: in blocks of two, {2, 4, 7} ends with the short
    // block {7}, which is the answer for level 100.
    const std::vector<Case> cases = {
        {{2, 4, 7}, 5, 1, 4, {2, 4, 7, 12}},
        {{2, 4, 7}, 5, 12, 4, {2, 4, 7, 12}},
        {{2, 4, 7}, 5, 13, 4, {17, 22, 27, 32}},
        {{2, 4, 7}, 5, 33, 4, {37, 42, 47, 52}},
        {{2, 4, 7}, 5, -7, 4, {2, 4, 7, 12}},  // a stored level below 1 shows the first page
        {{2, 4, 7}, 5, 5, 0, {}},
        {{}, 5, 1, 3, {6, 11, 16}},
        // No steps after the listed ones: the last block of listed steps, never a repeat.
        {{2, 4, 7}, 0, 100, 2, {7}},
        {{2, 4, 7, 9}, -3, 100, 2, {7, 9}},
        {{2, 4, 7}, 0, 3, 2, {2, 4}},
        {{}, 0, 5, 3, {}},
        // A huge stored level is reached by arithmetic, not by building every page.
        {{2}, 1, std::numeric_limits<int>::max(), 2, {std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " next " << c.next << " count " << c.count);
        PPProgressionWinData data{c.levels, c.next};
        EXPECT_EQ(data.GetProgression(c.level, c.count), c.steps);
    }
}

TEST(PPProgression, ArrowSitsOnTheStepOrBetweenItsNeighbours) {
    // Buttons 100 wide at 100, 300, 500 on a 600-wide track, steps 2, 4, 7.
    const std::vector<int> levels = {2, 4, 7};
    const std::vector<float> positions = {100, 300, 500}, widths = {100, 100, 100};
    struct Case {
        const char* name;
        int level;
        float x;
    };
    // Level 5 lies a third of the way from step 4 to step 7, so the arrow goes a third of the way
    // from 350, the right edge of the second button, to 450, the left edge of the third: 383.33.
    // Past the last step it runs from 550 toward 595 and is held there, as level 50 shows.
    const Case cases[] = {
        {"fresh install before the first step", 1, 5.f},  // lo = max(0, 1) = 1, t = 0
        {"on a step", 4, 300.f},
        {"between steps", 5, 350.f + (450.f - 350.f) / 3.f},
        {"past the last step", 8, 550.f + (595.f - 550.f) / 3.f},
        {"far past the last step", 50, 595.f},
        {"below 1", -3, 5.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(PPProgression::ArrowPosition(c.level, levels, positions, widths, 600.f), c.x, 1e-3f);
    }
    EXPECT_FLOAT_EQ(PPProgression::ArrowPosition(3, {}, {}, {}, 600.f), -99.f) << "no buttons";
}

// ---------------------------------------------------------------------------- on the level

class CashScreens : public testing_game::GameFixture {
protected:
    // The reward screen flag and the cash client are set before the base SetUp, so the level comes
    // up with them. What follows needs m_App and has to come after. The configuration is copied
    // before the first change to it, since TearDown writes that copy back.
    void SetUp() override {
        m_RewardScreens = true;
        // The client offers 150 cents and no free claim until a test edits its settings. With
        // m_CashOpen false m_Client stays null, so tests on that path must not use it.
        if (m_CashOpen) m_Client = app::InstallDevCashClient({true, 150, false});
        GameFixture::SetUp();
        // The sign-in calendar and the rate prompt would open over these screens; they have tests of their own.
        VarnokSDKSlim::PlayerPrefs::SetString("DateSignInV5", "-8560991620854775808");  // signed in, in 2100
        if (auto* signin = m_App->scene().findObjectOfType<VN::Game::UI::ScreenDailySignin>(true)) signin->stopAllRoutines();
        if (auto* prompts = VarnokSDKSlim::ModalQueue::Instance()) prompts->setEnabled(false);
        m_Saved = config();
        // Half a second is 30 frames. Tests that need the decline button wait 40 frames, and the
        // case that must press before it shows waits 20.
        settings().CongratulationCoinsData.DelayToShowNoThanks = 0.5f;
        auto n = kit().network();
        n.loadDelaySeconds = 0;
        n.rewardVideoSeconds = 0.4f;
        n.closeAllowedAfterSeconds = 0.1f;
        kit().setNetwork(n);
    }
    // Tests write to the shared configuration, such as the progression steps and the PPFlyGift
    // values, so the saved copy goes back before the next test. The cash client is detached while
    // the base fixture is still up.
    void TearDown() override {
        config() = m_Saved;
        PPWrapper::SetClient(nullptr);
        GameFixture::TearDown();
    }
    static VarnokSDKSlim::GameConfig& config() { return *VarnokSDKSlim::GameConfig::Instance(); }
    static VarnokSDKSlim::SettingsData& settings() { return config().Settings; }
    static engine::sdk::BasaltSDKAd& kit() { return engine::sdk::BasaltSDKAd::instance(); }

    // Sets whether the network has videos and how the next one ends. With i_Fill true it also
    // waits up to five seconds for one to load, because an offer is refused while there is none. A
    // failed ASSERT here leaves this helper but not the calling test, which runs on.
    void videos(bool i_Fill, engine::sdk::eAdOutcome i_Outcome = engine::sdk::eAdOutcome::Reward) {
        auto n = kit().network();
        n.fill = i_Fill;
        n.nextOutcome = i_Outcome;
        kit().setNetwork(n);
        if (i_Fill) {
            ASSERT_TRUE(until([] { return VarnokSDKSlim::AdsManager::Instance()->IsRewardVideoLoaded(); }, 5)) << "no video loaded";
        }
    }
    // Runs a frame before each check, so the condition is first read one frame after the call. The
    // frame count is truncated: a wait shorter than one frame runs nothing and returns false
    // without a check.
    bool until(const std::function<bool()>& i_Done, double i_Seconds) {
        for (int i = 0; i < static_cast<int>(i_Seconds / k_Frame); ++i) {
            frames(1);
            if (i_Done()) return true;
        }
        return false;
    }
    // Two 5s and a 4 that rises next to them make a new 6.
    void newHighest() {
        // The first five values are the top row, which is row 4 for tap. The tapped 4 is the third
        // value there; it becomes a 5 beside the two 5s, and the three merge.
        setBoard({5, 5, 4, 1, 2, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1});
        tap(2, 4);
        rest();
    }
    VN::Game::UI::ScreenCongratulationPayPal& cashScreen() {
        return *m_App->scene().find("ScreenCongratulationPayPal")->getComponent<VN::Game::UI::ScreenCongratulationPayPal>();
    }
    bool coinsScreenOpen() {
        return m_App->scene().find("ScreenCongratulationCoins")->getComponent<VN::Game::UI::ScreenCongratulationCoins>()->IsOpen();
    }
    bool shown(const std::string& i_Name) { return m_App->pressablePosition(i_Name).has_value(); }
    // Reads the stored amount directly, past PPWrapper, so a test can tell a credit that was saved
    // from one held just in memory.
    int stored() { return VarnokSDKSlim::PlayerPrefs::GetInt("QX_SDK_cash_amount", 0); }
    std::string text(const std::string& i_Name) { return m_App->scene().find(i_Name)->getComponent<engine::TextLabel>()->text(); }
    size_t requests(const std::string& i_Placement) {
        size_t n = 0;
        for (auto& e : events("AdRequest"))
            if (e["placement"] == i_Placement) ++n;
        return n;
    }

    bool m_CashOpen = true;
    app::DevCashOutClient* m_Client = nullptr;
    VarnokSDKSlim::GameConfig m_Saved;
};

// Follows one offer from the tap to the credit: the lookup is logged, the screen opens after a
// delay, the video plays and the amount lands. The video has to be loaded before the tap, because
// the lookup is made as the board settles.
TEST_F(CashScreens, ANewHighestOffersCashForLevelUpAndTheVideoClaimCreditsExactlyTheOffer) {
    videos(true);
    newHighest();
    auto offers = events("CashOffer");
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]["entry"], "LevelUp");
    EXPECT_EQ(offers[0]["amount"], 150);
    EXPECT_EQ(offers[0]["free"], false);
    EXPECT_FALSE(cashScreen().IsOpen()) << "after a tap sequence the offer keeps its opening delay";
    ASSERT_TRUE(until([&] { return cashScreen().IsOpen(); }, 1.0));
    EXPECT_FALSE(coinsScreenOpen());
    EXPECT_TRUE(cashScreen().m_Combo->activeSelf());
    EXPECT_FALSE(cashScreen().m_Gift->activeSelf());
    EXPECT_TRUE(shown("CongratulationPaypalController.DownCollectRV"));
    EXPECT_FALSE(shown("CongratulationPaypalController.DownCollectFree"));
    EXPECT_FALSE(shown("CongratulationPaypalController.DownNoThanks")) << "the decline waits for its delay";
    EXPECT_EQ(m_App->scene().find("ScreenCongratulationPayPal")->find("AmountText")->getComponent<engine::TextLabel>()->text(), "$1.50");

    // The second press comes before the first has finished its video. It must add neither a
    // request nor a credit: the checks below expect one request and 150 cents.
    press("CongratulationPaypalController.DownCollectRV");
    press("CongratulationPaypalController.DownCollectRV");
    ASSERT_TRUE(until([&] { return !cashScreen().IsOpen(); }, 6.0));
    EXPECT_EQ(requests("RV_CongratulationPayPal"), 1u) << "one video for one choice";
    EXPECT_EQ(PPWrapper::GetCashBalance(), 150);
    EXPECT_EQ(stored(), 150);
    const auto changes = events("OnBalanceChange");
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back()["cash"], 150);
    EXPECT_EQ(text("PPAmountText"), "$1.50 USD");
}

TEST_F(CashScreens, EachShowingTakesOneChoice) {
    using engine::sdk::eAdOutcome;
    struct Case {
        const char* name;
        bool free;
        eAdOutcome outcome;
        std::vector<std::string> presses;
        int credited;
        bool openAfter;  // the screen is still up, waiting for the decline
        bool early = false;  // pressed before the decline has shown
        int gap = 60;        // frames between presses
    };
    const std::string F = "CongratulationPaypalController.DownCollectFree", V = "CongratulationPaypalController.DownCollectRV",
                      N = "CongratulationPaypalController.DownNoThanks";
    // A gap of 0 puts the second press right after the first. {N, F} then tests that a decline
    // already made wins over a late collect, and {F, N} that a claim in flight is not lost to a
    // decline. Two video cases list V twice to show that a failed or cut short video cannot be
    // tried again on the same showing.
    const std::vector<Case> cases = {
        {"free twice", true, eAdOutcome::Reward, {F, F}, 150, false},
        {"decline after collect", true, eAdOutcome::Reward, {F, N}, 150, false},
        {"collect while the decline closes the screen", true, eAdOutcome::Reward, {N, F}, 0, false, false, 0},
        {"decline while the claim flies", true, eAdOutcome::Reward, {F, N}, 150, false, false, 0},
        {"video fails", false, eAdOutcome::Fail, {V, V}, 0, true},
        {"video closed early", false, eAdOutcome::CloseEarly, {V, V}, 0, true},
        {"video fails before the decline shows", false, eAdOutcome::Fail, {V}, 0, true, true},
    };
    // The cases run on one level and the balance carries over: 150, 300, 300, 450, and 450 through
    // the three video cases. Each case must end with the screen closed, or the next newHighest
    // would start under it.
    int balance = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Client->settings().free = c.free;
        videos(true, c.outcome);
        newHighest();
        ASSERT_TRUE(until([&] { return cashScreen().IsOpen(); }, 1.0));
        frames(c.early ? 20 : 40);  // the decline shows after 0.5 s
        const size_t videosBefore = requests("RV_CongratulationPayPal");
        for (size_t i = 0; i < c.presses.size(); ++i) {
            // The loop skips buttons that are gone, which would let this case pass without its
            // late press. The check makes sure that the press really happens.
            if (i > 0 && c.gap == 0 && c.presses[0] == N) {
                ASSERT_TRUE(shown(c.presses[i])) << "the late press reaches the button while the screen closes";
            }
            if (!shown(c.presses[i])) continue;  // gone with the choice: a player cannot press it
            press(c.presses[i]);
            frames(c.gap);
        }
        if (c.presses[0] == V) {
            EXPECT_EQ(requests("RV_CongratulationPayPal"), videosBefore + 1);
        }
        frames(4 * 60);
        balance += c.credited;
        EXPECT_EQ(PPWrapper::GetCashBalance(), balance);
        EXPECT_EQ(cashScreen().IsOpen(), c.openAfter);
        if (c.openAfter) {
            ASSERT_TRUE(shown(N)) << "only the decline remains";
            press(N);
            frames(60);
            EXPECT_FALSE(cashScreen().IsOpen());
            EXPECT_EQ(PPWrapper::GetCashBalance(), balance);
        }
    }
}

// The reset comes while the claim's icons are still flying. The credit must not depend on the
// flight being finished: three seconds later the balance and the stored value both hold 150,
// neither a part nor a double amount.
TEST_F(CashScreens, AResetDuringTheClaimStillCreditsTheWholeAmount) {
    m_Client->settings().free = true;
    videos(true);
    newHighest();
    ASSERT_TRUE(until([&] { return cashScreen().IsOpen(); }, 1.0));
    frames(30);
    press("CongratulationPaypalController.DownCollectFree");
    frames(8);  // the first icons are in the air, the rest not yet spawned
    VarnokSDKSlim::GameManager::Instance()->ResetGame();
    frames(3 * 60);
    EXPECT_EQ(PPWrapper::GetCashBalance(), 150);
    EXPECT_EQ(stored(), 150);
}

// An amount of 0 makes the client's answer unusable even though a video is loaded. After a tap the
// player still gets the coins screen, while the gift's entry point logs its lookup and shows
// nothing.
TEST_F(CashScreens, RefusedLookupsFallBackToCoinsAfterATapAndShowNothingElsewhere) {
    m_Client->settings().amount = 0;
    videos(true);
    newHighest();
    frames(40);
    EXPECT_TRUE(coinsScreenOpen());
    EXPECT_FALSE(cashScreen().IsOpen());
    auto offers = events("CashOffer");
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]["refused"], "no amount");
    // The coins screen is claimed and closed first. Left open from the tap, it would make the
    // later check fail whatever the gift entry did.
    press("CongratulationCoinsController.ClaimSimpleDown");
    frames(4 * 60);

    m_App->scene().findObjectOfType<VN::Game::Managers::CongratulationManager>()->ShowFlyGift();
    frames(30);
    EXPECT_FALSE(cashScreen().IsOpen());
    EXPECT_FALSE(coinsScreenOpen()) << "the other entry points never open the coins screen";
    EXPECT_EQ(events("CashOffer").back()["entry"], "FlyPP");
}

// No video is asked for here, while the client would still offer 150. The refusal therefore comes
// from the video and not from the amount.
TEST_F(CashScreens, WithoutAVideoNothingCashIsOffered) {
    newHighest();
    frames(40);
    EXPECT_TRUE(coinsScreenOpen());
    auto offers = events("CashOffer");
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]["refused"], "no video");
}

// Checks when the progression moves: restarting after a lost run raises the stored number from 1
// to 2, and the row picks it up with the new game. The steps are 2, 4, 7 and 12, so at 1 each
// button is Next and at 2 the first becomes Current.
TEST_F(CashScreens, AFinalFailureAdvancesTheProgressionAndTheRowShowsItAfterTheReset) {
    config().PPProgressionWin = {{2, 4, 7}, 5};
    auto& storage = *VarnokSDKSlim::StorageManager::Instance();
    storage.SetPPWinProgresssion(1);
    auto* row = m_App->scene().findObjectOfType<PPProgression>();
    row->m_ButtonCount = 4;
    row->init();
    frames(3);
    auto states = [&] {
        std::vector<State> out;
        for (auto& b : row->Buttons()) out.push_back(b->State());
        return out;
    };
    EXPECT_EQ(states(), (std::vector<State>{State::Next, State::Next, State::Next, State::Next}));
    EXPECT_TRUE(row->m_Root->activeSelf()) << "shown while the cash feature is active";

    // Five wasted taps end the run; without a video there is no revive.
    const std::vector<int> stripes = {1, 2, 3, 4, 1, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1};
    // The tapped 1 becomes a 2 with a single 2 beside it, which is no match, so the tap is spent.
    // The board is set again each round to keep the five taps alike.
    for (int i = 0; i < 5; ++i) {
        setBoard(stripes);
        tap(0, 0);
        rest();
    }
    ASSERT_TRUE(until([&] { return shown("ButtonRestart"); }, 12.0));
    frames(30);
    // The restart button being on screen changes nothing yet. The press makes the failure final
    // and moves the stored number at once, before the row is rebuilt.
    EXPECT_EQ(storage.PPWinProgresssion(), 1);
    press("ButtonRestart");  // the run ends without a continue
    EXPECT_EQ(storage.PPWinProgresssion(), 2);
    EXPECT_EQ(states(), (std::vector<State>{State::Next, State::Next, State::Next, State::Next})) << "not rebuilt until the new game";
    frames(60);
    EXPECT_EQ(states(), (std::vector<State>{State::Current, State::Next, State::Next, State::Next}));
    const float arrow = row->m_ProgressionData.Arrow->anchoredPosition().x;
    EXPECT_FLOAT_EQ(arrow, row->Buttons()[0]->Self->anchoredPosition().x) << "the arrow sits on the current step";
    EXPECT_GT(row->FillAmount(), 0.f);
}

TEST_F(CashScreens, TheRowPagesAndItsCurrentStepClaimsTheProgressionOffer) {
    config().PPProgressionWin = {{2, 4, 7}, 5};
    auto* row = m_App->scene().findObjectOfType<PPProgression>();
    row->m_ButtonCount = 4;
    struct Case {
        int p;
        std::vector<std::string> labels;
        std::vector<State> states;
    };
    // Steps below p are Old, the equal one is Current and higher ones are Next. At 13 the first
    // page, which ends with 12, no longer reaches the level, so the row turns to 17 to 32 with no
    // step current.
    const std::vector<Case> cases = {
        {4, {"2", "4", "7", "12"}, {State::Old, State::Current, State::Next, State::Next}},
        {13, {"17", "22", "27", "32"}, {State::Next, State::Next, State::Next, State::Next}},
        {27, {"17", "22", "27", "32"}, {State::Old, State::Old, State::Current, State::Next}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        VarnokSDKSlim::StorageManager::Instance()->SetPPWinProgresssion(c.p);
        row->init();
        frames(3);
        std::vector<std::string> labels;
        std::vector<State> states;
        for (auto& b : row->Buttons()) {
            labels.push_back(b->TextLevel());
            states.push_back(b->State());
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(states, c.states);
    }
    // The last case left 27 stored, so the claim button belongs to the third step. Claiming opens
    // the offer within two frames and turns the step Old, which also removes the button, so the
    // step cannot be claimed twice.
    videos(true);
    press("PPProgressionButton.downClaim");
    frames(2);
    EXPECT_TRUE(cashScreen().IsOpen()) << "the progression offer opens at once";
    EXPECT_EQ(events("CashOffer").back()["entry"], "Progresspp");
    EXPECT_EQ(row->Buttons()[2]->State(), State::Old);
    EXPECT_FALSE(shown("PPProgressionButton.downClaim"));
}

TEST_F(CashScreens, TheGiftFliesOnlyWhenReadyAlternatesAndOpensTheGiftOffer) {
    settings().PPFlyGift = {2.f, 0.5f, 1.75f};
    auto* gift = m_App->scene().findObjectOfType<VN::Game::UI::PPFlyGift>();
    gift->setEnabled(false);
    gift->setEnabled(true);
    frames(3 * 60);
    EXPECT_TRUE(events("PPFlyGift").empty()) << "no video, no gift";
    EXPECT_EQ(gift->m_State, VN::Game::UI::PPFlyGift::eState::WaitPPAndRV);

    videos(true);
    ASSERT_TRUE(until([&] { return shown("PPFlyGift.DownToGift"); }, 1.1));
    const float start = gift->m_Gift->anchoredPosition().x;
    frames(30);
    EXPECT_GT(gift->m_Gift->anchoredPosition().x, start) << "the first flight crosses from the left";
    // The gift must first be seen to vanish. Without this wait the next one would succeed during
    // the same flight, and no second flight would be tested.
    ASSERT_TRUE(until([&] { return !shown("PPFlyGift.DownToGift"); }, 3.0));
    ASSERT_TRUE(until([&] { return shown("PPFlyGift.DownToGift"); }, 2.0)) << "after the cool-down it flies again";
    const float second = gift->m_Gift->anchoredPosition().x;
    frames(30);
    EXPECT_LT(gift->m_Gift->anchoredPosition().x, second) << "and crosses the other way";
    auto flights = events("PPFlyGift");
    ASSERT_EQ(flights.size(), 2u);
    EXPECT_NE(flights[0]["IsLeft"], flights[1]["IsLeft"]);

    press("PPFlyGift.DownToGift");
    frames(2);
    ASSERT_TRUE(cashScreen().IsOpen());
    EXPECT_TRUE(cashScreen().m_Gift->activeSelf());
    EXPECT_FALSE(cashScreen().m_Combo->activeSelf());
    EXPECT_EQ(events("CashOffer").back()["entry"], "FlyPP");
    EXPECT_EQ(gift->m_State, VN::Game::UI::PPFlyGift::eState::WaitCloseCongratulation);
    frames(40);
    press("CongratulationPaypalController.DownNoThanks");
    frames(30);
    EXPECT_EQ(gift->m_State, VN::Game::UI::PPFlyGift::eState::Cooldown);

    // A tap whose offer finds no amount opens nothing; the gift rests and comes back.
    m_Client->settings().amount = 0;
    ASSERT_TRUE(until([&] { return shown("PPFlyGift.DownToGift"); }, 2.0));
    press("PPFlyGift.DownToGift");
    EXPECT_FALSE(cashScreen().IsOpen());
    frames(90);
    EXPECT_EQ(gift->m_State, VN::Game::UI::PPFlyGift::eState::Cooldown);
    EXPECT_TRUE(until([&] { return shown("PPFlyGift.DownToGift"); }, 2.0));
}

// Amounts are in cents: 1234 reads $12.34, and 66 more make 1300. The cash-out target is 20000, so
// the bar stands at 1300 / 20000 = 0.065.
TEST_F(CashScreens, TheBalanceWindowShowsTheBalanceTargetTipAndRules) {
    PPWrapper::AddCash(1234);
    frames(1);
    EXPECT_EQ(text("PPAmountText"), "$12.34 USD");
    press("PP_UI_Main");
    frames(30);
    EXPECT_EQ(text("PayPalBalanceText"), "$12.34");
    EXPECT_EQ(text("CashOutAmountText"), "Cash out from $200.00");

    // A change while the window is closed is picked up when it opens again.
    press("PayPalBalanceMainWindow.Close");
    frames(30);
    PPWrapper::AddCash(66);
    press("PP_UI_Main");
    frames(30);
    EXPECT_EQ(text("PayPalBalanceText"), "$13.00");
    auto* bar = m_App->scene().findObjectOfType<VN::Game::UI::PayPalBalanceProgress>();
    EXPECT_FLOAT_EQ(bar->Fraction(), 1300.f / 20000.f);

    press("PayPalBalanceMainWindow.DownCashOut");
    EXPECT_TRUE(m_App->scene().find("Tip")->activeSelf()) << "below the target the tip toggles";
    EXPECT_FALSE(shown("QxCenterCanvas"));
    // Adds the missing 18700, which brings the balance to exactly 20000. The form opens then, so
    // reaching the target is enough.
    PPWrapper::AddCash(20000 - 1300);
    press("PayPalBalanceMainWindow.DownCashOut");
    frames(2);
    // The stand-in client has no service to send to: the form says so and closes on OK.
    EXPECT_TRUE(shown("QxCenterCanvas")) << "at the target the cash-out form opens";
    EXPECT_TRUE(shown("FailPanel"));
    EXPECT_FALSE(shown("QxCenterCanvas.SubmitInfo"));
    press("QxCenterCanvas.CloseParent.Fail");
    frames(2);
    EXPECT_FALSE(shown("QxCenterCanvas"));

    press("PayPalBalanceMainWindow.Rules");
    frames(30);
    auto* rules = m_App->scene().findObjectOfType<VN::Game::UI::PayPalBalanceMainWindowRules>();
    ASSERT_NE(rules, nullptr) << "the rules are open";
    EXPECT_EQ(rules->Page(), 0);
    EXPECT_TRUE(rules->m_Pages[0]->activeSelf());
    EXPECT_FALSE(rules->m_Pages[1]->activeSelf());
    // Page counts from 0, so two presses reach the last page. The other two must neither wrap to
    // the start nor run past the end.
    for (int i = 0; i < 4; ++i) press("PayPalBalanceMainWindowRules.NextPage");
    EXPECT_EQ(rules->Page(), 2) << "the last page stays";
    EXPECT_TRUE(rules->m_Pages[2]->activeSelf());
}

// Needs no level, just one object with a label and the component. A text without {0} is left as it
// is; with two placeholders both are filled with the same target amount.
TEST(CashOutAmountText, AFormatWithoutAPlaceholderShowsUnchanged) {
    engine::Scene scene;
    engine::GameObject* g = scene.createObject("Target");
    auto* label = g->addComponent<engine::TextLabel>("Cash out soon", 20.f, engine::Color::white());
    auto* target = g->addComponent<VN::Game::UI::CashOutAmountText>();
    target->m_Text = label;
    target->Refresh();
    EXPECT_EQ(label->text(), "Cash out soon");
    target->m_TextFormat = "{0} / {0}";
    target->Refresh();
    EXPECT_EQ(label->text(), "$200.00 / $200.00");
}

// The cash feature inactive: the game plays as it did, with nothing cash shown or looked up.
struct CashInactive : CashScreens {
    // The flag must be cleared before the base SetUp runs, since that is where it decides whether
    // a client is installed.
    void SetUp() override {
        m_CashOpen = false;
        CashScreens::SetUp();
    }
};

// A video is loaded, so the missing client is the sole reason that nothing cash appears. The event
// list is empty rather than holding a refusal, so the lookup is not even tried, unlike in the
// refused cases above.
TEST_F(CashInactive, EverythingCashIsHiddenAndTheCoinsScreenStandsAlone) {
    videos(true);
    newHighest();
    frames(40);
    EXPECT_TRUE(coinsScreenOpen());
    EXPECT_FALSE(cashScreen().IsOpen());
    EXPECT_TRUE(events("CashOffer").empty());
    EXPECT_FALSE(shown("PP_UI_Main"));
    EXPECT_FALSE(m_App->scene().findObjectOfType<PPProgression>()->m_Root->activeSelf());
    EXPECT_EQ(text("PPAmountText"), "$0.00 USD");
    PPWrapper::AddCash(500);
    EXPECT_EQ(PPWrapper::GetCashBalance(), 0);
    frames(25 * 60);
    EXPECT_TRUE(events("PPFlyGift").empty()) << "the gift never flies";
}

}  // namespace
