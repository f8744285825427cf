// Advertising through the real level and the advertising kit stand-in: interstitial pacing,
// rewarded videos and their bookkeeping, the availability poll, the overlay, the QA hooks.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/AdsScript.h"
#include "engine/core/Time.h"
#include "engine/sdk/BasaltSDK.h"
#include "game/frame/AdsHelperManager.h"
#include "game/frame/AdsManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/RemoteSettings.h"
#include "game/frame/SoundManager.h"
#include "game/frame/StorageManager.h"
#include "game/frame/ads/TamroMediation.h"
#include "tests/game/GameFixture.h"

namespace {

using engine::sdk::BasaltSDKAd;
using engine::sdk::eAdOutcome;
using VarnokSDKSlim::AdsManager;
using VarnokSDKSlim::AdsManagerBase;
using VarnokSDKSlim::InterstitialHandler;
using VarnokSDKSlim::StorageManager;
using Kind = VarnokSDKSlim::InterstitialHandler::InterstitialType;

// The same step that frames() feeds to the game, so seconds can be turned into a number of frames
// and time tolerances can be given in frames.
constexpr double k_Frame = 1.0 / 60.0;

// Adds to the running game a log of advertising requests and shortcuts to the managers and the
// kit. Requests are counted from m_Requests as they are raised, while outcomes are read back from
// the trace file.
class AdsTest : public testing_game::GameFixture {
protected:
    // The base set-up builds the app and plays past the welcome screen first; connecting
    // afterwards keeps requests made during start-up out of the counts.
    void SetUp() override {
        GameFixture::SetUp();
        m_Requests.clear();
        m_Connections += AdsManagerBase::AdRequestListeners.connect(
            [this](const std::string& k, const std::string& p) { m_Requests.push_back(k + " " + p); });
    }
    // The listeners hold this object and, in some tests, references to locals of the test body, so
    // they are dropped before the app is torn down and could raise anything more.
    void TearDown() override {
        m_Connections.clear();
        GameFixture::TearDown();
    }

    AdsManager& ads() { return *AdsManager::Instance(); }
    StorageManager& storage() { return *StorageManager::Instance(); }
    VarnokSDKSlim::FirebaseRemoteConfig& remote() { return VarnokSDKSlim::RemoteSettingsManager::Instance()->FirebaseRemoteConfig; }
    BasaltSDKAd& kit() { return BasaltSDKAd::instance(); }

    // Changes three settings on a copy of the current network, so the video length and the close
    // delay stay as they were. Leaving out the last two arguments also resets the outcome to
    // Reward and the delay to 0.
    void network(bool i_Fill, eAdOutcome i_Outcome = eAdOutcome::Reward, float i_LoadDelay = 0) {
        engine::sdk::SimulatedAdNetwork n = kit().network();
        n.fill = i_Fill;
        n.nextOutcome = i_Outcome;
        n.loadDelaySeconds = i_LoadDelay;
        kit().setNetwork(n);
    }
    // Frames until the predicate holds (checked after every frame); false after i_Seconds.
    bool framesUntil(const std::function<bool()>& i_Done, double i_Seconds) {
        // The limit is counted in game frames, not wall time: 2 s is about 120 frames. At least
        // one frame runs before the first check, even when the predicate already holds.
        for (int i = 0; i < static_cast<int>(i_Seconds / k_Frame); ++i) {
            frames(1);
            if (i_Done()) return true;
        }
        return false;
    }
    size_t interstitialRequests() const {
        // Each entry is the kind, a space and the placement, so a match at position 0 picks the
        // kind and ignores placements that contain the word.
        return static_cast<size_t>(std::count_if(m_Requests.begin(), m_Requests.end(),
                                                 [](const std::string& r) { return r.rfind("interstitial", 0) == 0; }));
    }
    // Reads the whole trace again on each call and keeps its order, so back() is the latest
    // outcome and a growing size means a new one has arrived.
    std::vector<nlohmann::json> results(const std::string& i_Kind) {
        std::vector<nlohmann::json> out;
        for (auto& e : events("AdResult"))
            if (e["kind"] == i_Kind) out.push_back(e);
        return out;
    }

