// One choice per screen, played through the game binary as QA plays it: the coins reward, the
// revive offer and the booster shop with double presses, late presses and timeouts, on a
// simulated network whose videos last 0.4 s.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/Json.h"
#include "tests/game/GameFixture.h"
#include "tests/game/GameRun.h"

namespace {

namespace fs = std::filesystem;

// Holds the folder and helpers that the tests share. Each test gets a folder of its own whose data
// part holds just the ad network's settings. play() runs the binary on a copy of that part with a
// script of presses and waits, and hands back the trace as one JSON object per event. The tests
// then compare events or the last Board event, so they see only what the program wrote out.
struct OneChoiceRun : ::testing::Test {
    void SetUp() override {
        dir = testing_game::freshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir + "/data");
        std::ofstream(dir + "/data/ads_network.json")
            << R"({"fill": true, "loadDelaySeconds": 0.1, "rewardVideoSeconds": 0.4, "closeAllowedAfterSeconds": 0.2})";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the script from a fresh copy of the data folder; returns the trace's events.
    std::vector<nlohmann::json> play(const std::string& i_Script) {
        // A new number for each call gives every run its own copy, so coins or boosters stored by
        // one run can't reach the next one in the same test.
        const std::string run = dir + "/run" + std::to_string(m_Runs++);
        fs::copy(dir + "/data", run);
        std::ofstream(run + "/script.txt") << i_Script;
        // The fixed seed matters to callers that compare two runs: the coins test subtracts one
        // run's balance from another's.
        const testing_game::GameRun r = testing_game::runGame("--headless --seed 3 --data-dir " + run + " --script " + run + "/script.txt --trace " + run + "/t.jsonl", run);
        // The function returns a value, so a fatal ASSERT can't stand here; after a failed run the
        // trace is still read and the caller's checks go on.
        EXPECT_EQ(r.status, 0) << r.err;
        return testing_game::readTrace(run + "/t.jsonl");
    }
    static int count(const std::vector<nlohmann::json>& i_Trace, const std::string& i_Event) {
        int n = 0;
        // The comparison adds 1 or 0. The events are const, so each one must have the key "e": a
        // const lookup doesn't add a missing key.
        for (auto& e : i_Trace) n += e["e"] == i_Event;
        return n;
    }
    static nlohmann::json lastBoard(const std::vector<nlohmann::json>& i_Trace) {
        for (auto it = i_Trace.rbegin(); it != i_Trace.rend(); ++it)
            if ((*it)["e"] == "Board") return *it;
        // A trace without a Board event gives a JSON null, and reading a number out of it throws,
        // so such a run can't pass as a balance of 0.
        return {};
    }

    std::string dir;
    int m_Runs = 0;
};

const char* k_Start = "wait 0.6\npress ButtonPlay\nwait 2.5\n";

// Runs the player out of moves; the revive offer opens 1 s before the script goes on.
std::string outOfMoves() {
    // Every round lays the board out afresh. The first five numbers are the row y = 4, so the tap
    // on 0 0 turns the 1 of the last row into a 2 with a single 2 beside it: a pair, too few to
    // merge, which costs a move. Five rounds use up the 5 moves.
    std::string s = k_Start;
    for (int i = 0; i < 5; ++i) s += "board 1 2 3 4 1  3 4 1 2 3  1 2 3 4 1  3 4 1 2 3  1 2 3 4 1\ntap 0 0\nrest\n";
    return s + "wait 2.5\n";
}

}  // namespace

