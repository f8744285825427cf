// The advertising kit stand-in: loads, shows, outcomes, attribution and its network file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdk/BasaltSDK.h"

namespace {

using engine::sdk::BasaltSDK;
using engine::sdk::BasaltSDKAd;
using engine::sdk::eAdOutcome;
using engine::sdk::SimulatedAdNetwork;

// Writes down every callback as text: "start E", "fail E 2", "closed E 1", "show E", "close E".
struct Recorder : engine::sdk::BasaltSDKRewardedVideoListener, engine::sdk::BasaltSDKInterstitialAdListener {
    // Both listener interfaces append to this one list, so a test compares the callbacks and their
    // order in a single check, and a stray callback of the other kind also fails it.
    std::vector<std::string> calls;
    void onRewardedVideoAdPlayStart(const std::string& e, const engine::sdk::AdCallbackInfo&) override { calls.push_back("start " + e); }
    // Keeps the failure code and drops the message, so a failed play reads like "fail RV 2".
    void onRewardedVideoAdPlayFail(const std::string& e, const std::string& c, const std::string&) override { calls.push_back("fail " + e + " " + c); }
    // The flag at the end is whether the viewer earned the reward: "closed RV 1" is a full watch,
    // "closed RV 0" an early close.
    void onRewardedVideoAdPlayClosed(const std::string& e, bool r, const engine::sdk::AdCallbackInfo&) override {
        calls.push_back("closed " + e + (r ? " 1" : " 0"));
    }
    void onRewardedVideoAdPlayClicked(const std::string& e, const engine::sdk::AdCallbackInfo&) override { calls.push_back("click " + e); }
    void onInterstitialAdShow(const std::string& e, const engine::sdk::AdCallbackInfo&) override { calls.push_back("show " + e); }
    void onInterstitialAdClose(const std::string& e, const engine::sdk::AdCallbackInfo&) override { calls.push_back("close " + e); }
    void onInterstitialAdClick(const std::string& e, const engine::sdk::AdCallbackInfo&) override { calls.push_back("click " + e); }
};

constexpr float k_Step = 0.05f;

// Owns one kit and one recorder per test. Time moves only through update calls, so no test waits
// on a real clock.
struct AdFixture : ::testing::Test {
    // Replaces any earlier kit, so a loop can call it once per case. The recorder belongs to the
    // fixture and keeps its old calls, so a loop that compares them has to clear it first.
    void make(SimulatedAdNetwork i_Network) {
        ad = std::make_unique<BasaltSDKAd>(i_Network);
        ad->SetBasaltSDKRewardedVideoListener(&recorder);
        ad->SetBasaltSDKInterstitialAdListener(&recorder);
        ad->start();
    }
    // Advances in steps of k_Step.
    void run(float i_Seconds) {
        // The small margin absorbs float rounding in t: run(0.15f) makes three steps, and a sum
        // that lands just under 0.15 doesn't add a fourth.
        for (float t = 0; t < i_Seconds - 1e-4f; t += k_Step) ad->update(k_Step);
    }
    std::unique_ptr<BasaltSDKAd> ad;
    Recorder recorder;
};

// The three fixed lengths are what the expected times below rest on: a rewarded video runs 5
// seconds, an interstitial 3, and closing is allowed from second 2, well before either ends.
SimulatedAdNetwork network(float i_LoadDelay, eAdOutcome i_Outcome = eAdOutcome::Reward) {
    SimulatedAdNetwork n;
    n.loadDelaySeconds = i_LoadDelay;
    n.nextOutcome = i_Outcome;
    n.rewardVideoSeconds = 5;
    n.interstitialSeconds = 3;
    n.closeAllowedAfterSeconds = 2;
    return n;
}

}  // namespace

TEST_F(AdFixture, AdvertsAreReadyOnlyOnceTheirLoadDelayHasPassed) {
    for (float delay : {0.f, 1.f, 2.5f}) {
        SCOPED_TRACE(delay);
        make(network(delay));
        // This holds for a delay of 0 as well, because a load is finished by update and not by
        // start.
        EXPECT_FALSE(ad->HasReward()) << "nothing is ready before the first update";
        if (delay > 0) {
            // Stops 0.1 seconds short of the delay, and the later run of 0.15 crosses it. For a
            // delay of 1 the checks fall at 0.9 and 1.05 seconds, clear of rounding at the limit
            // itself.
            run(delay - 0.1f);
            EXPECT_FALSE(ad->HasReward());
            EXPECT_FALSE(ad->HasInterstitial());
        }
        run(0.15f);
        EXPECT_TRUE(ad->HasReward());
        EXPECT_TRUE(ad->HasInterstitial());
    }
}