    std::vector<std::string> m_Requests;
    engine::ConnectionList m_Connections;
};

// The cool-down and the loaded flag are set before the call; the last two fields are what the call
// must lead to. A step may ask for nothing and still leave an interstitial pending.
struct PacingStep {
    Kind kind;
    int coolDown;  // InterstitialCoolDownCounter before the call
    bool loaded;
    bool requested;
    bool pendingAfter;
};

// The steps of a case run on one handler, so their order matters: counts and the pending mark
// carry over from one step to the next.
struct PacingCase {
    const char* name;
    bool enabled;
    int completeEvery;  // "InterstitialLevelCompleteCounter"
    int failedEvery;    // "InterstitialLevelFailedCounter"
    int minLevel;
    int storedLevel;
    std::vector<PacingStep> steps;
};

}  // namespace

TEST_F(AdsTest, InterstitialsAreAskedForOnlyWhenCountersCoolDownAndMinimumLevelAllow) {
    // In the table a period of 3 asks on wins 3 and 6, and a period of 0 does not ask. A count
    // that runs out during the cool-down or with nothing loaded becomes pending instead.
    // Time-based calls differ: they ask even with nothing loaded, leave nothing pending when the
    // cool-down blocks them, and take -1 as run out.
    const Kind C = Kind::LevelCompleted, F = Kind::LevelFailed, T = Kind::TimeBased;
    // The re-arming case has period 2: win 2 finds nothing loaded and goes pending, and win 3
    // shows it. Win 4 then only re-arms the counter, so the next request comes on win 6 and not on
    // win 5.
    const std::vector<PacingCase> cases = {
        {"switched off", false, 1, 1, 0, 1, {{C, 0, true, false, false}, {T, 0, true, false, false}}},
        {"every third won level", true, 3, 0, 0, 1,
         {{C, 0, true, false, false}, {C, 0, true, false, false}, {C, 0, true, true, false},
          {C, 0, true, false, false}, {C, 0, true, false, false}, {C, 0, true, true, false}}},
        {"every won level", true, 1, 0, 0, 1, {{C, 0, true, true, false}, {C, 0, true, true, false}}},
        {"default counters never ask", true, 0, 0, 0, 1, {{C, 0, true, false, false}, {F, 0, true, false, false}}},
        {"failures count on their own", true, 0, 2, 0, 1,
         {{F, 0, true, false, false}, {C, 0, true, false, false}, {F, 0, true, true, false}}},
        {"below the minimum level", true, 1, 1, 5, 3, {{C, 0, true, false, false}, {T, 0, true, false, false}}},
        {"at the minimum level", true, 1, 0, 5, 5, {{C, 0, true, true, false}}},
        {"cool-down running: pending, shown at the next load once it ran out", true, 1, 0, 0, 1,
         {{C, 5, true, false, true}, {C, 3, true, false, true}, {C, 0, true, true, false}, {C, 0, true, true, false}}},
        {"nothing loaded: pending, and a counter left at 0 re-arms", true, 2, 0, 0, 1,
         {{C, 0, false, false, false}, {C, 0, false, false, true}, {C, 0, true, true, false},
          {C, 0, true, false, false}, {C, 0, true, false, false}, {C, 0, true, true, false}}},
        {"time based: only the cool-down decides", true, 0, 0, 0, 1,
         {{T, 0, false, true, false}, {T, 4, true, false, false}, {T, -1, true, true, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        remote().IsInterstitialEnabled.SetValue(c.enabled);
        remote().InterstitialLevelCompleteCounter.SetValue(c.completeEvery);
        remote().InterstitialLevelFailedCounter.SetValue(c.failedEvery);
        remote().InterstitialMinLevel.SetValue(c.minLevel);
        storage().SetCurrentLevel(c.storedLevel);
        // A new handler for each case, made after the settings are in place, so that no count or
        // pending mark comes over from the case before.
        InterstitialHandler handler(ads());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            const PacingStep& s = c.steps[i];
            // Set anew before each step, so a step depends on the table's number and not on what
            // earlier calls did to the counter.
            storage().InterstitialCoolDownCounter = s.coolDown;
            // The kit has no fill: "loaded" comes from the manager's forced availability.
            ads().AdsAlwaysAvailableInEditor = s.loaded;
            // The request log keeps growing through all cases, so only the difference across this
            // one call is checked.
            const size_t before = interstitialRequests();
            handler.TryShowInterstitial(s.kind);
            EXPECT_EQ(interstitialRequests() - before, s.requested ? 1u : 0u);
            EXPECT_EQ(handler.IsInterstitialPendingToShow(), s.pendingAfter);
        }
    }
    // The last step leaves forced availability on.
    ads().AdsAlwaysAvailableInEditor = false;
}

// Levels are won on the board in play, so a won level counts where it completes; a lost game
// counts at the new game's level load, with the minimum level applied to the level that was lost.
TEST_F(AdsTest, WonLevelsCountWhereTheyCompleteAndALostGameAtTheNextLoad) {
    // With both periods at 1, each win and each loss is due at once, which leaves the minimum
    // level of 2 as the thing that decides.
    remote().IsInterstitialEnabled.SetValue(true);
    remote().InterstitialLevelCompleteCounter.SetValue(1);
    remote().InterstitialLevelFailedCounter.SetValue(1);
    remote().InterstitialMinLevel.SetValue(2);
    network(true);
    // An interstitial that is due but not loaded would only go pending, so the kit must be filled
    // before requests are counted.
    ASSERT_TRUE(framesUntil([&] { return kit().HasInterstitial() && kit().HasReward(); }, 2));
    auto* game = VarnokSDKSlim::GameManager::Instance();
    ASSERT_EQ(storage().CurrentLevel(), 1);

    ads().LevelLoaded();
    EXPECT_EQ(interstitialRequests(), 0u) << "nothing won or failed yet since launch";
    // The win is judged by the level just won, not by the one it leads to: level 1 is refused
    // although the stored level is 2 right after.
    game->LevelCompleted();
    EXPECT_EQ(interstitialRequests(), 0u) << "level 1 is below the minimum level 2";
    EXPECT_EQ(storage().CurrentLevel(), 2);
    game->LevelCompleted();
    EXPECT_EQ(interstitialRequests(), 1u) << "winning level 2 shows one at once, with no level load";
    const int interstitials = storage().TotalInterstitialsWatched();
    // The request is logged at once but the kit starts showing later, so the test waits first for
    // the start and then for the end. The watched total and the result are checked after it has
    // closed.
    ASSERT_TRUE(framesUntil([&] { return kit().isShowing(); }, 2)) << "the countdown comes first";
    ASSERT_TRUE(framesUntil([&] { return !kit().isShowing(); }, 5));
    EXPECT_EQ(storage().TotalInterstitialsWatched(), interstitials + 1);
    EXPECT_EQ(results("interstitial").back()["result"], "closed");

    // Waits for the interstitial too; otherwise the missing request after the next win could come
    // from an empty kit and not from the watched video.
    ASSERT_TRUE(framesUntil([&] { return kit().HasReward() && kit().HasInterstitial(); }, 2));
    bool rewarded = false;
    VN::Game::Managers::AdsHelperManager::Instance()->ShowRewardVideo("RV_Task", [&](bool r) { rewarded = r; });
    ASSERT_TRUE(framesUntil([&] { return rewarded; }, 7));
    game->LevelCompleted();
    EXPECT_EQ(interstitialRequests(), 1u) << "a watched video spares the level it was watched in";

    // Level 4 is lost; the new game starts at level 1, but the loss counts as level 4.
    game->GameOver(true);
    // Three wins have led from level 1 to level 4. The new game's level 1 is below the minimum of
    // 2, so the request expected here can only pass if the lost level 4 is the one compared.
    game->ResetGame();
    // The level load comes some frames after the reset, so the test waits until the stored level
    // is back at 1 before it counts.
    ASSERT_TRUE(framesUntil([&] { return !events("OnLevelLoaded").empty() && storage().CurrentLevel() == 1; }, 2));
    EXPECT_EQ(interstitialRequests(), 2u);
    ads().LevelLoaded();
    EXPECT_EQ(interstitialRequests(), 2u) << "a load with no lost game before it counts nothing";
}

// One way a video can end. An empty heard means the callback is not called at all, which is a
// different expectation from being called with false.
struct VideoCase {
    const char* name;
    bool fill;
    eAdOutcome outcome;
    std::optional<bool> heard;  // what the requester's callback receives, if it is called
    const char* result;
    bool counted;  // TotalVideosWatched, cool-down and the level's video mark change
};

TEST_F(AdsTest, RewardedVideoOutcomesReachTheCallerAndTheBookkeepingOnlyOnSuccess) {
    // A number that differs from the 0 set before each case, so the later check shows whether the
    // cool-down was started from this setting.
    remote().RewardVideoCoolDown.SetValue(7);
    const std::vector<VideoCase> cases = {
        {"watched to the end", true, eAdOutcome::Reward, true, "reward", true},
        {"closed early", true, eAdOutcome::CloseEarly, false, "closed", false},
        {"failed to play", true, eAdOutcome::Fail, false, "failed", false},
        {"nothing loaded", false, eAdOutcome::Reward, std::nullopt, "not-loaded", false},
    };
    auto* sound = VarnokSDKSlim::SoundManager::Instance();
    ASSERT_FALSE(sound->IsMusicMuted());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the level's video mark, which the first case leaves set; without it the later
        // cases would seem to have counted a video.
        ads().LevelLoaded();
        storage().InterstitialCoolDownCounter = 0;
        network(c.fill, c.outcome);
        // Without fill nothing would ever load, so waiting here would fail the last case before
        // its request is made.
        if (c.fill) {
            ASSERT_TRUE(framesUntil([&] { return kit().HasReward(); }, 2));
        }
        const int watched = storage().TotalVideosWatched();
        const size_t before = results("reward").size();

        std::optional<bool> heard;
        VN::Game::Managers::AdsHelperManager::Instance()->ShowRewardVideo("RV_Revive", [&](bool r) { heard = r; });
        // With fill the music source is muted straight after the call, even for the video that
        // fails later. With nothing loaded it is not muted at this point.
        EXPECT_EQ(sound->MusicSource->isMuted(), c.fill) << "music is off while a video is asked for";
        EXPECT_FALSE(sound->IsMusicMuted()) << "the player's stored switch stays on, so a game closed during a video keeps its music";
        // A video that fails to play is not expected on screen, so its case goes straight to
        // waiting for the result.
        if (c.fill && c.outcome != eAdOutcome::Fail) {
            ASSERT_TRUE(kit().isShowing());
            EXPECT_EQ(kit().showing()->entry, "RV_Revive");
        }
        ASSERT_TRUE(framesUntil([&] { return results("reward").size() > before; }, 7));
        // Two more frames after the result is in the trace leave room for the callback and the
        // music to follow.
        frames(2);
        EXPECT_EQ(heard, c.heard);
        auto r = results("reward");
        // Exactly one new result: a request that reported its end twice would fail here.
        ASSERT_EQ(r.size(), before + 1);
        EXPECT_EQ(r.back()["result"], c.result);
        EXPECT_EQ(r.back()["placement"], "RV_Revive");
        EXPECT_EQ(storage().TotalVideosWatched(), watched + (c.counted ? 1 : 0));
        EXPECT_EQ(storage().InterstitialCoolDownCounter, c.counted ? 7 : 0);
        EXPECT_EQ(ads().IsRewardVideoShownOnThisLevel(), c.counted);
        EXPECT_FALSE(sound->IsMusicMuted()) << "music that was playing comes back";
        EXPECT_FALSE(sound->MusicSource->isMuted());
    }
}

TEST_F(AdsTest, PlacementNoneReusesTheLastRealPlacement) {
    network(true, eAdOutcome::CloseEarly);
    // The first None has no earlier placement and falls back to RV_Generic. RV_Task is then
    // remembered, so the second None is shown as RV_Task and not as RV_Generic.
    const char* requested[] = {"None", "RV_Task", "None"};
    const char* shownAs[] = {"RV_Generic", "RV_Task", "RV_Task"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(framesUntil([&] { return kit().HasReward(); }, 2));
        ASSERT_TRUE(ads().ShowRewardVideo(nullptr, requested[i], nullptr, nullptr, nullptr));
        ASSERT_TRUE(kit().isShowing());
        EXPECT_EQ(kit().showing()->entry, shownAs[i]);
        // One video has to close, and the next to load at the top of the loop, before another can
        // be requested.
        ASSERT_TRUE(framesUntil([&] { return !kit().isShowing(); }, 4));
    }
}

TEST_F(AdsTest, AvailabilityIsPolledEveryTwoSeconds) {
    std::vector<std::pair<bool, double>> changes;
    // Each report is stored with its game time, so the distance between two polls can be measured.
    m_Connections += AdsManagerBase::OnRewardVideoAvailabilityChange.connect(
        [&](bool i_Loaded) { changes.push_back({i_Loaded, engine::Time::time()}); });
    network(true);
    ASSERT_TRUE(framesUntil([&] { return ads().IsRewardVideoLoaded(); }, 2));
    const double loadedAt = engine::Time::time();
    // The manager answers that a video is loaded before the poll reports it. The wait is a little
    // longer than the 2 s period, and the report may come at any point within it.
    ASSERT_TRUE(framesUntil([&] { return !changes.empty(); }, 2.1));
    EXPECT_TRUE(changes[0].first);
    EXPECT_LE(changes[0].second - loadedAt, 2.0 + 1e-6);

    // Right after a poll: the change is heard one whole period later, not sooner.
    network(false);
    ASSERT_FALSE(ads().IsRewardVideoLoaded());
    ASSERT_TRUE(framesUntil([&] { return changes.size() == 2; }, 2.5));
    EXPECT_FALSE(changes[1].first);
    // Polls happen on frame boundaries, so the period may be off by a frame; 1.5 frames is 25 ms.
    EXPECT_NEAR(changes[1].second - changes[0].second, 2.0, 1.5 * k_Frame);
    // 300 frames are 5 s, long enough for at least two more polls with nothing new to report.
    frames(300);
    EXPECT_EQ(changes.size(), 2u) << "no change, no report";
}

TEST_F(AdsTest, TheOverlayShowsTheVideoAndItsCloseControlGivesNoReward) {
    network(true);
    ASSERT_TRUE(framesUntil([&] { return kit().HasReward(); }, 2));
    std::optional<bool> heard;
    VN::Game::Managers::AdsHelperManager::Instance()->ShowRewardVideo("RV_BuyItem", [&](bool r) { heard = r; });
    frames(2);
    // The pointer is kept and read again after the video is closed, which relies on the overlay
    // being switched off and not destroyed.
    engine::GameObject* root = m_App->scene().find("AdOverlay")->find("Root");
    EXPECT_TRUE(root->activeSelf());
    EXPECT_FALSE(m_App->pressablePosition("AdOverlay.DownClose").has_value()) << "no close control at first";
    ASSERT_TRUE(framesUntil([&] { return m_App->pressablePosition("AdOverlay.DownClose").has_value(); }, 2.1));
    // Length minus time left is the time watched so far. The control may appear only once that
    // reaches the permitted moment, with 1 ms of slack for float rounding.
    EXPECT_GE(kit().network().rewardVideoSeconds - kit().showing()->secondsLeft, kit().network().closeAllowedAfterSeconds - 1e-3);
    press("AdOverlay.DownClose");
    frames(2);
    EXPECT_EQ(heard, std::optional<bool>(false));
    EXPECT_FALSE(root->activeSelf());
    // Closing early gives the caller false and also leaves the watched total alone.
    EXPECT_EQ(storage().TotalVideosWatched(), 0);
}

TEST_F(AdsTest, TheBannerIsAskedForOnceAndHidingRaisesDestroyedBeforeHidden) {
    remote().IsBannerEnabled.SetValue(true);
    std::vector<std::string> heard;
    m_Connections += AdsManagerBase::OnBannerShown.connect([&] { heard.push_back("OnBannerShown"); });
    m_Connections += AdsManagerBase::OnBannerHidden.connect([&] { heard.push_back("OnBannerHidden"); });
    // Each callback writes its own word into the same list as the global events, so the order
    // between the two kinds can be compared.
    auto show = [&] {
        ads().ShowBanner([&](const std::string&) { heard.push_back("shown"); }, "None", [&](const std::string&) { heard.push_back("hidden"); },
                         nullptr, [&](const std::string&) { heard.push_back("destroyed"); });
    };
    show();
    EXPECT_TRUE(kit().isBannerShowing());
    EXPECT_EQ(kit().bannerPosition(), engine::sdk::BannerPos::BOTTOM);
    frames(1);
    EXPECT_TRUE(m_App->scene().find("AdOverlay")->find("AdBanner")->activeSelf());
    // Hides the banner in the kit directly, without the manager. If the second show asked the kit
    // again, the banner would be back on screen.
    kit().HideBanner();
    show();
    EXPECT_FALSE(kit().isBannerShowing()) << "the kit is asked only once per run";
    ads().HideBanner();
    // The second show still raises its event and callback although the kit is not asked. On
    // hiding, the destroyed callback comes first, then the global event, then the hidden callback.
    const std::vector<std::string> expected = {"OnBannerShown", "shown", "OnBannerShown", "shown", "destroyed", "OnBannerHidden", "hidden"};
    EXPECT_EQ(heard, expected);
    std::vector<std::string> outcomes;
    for (auto& r : results("banner")) outcomes.push_back(r["result"]);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"shown", "shown", "hidden"}));
}