TEST_F(OneChoiceRun, TheCoinsRewardPaysOneClaimOnly) {
    // A new highest opens the coins screen: 20 plainly, 60 behind the video.
    const std::string reward = std::string(k_Start) + "board 5 5 4 1 2  3 4 1 2 3  1 2 3 4 1  3 4 1 2 3  1 2 3 4 1\ntap 2 4\nrest\nwait 1.2\n";
    // The script above makes three fives in the row y = 4 by raising its 4, then waits 1.2 s, past
    // the 1 s after which the plain claim shows, so both buttons can be pressed.
    struct Case {
        const char* name;
        const char* presses;
        int paid;
        int videos;
    };
    const Case cases[] = {
        {"the video claim twice, the second while the coins fly", "press CongratulationCoinsController.ClaimRewardDown\nwait 0.6\n"
                                                                  "press CongratulationCoinsController.ClaimRewardDown\n",
         60, 1},
        {"the plain claim, then the video claim", "press CongratulationCoinsController.ClaimSimpleDown\n"
                                                  "press CongratulationCoinsController.ClaimRewardDown\n",
         20, 0},
        {"the plain claim twice", "press CongratulationCoinsController.ClaimSimpleDown\npress CongratulationCoinsController.ClaimSimpleDown\n",
         20, 0},
    };
    // Coins from the board's own coin tiles come on top of the claims.
    const int boardCoins = lastBoard(play(reward + "wait 7\nsnapshot\n"))["coinCount"];
    // The run above presses no claim, so its balance is the baseline. What a case has beyond it is
    // what the claims paid: 60 for a doubled video claim, where a second payment would make it
    // 120.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto trace = play(reward + c.presses + "wait 6\nsnapshot\n");
        EXPECT_EQ(lastBoard(trace)["coinCount"].get<int>() - boardCoins, c.paid);
        int requests = 0;
        // Only requests for this screen's placement count, so ads asked for elsewhere don't
        // disturb the number.
        for (auto& e : trace) requests += e["e"] == "AdRequest" && e["placement"] == "RV_CongratulationCoins";
        EXPECT_EQ(requests, c.videos);
    }
}

TEST_F(OneChoiceRun, TheCoinsRewardsTimerStopsWithTheVideoClaim) {
    // The plain claim shows after 1 s; a video claim at 0.3 s takes the choice first.
    const std::string script = std::string(k_Start) + "board 5 5 4 1 2  3 4 1 2 3  1 2 3 4 1  3 4 1 2 3  1 2 3 4 1\ntap 2 4\nrest\nwait 0.3\n" +
                               "press CongratulationCoinsController.ClaimRewardDown\nwait 1\n"
                               "press CongratulationCoinsController.ClaimSimpleDown\n";
    // play() expects exit status 0, while here the script has to stop with status 2, so the run is
    // set up by hand. The second press comes 0.3 + 1 = 1.3 s after the wait began, when a timer
    // still running would have shown the plain claim.
    const std::string run = dir + "/timer";
    fs::copy(dir + "/data", run);
    std::ofstream(run + "/script.txt") << script;
    const testing_game::GameRun r = testing_game::runGame("--headless --seed 3 --data-dir " + run + " --script " + run + "/script.txt", run);
    const std::string& err = r.err;
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(err.find("no active object named 'CongratulationCoinsController.ClaimSimpleDown'"), std::string::npos) << err;
}

TEST_F(OneChoiceRun, AFailedVideoLeavesTheCoinsRewardOpenForAnotherChoice) {
    // The plain claim is pressed after 0.3 + 0.3 = 0.6 s, before its usual 1 s. Were it still
    // hidden, the script would fail and play() would report the status.
    const std::string script = std::string(k_Start) + "board 5 5 4 1 2  3 4 1 2 3  1 2 3 4 1  3 4 1 2 3  1 2 3 4 1\ntap 2 4\nrest\nwait 0.3\n" +
                               "ads outcome fail\npress CongratulationCoinsController.ClaimRewardDown\nwait 0.3\n"
                               "press CongratulationCoinsController.ClaimSimpleDown\nwait 6\nsnapshot\n";
    const auto trace = play(script);
    int claimed = 0;
    // Pickups of a single coin are left out so that the sum holds the claim. CoinAdd is read only
    // from events of that name.
    for (auto& e : trace) claimed += e["e"] == "CoinPickUpListeners" && e["CoinAdd"].get<int>() > 1 ? e["CoinAdd"].get<int>() : 0;
    EXPECT_EQ(claimed, 20) << "the plain claim shows at once after the failed video and pays";
}

