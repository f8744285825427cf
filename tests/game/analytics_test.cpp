// Analytics reports of the whole game, read from the trace and from the event file.
#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

#include "engine/sdk/GameAnalytics.h"
#include "game/frame/AnalyticsManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/StorageManager.h"
#include "game/frame/ads/AdsEvents.h"
#include "tests/game/GameFixture.h"

namespace {

using VarnokSDKSlim::AnalyticsManager;
using VarnokSDKSlim::eAnalyticsServices;

// No group anywhere, and no tap can make one: a wasted tap on every cell but the 4s.
const std::vector<int> k_Stripes = {1, 2, 3, 4, 1,  3, 4, 1, 2, 3,  1, 2, 3, 4, 1,  3, 4, 1, 2, 3,  1, 2, 3, 4, 1};

// The helpers read the trace again on each call and return a fresh list in trace order, so a
// result does not grow after it is taken. When a test body begins, the start of level 01 has
// already been reported: one design event and one "Start" progression are in the trace before the
// test does anything.
class Analytics : public testing_game::GameFixture {
protected:
    std::vector<nlohmann::json> designs() {
        std::vector<nlohmann::json> out;
        for (auto& e : events("Analytics"))
            if (e["kind"] == "design") out.push_back(e);
        return out;
    }
    std::vector<std::string> designNames() {
        std::vector<std::string> out;
        for (auto& e : designs()) out.push_back(e["name"]);
        return out;
    }
    std::vector<nlohmann::json> progressions(const std::string& i_Status) {
        std::vector<nlohmann::json> out;
        for (auto& e : events("Analytics"))
            if (e["kind"] == "progression" && e["status"] == i_Status) out.push_back(e);
        return out;
    }
    // The one design event of that name carries the value 0, and the progression event of
    // i_Status (when given) names the same level.
    void expectLevelReport(const std::string& i_Name, const std::string& i_Level, std::optional<std::string> i_Status) {
        // The loop runs through the whole list instead of stopping at the first match, so a report
        // sent twice fails as well as one that is missing.
        int found = 0;
        for (auto& e : designs())
            if (e["name"] == i_Name) {
                ++found;
                EXPECT_EQ(e["value"], 0) << i_Name;
            }
        EXPECT_EQ(found, 1) << i_Name;
        if (i_Status) {
            auto p = progressions(*i_Status);
            // Guards the front() below against an empty list. A failed ASSERT leaves this helper
            // only; the calling test goes on.
            ASSERT_FALSE(p.empty()) << *i_Status;
            // The earliest event of the status is the one compared, so a test that expects a later
            // level under the same status cannot use this check.
            EXPECT_EQ(p.front()["progression"], nlohmann::json({i_Level}));
        }
    }
    AnalyticsManager& manager() { return *AnalyticsManager::Instance(); }
};

// The level flow stores level 1 for the first level and the game's analytics manager counts
// stored levels as they are, so the first level is reported as 01.
TEST_F(Analytics, PlayReportsTheLevelStartToTraceAndFile) {
    expectLevelReport("LevelStarted:LevelId:01", "01", "Start");
    EXPECT_EQ(designs().size(), 1u) << "loading a level sends nothing";

    // The event file holds one JSON object per line. The three expected lines are the service
    // start, the design event and the progression event, in the order they were sent.
    std::vector<nlohmann::json> file;
    std::ifstream in(m_DataDir + "/" + engine::GameAnalytics::k_FileName);
    for (std::string line; std::getline(in, line);) file.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file[0]["kind"], "start");
    EXPECT_EQ(file[0]["dimensions01"].size(), VarnokSDKSlim::GameSettings::Instance()->Analytics.GameAnalyticsCustomDimensions01.size());
    EXPECT_EQ(file[1]["name"], "LevelStarted:LevelId:01");
    EXPECT_EQ(file[2]["status"], "Start");
}