// Runs each line against a freshly reset kit. An accepted line may change its own setting only; a
// refused one must leave all three as they were and fill in the error text.
TEST(AdsScript, LinesSetTheNetworkAndMalformedOnesChangeNothing) {
    struct Case {
        // The last three fields matter for accepted lines only; for refused ones the checks
        // compare with the starting network.
        std::vector<std::string> words;
        bool ok;
        bool fill = true;
        float delay = 0;
        eAdOutcome outcome = eAdOutcome::Reward;
    };
    const engine::sdk::SimulatedAdNetwork start;
    const std::vector<Case> cases = {
        {{"ads", "fill", "off"}, true, false, start.loadDelaySeconds, eAdOutcome::Reward},
        {{"ads", "fill", "on"}, true, true, start.loadDelaySeconds, eAdOutcome::Reward},
        {{"ads", "load-delay", "2.5"}, true, true, 2.5f, eAdOutcome::Reward},
        {{"ads", "load-delay", "0"}, true, true, 0, eAdOutcome::Reward},
        {{"ads", "outcome", "close-early"}, true, true, start.loadDelaySeconds, eAdOutcome::CloseEarly},
        {{"ads", "outcome", "fail"}, true, true, start.loadDelaySeconds, eAdOutcome::Fail},
        {{"ads", "fill", "maybe"}, false},
        {{"ads", "load-delay", "-1"}, false},
        {{"ads", "load-delay", "soon"}, false},
        {{"ads", "outcome", "sometimes"}, false},
        {{"ads", "fill"}, false},
        {{"ads", "colour", "red"}, false},
    };
    auto& kit = BasaltSDKAd::instance();
    for (const auto& c : cases) {
        std::string line;
        for (auto& w : c.words) line += w + " ";
        SCOPED_TRACE(line);
        kit.reset(start);
        std::string error;
        EXPECT_EQ(app::ApplyAdsScriptCommand(c.words, error), c.ok);
        EXPECT_EQ(error.empty(), c.ok);
        const auto& n = kit.network();
        EXPECT_EQ(n.fill, c.ok ? c.fill : start.fill);
        EXPECT_FLOAT_EQ(n.loadDelaySeconds, c.ok ? c.delay : start.loadDelaySeconds);
        EXPECT_EQ(n.nextOutcome, c.ok ? c.outcome : start.nextOutcome);
    }
    // The kit is one object shared by the whole process, so the last line's settings are taken
    // back for the tests that follow.
    kit.reset(start);
}