TEST_F(OneChoiceRun, TheReviveOfferTakesOneAnswer) {
    struct Case {
        const char* name;
        const char* script;
        std::vector<std::string> flow;
    };
    // The offer has been open for 1 s when a case's script begins, so the decline after 5.86 s
    // falls about 6.86 s after opening. The 0.42 s in the first case is just longer than the 0.4 s
    // video, which puts the press after the reward.
    const Case cases[] = {
        {"no thanks pressed while the screen closes after a watched revive",
         "wait 1.1\npress ReviveController.DownRevive\nwait 0.42\npress ReviveController.DownNoThanks\nwait 4\n",
         {"OnLevelFailed", "AdResult:reward", "OnLevelContinue"}},
        {"a decline in the last moment of the countdown", "wait 5.86\npress ReviveController.DownNoThanks\nwait 5\n",
         {"OnLevelFailed", "StartFailAnimationListeners", "PreLevelFailedNoContinueListeners"}},
        {"revive asked again after a failed video",
         "ads outcome fail\npress ReviveController.DownRevive\nwait 1\nads outcome reward\npress ReviveController.DownRevive\nwait 2\n",
         {"OnLevelFailed", "AdResult:failed", "AdResult:reward", "OnLevelContinue"}},
        {"the countdown runs out", "wait 9\n", {"OnLevelFailed", "StartFailAnimationListeners", "PreLevelFailedNoContinueListeners"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto trace = play(outOfMoves() + c.script + "snapshot\n");
        // The whole sequence is compared, order and repeats included, so a second answer that got
        // through would show as an extra event.
        std::vector<std::string> flow;
        for (auto& e : trace) {
            const std::string name = e["e"];
            if (name == "OnLevelFailed" || name == "OnLevelContinue" || name == "StartFailAnimationListeners" ||
                name == "PreLevelFailedNoContinueListeners")
                flow.push_back(name);
            if (name == "AdResult") flow.push_back("AdResult:" + e["result"].get<std::string>());
        }
        EXPECT_EQ(flow, c.flow);
    }
}

TEST_F(OneChoiceRun, TwoQuickPressesInTheBoosterShopBuyOnceAndLeaveTheBoosterArmed) {
    // The stored values are set before play starts: no hammer in stock, so the icon leads to the
    // shop, and coins enough for three.
    const std::string script = "store int ItemRemove 0\nstore int CoinCount 1000\n" + std::string(k_Start) +
                               "press ItemIcon.Remove\nwait 0.6\npress BuyItem.DownCoins\npress BuyItem.DownCoins\nwait 1\n"
                               "tap 2 2\nrest\nsnapshot\n";
    const auto trace = play(script);
    const auto board = lastBoard(trace);
    // 1000 - 300 = 700, and the division lets up to 99 board coins pass; a second purchase would
    // leave 400 and give 4.
    EXPECT_EQ(board["coinCount"].get<int>() / 100, 7) << "one hammer of 300 (board coins may add a few)";
    EXPECT_EQ(board["health"], 5) << "the tap used the armed hammer, not a move";
    EXPECT_EQ(count(trace, "ItemActivatedListeners"), 1);
}

using MenuButton = testing_game::GameFixture;

TEST_F(MenuButton, IsRefusedWhileTheBoardResolvesAndWorksAtRest) {
    auto* settings = m_App->scene().find("SettingsPanel");
    ASSERT_NE(settings, nullptr);
    setBoard({5, 5, 4, 1, 2, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1});
    tap(2, 4);
    // Without this the refusal below would prove nothing: the press has to land while the merge of
    // the three fives is still running.
    ASSERT_FALSE(field().IsInputWorks());
    press("ButtonOnOff");
    EXPECT_FALSE(settings->activeSelf()) << "nothing opens over a resolving chain";
    rest();
    // The same press now opens the panel, so the earlier refusal came from the moving board and
    // not from a dead button.
    press("ButtonOnOff");
    EXPECT_TRUE(settings->activeSelf());
}