TEST_F(AdFixture, WithoutFillNothingLoadsAndFillingLaterLoadsOnTheRetry) {
    SimulatedAdNetwork n = network(0.5f);
    n.fill = false;
    make(n);
    // Twenty times the load delay, so the empty result comes from the missing fill and not from a
    // load still under way.
    run(10);
    EXPECT_FALSE(ad->HasReward());
    EXPECT_FALSE(ad->HasInterstitial());

    n.fill = true;
    ad->setNetwork(n);
    // The window has to cover both the wait for the next retry and the load delay of 0.5 seconds,
    // so a longer retry interval in the kit would break this check.
    run(1.1f);
    EXPECT_TRUE(ad->HasReward());

    n.fill = false;
    ad->setNetwork(n);
    EXPECT_FALSE(ad->HasReward()) << "switching fill off drops the ready adverts";
    // Showing with nothing ready is reported as code 1, while a ready video that fails to play
    // gives code 2 in the next test. The report waits for an update, and one of zero seconds is
    // enough.
    ad->ShowReward("RV_Task");
    ad->update(0);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"fail RV_Task 1"}));
}

struct RewardCase {
    const char* name;
    eAdOutcome outcome;
    float userCloseAt;  // seconds into the video; below 0: the viewer never presses close
    std::vector<std::string> calls;
    float closedAfter;  // seconds from the show to the close (or the failure)
};

TEST_F(AdFixture, ARewardedVideoRewardsOnlyWhenItRunsToItsEnd) {
    // The user's press and the network's outcome are separate ways to close. A press at second 1
    // comes before the 2 seconds required, so the video runs on to 5 and still rewards. CloseEarly
    // needs no press and closes at second 2, without a reward.
    const std::vector<RewardCase> cases = {
        {"watched to the end", eAdOutcome::Reward, -1, {"start RV", "closed RV 1"}, 5},
        {"closed by the viewer once allowed", eAdOutcome::Reward, 3, {"start RV", "closed RV 0"}, 3},
        {"close pressed too soon is ignored", eAdOutcome::Reward, 1, {"start RV", "closed RV 1"}, 5},
        {"viewer closes early", eAdOutcome::CloseEarly, -1, {"start RV", "closed RV 0"}, 2},
        {"play fails", eAdOutcome::Fail, -1, {"fail RV 2"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        // With no load delay, the single update below is enough to make the video ready.
        make(network(0, c.outcome));
        ad->update(k_Step);
        ASSERT_TRUE(ad->HasReward());
        ad->ShowReward("RV");
        EXPECT_TRUE(recorder.calls.empty()) << "listeners hear nothing inside the call";
        EXPECT_FALSE(ad->HasReward()) << "a shown or failed video is used up";

        // The step is a float slightly above 0.05, so forty of them added as doubles give just
        // over 2, and closeAllowed is expected to turn true exactly on the fortieth. Summing in
        // float could land on the other side and disagree with the kit by one step.
        double t = 0;  // summed as the kit sums it
        bool triedClose = false;
        // Ends once the expected number of callbacks has come. The limit of 8 seconds turns a
        // missing callback into a failed comparison instead of an endless loop.
        while (t < 8 && recorder.calls.size() < c.calls.size()) {
            // Presses close a single time, at the first step that reaches the chosen second. The
            // return value tells whether the kit accepted the press.
            if (c.userCloseAt >= 0 && t >= c.userCloseAt && !triedClose) {
                triedClose = true;
                EXPECT_EQ(ad->closeByUser(), c.userCloseAt >= 2);
            }
            ad->update(k_Step);
            t += k_Step;
            if (ad->isShowing()) {
                const auto state = ad->showing();
                EXPECT_EQ(state->entry, "RV");
                EXPECT_EQ(state->closeAllowed, t >= 2.f);
                EXPECT_NEAR(state->secondsLeft, 5 - t, 1e-3);
            }
        }
        EXPECT_EQ(recorder.calls, c.calls);
        // The callbacks arrive during an update, so the count stands about one step past the
        // event. A failed play has t at 0.05 for an expected 0, and the tolerance of two steps
        // leaves room for rounding.
        EXPECT_NEAR(t, c.closedAfter + k_Step, 2 * k_Step);
        EXPECT_FALSE(ad->isShowing());
        run(0.1f);
        EXPECT_TRUE(ad->HasReward()) << "the next video loads after the show";
    }
}

TEST_F(AdFixture, AnInterstitialShowsClosesAndAFailedShowSaysNothing) {
    make(network(0));
    ad->update(k_Step);
    ad->ShowInterstitial("Interstitial_Generic");
    // The interstitial lasts 3 seconds: at 2.9 it has been shown but not closed, and 0.2 more
    // takes it past the end.
    run(2.9f);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"show Interstitial_Generic"}));
    run(0.2f);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"show Interstitial_Generic", "close Interstitial_Generic"}));

    recorder.calls.clear();
    // Changing only the outcome leaves fill on, so the interstitial loaded after the last close
    // stays ready and is the one that fails.
    ad->setNetwork(network(0, eAdOutcome::Fail));
    ASSERT_TRUE(ad->HasInterstitial());
    ad->ShowInterstitial("X");
    EXPECT_FALSE(ad->isShowing());
    EXPECT_FALSE(ad->HasInterstitial());
    run(1);
    // Unlike a rewarded video, a failed interstitial has no callback, so a caller must not wait
    // for a close after it. The failed one is still used up, and another loads afterwards.
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(ad->HasInterstitial());
}