TEST_F(Analytics, ANewHighestNumberReportsTheCompletionBeforeTheNextLevelStarts) {
    // The top row becomes 5 5 4 1 2 over the unchanged 3 4 1 2 3, so no group exists before the
    // tap. Tapping raises the 4 to 5, which completes the row of three.
    std::vector<int> board = k_Stripes;
    board[0] = 5;
    board[1] = 5;
    board[2] = 4;  // tapped: 5 5 5 merge into a new highest 6
    board[3] = 1;
    board[4] = 2;
    setBoard(board);
    // Rows count from the bottom here: column 2 of row 4 is the top row's third cell, board[2].
    tap(2, 4);
    rest();
    frames(30);
    const auto finished = events("MergeFinishedListeners");
    ASSERT_EQ(finished.size(), 1u);
    // The gain is read from the trace instead of being fixed at 1. If the highest number rose by
    // two, two "Complete" progressions would be expected below.
    const int gained = finished[0]["NewMaxIndex"].get<int>() - finished[0]["OldMaxIndex"].get<int>();
    ASSERT_GE(gained, 1);

    expectLevelReport("LevelCompleted:LevelId:01", "01", "Complete");
    // No status is given because the first "Start" progression belongs to level 01, sent at load,
    // and expectLevelReport compares just the first.
    expectLevelReport("LevelStarted:LevelId:02", "02", std::nullopt);
    EXPECT_EQ(static_cast<int>(progressions("Complete").size()), gained);
    // Both iterators must point into the same vector, and designNames() builds a new one on each
    // call, hence the named copy.
    const auto names = designNames();
    const auto completed = std::find(names.begin(), names.end(), "LevelCompleted:LevelId:01");
    const auto next = std::find(names.begin(), names.end(), "LevelStarted:LevelId:02");
    EXPECT_LT(completed, next);
}

TEST_F(Analytics, OnlyTheFinalFailureIsReported) {
    // A tap adds 1 to its cell, so the stripes are put back before each of the five taps.
    // Otherwise later taps would act on a changed board and might form a group.
    for (int i = 0; i < 5; ++i) {
        setBoard(k_Stripes);
        tap(0, 0);
        rest();
    }
    // Waits up to 600 frames, 10 s of game time, and stops as soon as the event appears. The limit
    // turns a missing event into a failed assertion instead of an endless loop.
    for (int i = 0; i < 10 * 60 && events("PreLevelFailedNoContinueListeners").empty(); ++i) frames(1);
    ASSERT_EQ(events("PreLevelFailedNoContinueListeners").size(), 1u);
    EXPECT_TRUE(progressions("Fail").empty()) << "the fail screen is not yet the final failure";

    VarnokSDKSlim::GameManager::Instance()->GameOver(true);
    expectLevelReport("LevelFailed:LevelId:01", "01", "Fail");
}

TEST_F(Analytics, AContinueSendsADesignEventOnly) {
    VarnokSDKSlim::GameManager::Instance()->LevelContinue();
    expectLevelReport("LevelContinued:LevelId:01", "01", std::nullopt);
    // The three are the design and progression events of the level start plus the design event of
    // the continue.
    EXPECT_EQ(events("Analytics").size(), 3u) << "no progression event for a continue";
}

TEST_F(Analytics, LevelTextHasAtLeastTwoDigits) {
    struct Case {
        int stored;
        bool zeroBased;
        std::string text;
    };
    // A zero-based level is raised by 1 before it is written, so stored 6 gives "07" and stored 9
    // gives "10". Padding sets a minimum width only: stored 122 gives "123" uncut.
    const Case cases[] = {{0, true, "01"}, {6, true, "07"}, {9, true, "10"}, {122, true, "123"}, {7, false, "07"}, {10, false, "10"}};
    for (const Case& c : cases) {
        VarnokSDKSlim::StorageManager::Instance()->SetCurrentLevel(c.stored);
        manager().IsCurrentLevelZeroBased = c.zeroBased;
        EXPECT_EQ(manager().LevelText(), c.text) << c.stored;
    }
    // The last case left level 10 with one-based counting, so both are set again. Stored 9 then
    // counts as level 10, showing that the report uses the same text as LevelText().
    VarnokSDKSlim::StorageManager::Instance()->SetCurrentLevel(9);
    manager().IsCurrentLevelZeroBased = true;
    manager().LevelCompleted();
    EXPECT_EQ(designNames().back(), "LevelCompleted:LevelId:10");
}