// Starts a whole app on a folder holding the file and looks at the network the kit ends up with.
// In the second case fill is a number instead of a boolean: the defaults stay and a warning must
// name the file.
TEST(AdsNetworkFile, TheDataFolderFileSetsTheNetworkAndABadOneKeepsTheDefaults) {
    namespace fs = std::filesystem;
    struct Case {
        const char* text;
        bool fill;
        float delay;
    };
    const app::GameAppConfig defaults;
    const std::vector<Case> cases = {
        {R"({"fill": true, "loadDelaySeconds": 0.25})", true, 0.25f},
        {R"({"fill": 1})", defaults.adsNetwork.fill, defaults.adsNetwork.loadDelaySeconds},
    };
    std::vector<std::string> warnings;
    // The game fixture switches logging off for the process, and with it off the warnings might
    // not reach the sink.
    engine::Log::setEnabled(true);
    engine::Log::setSink([&](engine::Log::eLevel l, const std::string& m) {
        if (l != engine::Log::eLevel::Info) warnings.push_back(m);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        warnings.clear();
        app::GameAppConfig config;
        config.dataDir = testing_game::freshDataDir("ads-network-file");
        config.assetsRoot = MERGE_ASSETS_DIR;
        // freshDataDir only clears and names the folder, so it has to be created before the file
        // can be written.
        fs::create_directories(config.dataDir);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the app is built.
        std::ofstream(config.dataDir + "/ads_network.json") << c.text;
        // Declared outside the inner block so that it outlives the app that points to it; the app
        // is also gone before its folder is removed.
        engine::NullRenderer renderer(config.screen);
        {
            app::GameApp game(config, &renderer);
            EXPECT_EQ(BasaltSDKAd::instance().network().fill, c.fill);
            EXPECT_FLOAT_EQ(BasaltSDKAd::instance().network().loadDelaySeconds, c.delay);
        }
        // A case counts as bad when its expected fill equals the default. This tells the two apart
        // only while the default differs from the first case's true.
        const bool bad = c.fill == defaults.adsNetwork.fill;
        bool named = false;
        for (auto& w : warnings) named = named || w.find("ads_network.json") != std::string::npos;
        EXPECT_EQ(named, bad);
        fs::remove_all(config.dataDir);
    }
    // The sink refers to the local list of warnings and must be removed before that list goes
    // away.
    engine::Log::setSink(nullptr);
    engine::Log::setEnabled(false);
}

namespace {

// Gives empty text when the file cannot be opened, so it can be used in failure messages.
std::string readFile(const std::filesystem::path& i_Path) {
    std::ifstream in(i_Path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Plays a scripted game in the real binary and compares the order of events in its trace, then
// checks how a faulty script is refused.
TEST(AdsRunner, AFailedReviveVideoLeavesTheGameToTheFailAnimation) {
    namespace fs = std::filesystem;
    const fs::path dir = testing_game::freshDataDir("ads-runner");
    fs::create_directories(dir);
    // No group anywhere, and raising (0,0) never makes one: every tap is wasted.
    const std::string stripes = "board 1 2 3 4 1  3 4 1 2 3  1 2 3 4 1  3 4 1 2 3  1 2 3 4 1\n";
    // The outcome is set before play begins, and the 0.6 s wait outlasts the 0.2 s load delay, so
    // a video is ready when the revive is pressed.
    std::string script = "ads fill on\nads load-delay 0.2\nads outcome fail\nwait 0.6\npress ButtonPlay\nwait 0.4\n";
    // The stripes are laid again before each tap, so all five taps start from the same numbers.
    for (int i = 0; i < 5; ++i) script += stripes + "tap 0 0\nrest\n";
    // No thanks is pressed after the failed video, and the last 8 s leave time for the fail
    // animation and the events after it.
    script += "wait 4\npress ReviveController.DownRevive\nwait 2.5\npress ReviveController.DownNoThanks\nwait 8\n";
    std::ofstream(dir / "revive.txt") << script;

    const fs::path trace = dir / "trace.jsonl", err = dir / "err.txt";
    const std::string command = std::string(MERGE_GAME_BINARY) + " --headless --seed 3 --data-dir " + (dir / "data").string() +
                                " --script " + (dir / "revive.txt").string() + " --trace " + trace.string() + " >/dev/null 2>" +
                                err.string();
    const int raw = std::system(command.c_str());
    // The raw value of system() holds an exit status only if the process ended normally, so this
    // is checked before the status is read.
    ASSERT_TRUE(WIFEXITED(raw));
    ASSERT_EQ(WEXITSTATUS(raw), 0) << readFile(err);

    std::vector<std::string> story;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const auto e = nlohmann::json::parse(line);
        const std::string name = e["e"];
        // Requests carry no result field, so it is added only where present, as in "AdResult
        // reward RV_Revive failed".
        if (name == "AdRequest" || name == "AdResult")
            story.push_back(name + " " + e["kind"].get<std::string>() + " " + e["placement"].get<std::string>() +
                            (e.contains("result") ? " " + e["result"].get<std::string>() : ""));
        else if (name == "OnLevelFailed" || name == "OnLevelContinue" || name == "StartFailAnimationListeners" ||
                 name == "PreLevelFailedNoContinueListeners")
            story.push_back(name);
    }
    // OnLevelContinue is collected above but not listed here, so a revive granted after the failed
    // video would break the comparison.
    const std::vector<std::string> expected = {"OnLevelFailed",
                                               "AdRequest reward RV_Revive",
                                               "AdResult reward RV_Revive failed",
                                               "StartFailAnimationListeners",
                                               "PreLevelFailedNoContinueListeners"};
    EXPECT_EQ(story, expected);

    std::ofstream(dir / "bad.txt") << "ads outcome sometimes\n";
    // The redirection overwrites err.txt, so the message looked for below can only come from this
    // second run.
    const std::string bad = std::string(MERGE_GAME_BINARY) + " --headless --data-dir " + (dir / "data").string() + " --script " +
                            (dir / "bad.txt").string() + " >/dev/null 2>" + err.string();
    const int badRaw = std::system(bad.c_str());
    EXPECT_EQ(WEXITSTATUS(badRaw), 2);
    EXPECT_NE(readFile(err).find("bad.txt:1: ads outcome takes reward, close-early or fail"), std::string::npos) << readFile(err);
    // Reached only when the ASSERT checks above pass; a failed one returns early and leaves the
    // folder with its script, trace and log.
    fs::remove_all(dir);
}