TEST(BasaltSDKKit, AttributionAnswersOnceAfterItsDelayAlsoToALateListener) {
    BasaltSDK sdk;
    // The delay lies between two steps of 0.1: fourteen updates give 1.4 seconds and the fifteenth
    // 1.5, so rounding can't move the answer to another step.
    sdk.setAttributionDelaySeconds(1.45f);
    int heard = 0;
    sdk.setAttributionListener([&](const engine::sdk::AttributionInfo& i) {
        ++heard;
        EXPECT_EQ(i.status, "Organic");
    });
    // Time passed in before start doesn't count towards the delay, or the answer would be due at
    // once after it.
    sdk.update(5);
    EXPECT_EQ(heard, 0) << "nothing before the kit starts";
    sdk.start();
    for (int i = 0; i < 14; ++i) sdk.update(0.1f);
    EXPECT_EQ(heard, 0);
    sdk.update(0.1f);
    EXPECT_EQ(heard, 1);
    sdk.update(3);
    EXPECT_EQ(heard, 1);

    int late = 0;
    sdk.setAttributionListener([&](const engine::sdk::AttributionInfo&) { ++late; });
    EXPECT_EQ(late, 0);
    sdk.update(0);
    EXPECT_EQ(late, 0) << "one answer per start";

    // A new start is needed for another answer, since the first one was already delivered. With a
    // delay of 0, the update of zero seconds makes the answer due before the listener below is
    // set.
    sdk.reset();
    sdk.setAttributionDelaySeconds(0);
    sdk.start();
    sdk.update(0);
    sdk.setAttributionListener([&](const engine::sdk::AttributionInfo&) { ++late; });
    sdk.update(0);
    EXPECT_EQ(late, 1) << "a listener set after the answer came hears it";
}

TEST(BasaltSDKKit, NetworkFileOverridesWhatItHoldsAndABadFileChangesNothing) {
    namespace fs = std::filesystem;
    // The process id keeps test programs running side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("sdk-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "ads_network.json").string();
    std::vector<std::string> logged;
    // The refusals are checked through the log, so it has to be on here. The earlier setting is
    // put back at the end for the tests that follow.
    const bool logWasOn = engine::Log::isEnabled();
    engine::Log::setEnabled(true);
    engine::Log::setSink([&](engine::Log::eLevel, const std::string& m) { logged.push_back(m); });

    struct FileCase {
        const char* text;
        bool applied;
        const char* logMentions;
    };
    // The refused files cover an unknown word, a wrong type, a value out of range and broken
    // syntax. The first three must name the field or its range. Broken syntax has no field to
    // name, so the file name is looked for.
    const std::vector<FileCase> cases = {
        {R"({"fill": false, "loadDelaySeconds": 2, "nextOutcome": "close-early"})", true, ""},
        {R"({"nextOutcome": "sometimes"})", false, "nextOutcome"},
        {R"({"fill": "yes"})", false, "fill"},
        {R"({"loadDelaySeconds": -1})", false, "0 seconds or more"},
        {R"({"fill": tru)", false, "ads_network.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        logged.clear();
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before it is loaded. Opening it again also empties the file of the previous case.
        std::ofstream(path) << c.text;
        // A fresh record per case, so that after a refusal any difference from the defaults is a
        // value the file managed to change.
        SimulatedAdNetwork n;
        EXPECT_EQ(engine::sdk::loadSimulatedAdNetworkFile(path, n), c.applied);
        if (c.applied) {
            EXPECT_FALSE(n.fill);
            EXPECT_FLOAT_EQ(n.loadDelaySeconds, 2);
            EXPECT_EQ(n.nextOutcome, eAdOutcome::CloseEarly);
            EXPECT_FLOAT_EQ(n.rewardVideoSeconds, SimulatedAdNetwork{}.rewardVideoSeconds) << "left out: kept";
        } else {
            EXPECT_TRUE(n.fill);
            EXPECT_FLOAT_EQ(n.loadDelaySeconds, SimulatedAdNetwork{}.loadDelaySeconds);
            EXPECT_EQ(n.nextOutcome, eAdOutcome::Reward);
            std::string all;
            for (auto& m : logged) all += m + "\n";
            EXPECT_NE(all.find(c.logMentions), std::string::npos) << all;
        }
    }
    SimulatedAdNetwork untouched;
    EXPECT_FALSE(engine::sdk::loadSimulatedAdNetworkFile((dir / "missing.json").string(), untouched));
    // The sink refers to the local list of messages, so it must be gone before this function
    // returns.
    engine::Log::setSink(nullptr);
    engine::Log::setEnabled(logWasOn);
    fs::remove_all(dir);
}