TEST_F(Analytics, ReportsBecomeTheirDesignEvents) {
    struct Case {
        std::function<void(AnalyticsManager&)> report;
        std::vector<std::string> names;
    };
    // Names are compared exactly, including "true" for banners and interstitials against "True"
    // for reward videos. An empty part ends the name: "TestSuite" with an empty second part drops
    // "Ignored" too, while the word "None" is kept as a part. The launch report must stay last,
    // because the check after the loop reads the final design event.
    const Case cases[] = {
        {[](AnalyticsManager& m) { m.LogBannerShownSuccess("None"); }, {"ad_show:banner:true"}},
        {[](AnalyticsManager& m) { m.LogInterstitialShownSuccess("Interstitial_Generic"); },
         {"ad_show:interstitial:true", "ad_show:interstitial:Interstitial_Generic"}},
        {[](AnalyticsManager& m) { m.LogRewardVideoShownSuccess("RV_Revive"); }, {"ad_show:rewardVideo:True", "ad_show:rewardVideo:RV_Revive"}},
        {[](AnalyticsManager& m) { m.LogBannerShownFailed("None", {3, "no fill"}); }, {"ad_show:banner:false"}},
        {[](AnalyticsManager& m) { m.LogInterstitialShownFailed("None", {3, "no fill"}); }, {"ad_show:interstitial:false"}},
        {[](AnalyticsManager& m) { m.LogRewardVideoShownFailed("RV_Revive", {100, "no fill"}); }, {"ad_show:rewardVideo:False"}},
        {[](AnalyticsManager& m) { m.LogRateUsEvent("Yes", 5); }, {"RateUs:Yes:None"}},
        {[](AnalyticsManager& m) { m.LogRateUsEvent("Later"); }, {"RateUs:Later:None"}},
        {[](AnalyticsManager& m) { m.LogOpenUrlEvent(); }, {"OpenUrlAppPage:None:None"}},
        {[](AnalyticsManager& m) { m.OnApplicationPause(true); }, {"OnApplicationPause:True:None"}},
        {[](AnalyticsManager& m) { m.LogOpenFromNotification("Daily"); }, {"LogOpenFromNotification:Daily:None"}},
        {[](AnalyticsManager& m) { m.LogEvent("OpenStoreURL", "com.example.game", "None", 0); }, {"OpenStoreURL:com.example.game:None"}},
        {[](AnalyticsManager& m) { m.LogEvent("TestSuite", "ShowingAdsDebugButtons", "", 3); }, {"TestSuite:ShowingAdsDebugButtons"}},
        {[](AnalyticsManager& m) { m.LogEvent("TestSuite", "", "Ignored", 0); }, {"TestSuite"}},
        // The category alone selects the launch report's own name and value.
        {[](AnalyticsManager& m) { m.LogEvent("LogAppLaunchEvent", "x", "y", 99); }, {"LogAppLaunchEvent:GameLaunchCount:1"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        // Events pile up over the cases, so the count taken before the report marks where this
        // case's own names begin. Comparing the whole tail also catches extra events and a wrong
        // order.
        const size_t before = designs().size();
        cases[i].report(manager());
        const auto names = designNames();
        EXPECT_EQ(std::vector<std::string>(names.begin() + static_cast<long>(before), names.end()), cases[i].names);
    }
    EXPECT_EQ(designs().back()["value"], 0) << "the launch report carries the stored total attempts";
}

// Of the calls below, LevelStarted() still sends its progression and the reward video its
// placement event. Their other design events, and anything from the remote configuration update,
// must be absent, so the total grows by exactly 2.
TEST_F(Analytics, WithTheServiceOffOnlyTheDirectEventsReachIt) {
    manager().AnalyticsServices = eAnalyticsServices::Firebase;
    const size_t before = events("Analytics").size();
    manager().LevelStarted();
    manager().LogRewardVideoShownSuccess("RV_Revive");
    manager().OnFirebaseRemotConfigUpdated(true);
    const auto all = events("Analytics");
    ASSERT_EQ(all.size(), before + 2);
    EXPECT_EQ(all[before]["kind"], "progression");
    EXPECT_EQ(all[before + 1]["name"], "ad_show:rewardVideo:RV_Revive");
}

// The launch report and the configuration version wait for the Firebase start; the remote
// configuration settles on its 3 s timeout, the launch report comes 2 s after the start.
TEST_F(Analytics, FirebaseStartReleasesTheLaunchReportAndTheConfigVersion) {
    // Five seconds is longer than both waits, so a timer running from load instead of from the
    // Firebase start would already have fired.
    frames(5 * 60);
    EXPECT_EQ(designs().size(), 1u) << "nothing waits on a clock before the start";

    manager().OnFirebaseInitialized();
    // At 60 frames a second the checks fall at 1 s, 2.25 s and 3.5 s after the start: before both
    // reports, between the 2 s launch report and the 3 s timeout, and after both. Changing one
    // frame count moves the later checks as well.
    frames(60);
    EXPECT_EQ(designs().size(), 1u);
    frames(75);
    ASSERT_EQ(designs().size(), 2u);
    EXPECT_EQ(designs().back()["name"], "LogAppLaunchEvent:GameLaunchCount:1");
    EXPECT_EQ(designs().back()["value"], 0);
    frames(75);
    ASSERT_EQ(designs().size(), 3u);
    EXPECT_EQ(designs().back()["name"], "ConfigVersion_0.1");
    // The configuration event has no value field at all, unlike the launch report, which carries
    // an explicit 0.
    EXPECT_FALSE(designs().back().contains("value"));
    EXPECT_EQ(engine::GameAnalytics::customDimension(1), "ConfigVersion_0.1");
    manager().LevelContinued();
    EXPECT_EQ(designs().back()["custom01"], "ConfigVersion_0.1") << "later events carry the dimension";
}

}  // namespace
