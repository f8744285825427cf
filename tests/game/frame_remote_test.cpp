/*
 * Checks that remote settings fall back to their defaults, keep stored values between starts, and
 * announce a fetch once. The config tests start a FirebaseRemoteConfig on the in-memory
 * PlayerPrefs and compare what its settings read with what the store holds; a marker in that same
 * store decides whether older values survive. The event test needs a scene, because its timeout
 * advances with the scene's frames. PlayerPrefs and the clock are shared by the whole process, so
 * the fixture resets both before each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/frame/AnalyticsEvents.h"
#include "game/frame/PlayerPrefs.h"
#include "game/frame/RemoteSettings.h"

using namespace VarnokSDKSlim;

namespace {

struct RemoteFixture : ::testing::Test {
    void SetUp() override {
        PlayerPrefs::Bind(nullptr);
        engine::Time::reset();
    }
    void TearDown() override { PlayerPrefs::Bind(nullptr); }
};

}  // namespace

TEST_F(RemoteFixture, FreshInstallFlushesOnceAndReadsDefaults) {
    FirebaseRemoteConfig config;
    config.Start();
    EXPECT_EQ(PlayerPrefs::GetString("FlushDeviceConfig"), "1");
    EXPECT_EQ(config.ConfigVersion.Value(), "0.1");
    EXPECT_EQ(config.MaxContinueAmount.Value(), 1);
    EXPECT_TRUE(config.IsAdsEnabled.Value());
    EXPECT_FALSE(config.IsBannerEnabled.Value());
    EXPECT_FALSE(config.IsInterstitialEnabled.Value());
    EXPECT_TRUE(config.IsRewardVideosEnabled.Value());
    EXPECT_TRUE(config.IsRateUsEnabled.Value());
    ASSERT_EQ(config.ConfigDefaults.size(), 15u);
    EXPECT_EQ(config.ConfigDefaults[6].first, "InterstitalSessionStartEnabled");
    EXPECT_EQ(config.ConfigDefaults[10].first, "IsRewardVideosEnabled");
    const std::string listing = config.DefaultValuesListing();
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // listing begins with this text, header and order included.
    EXPECT_EQ(listing.rfind("Firebase-RemoteConfig-DefaultValues (Vars: 15):\nConfigVersion = 0.1\nMaxContinueAmount = 1\n", 0), 0u)
        << listing;
    EXPECT_NE(listing.find("IsAdsEnabled = True\n"), std::string::npos);
}

TEST_F(RemoteFixture, StoredValuesSurviveUntilTheMarkerChanges) {
    FirebaseRemoteConfig first;
    first.Start();
    first.IsAdsEnabled.SetValue(false);
    // The cool-down is written straight to the store, past the config, and a positive value is
    // what turns the time-based mode on below.
    PlayerPrefs::SetInt("InterstitialCoolDown", 30);
    PlayerPrefs::SetString("Unrelated", "kept");

    FirebaseRemoteConfig sameRelease;
    sameRelease.Start();
    EXPECT_FALSE(sameRelease.IsAdsEnabled.Value());
    EXPECT_TRUE(sameRelease.IsInterstitialTimeBased());

    FirebaseRemoteConfig nextRelease;
    // The stored marker is "1", so starting with "2" counts as a change: the stored IsAdsEnabled
    // and InterstitialCoolDown go, their defaults apply again, and the new marker is saved.
    nextRelease.FlushDeviceConfig = "2";
    nextRelease.Start();
    EXPECT_TRUE(nextRelease.IsAdsEnabled.Value());
    EXPECT_FALSE(PlayerPrefs::HasKey("IsAdsEnabled"));
    EXPECT_FALSE(nextRelease.IsInterstitialTimeBased());
    // One disabled kind is enough: by default interstitials are off while reward videos are on.
    EXPECT_TRUE(nextRelease.IsInterstitialOrRewardVideoDisabled());
    EXPECT_EQ(PlayerPrefs::GetString("Unrelated"), "kept");
    EXPECT_EQ(PlayerPrefs::GetString("FlushDeviceConfig"), "2");
}

TEST_F(RemoteFixture, SetToDefaultValueOnlyStoresWhenAsked) {
    FirebaseRemoteConfig config;
    config.MaxContinueAmount.SetToDefaultValue(3, false);
    // The unstored default lives only in the setting object, so Value gives 3 while the store has
    // no key.
    EXPECT_FALSE(PlayerPrefs::HasKey("MaxContinueAmount"));
    EXPECT_EQ(config.MaxContinueAmount.Value(), 3);
    config.MaxContinueAmount.SetToDefaultValue(4, true);
    EXPECT_EQ(PlayerPrefs::GetInt("MaxContinueAmount"), 4);
}

TEST_F(RemoteFixture, UpdateEventIsRaisedOnceAfterTheTimeout) {
    engine::Scene scene;
    auto* manager = scene.createObject("Remote")->addComponent<RemoteSettingsManager>();
    std::vector<bool> raised;
    engine::Connection c = RemoteSettingsManager::OnFirebaseRemotConfigUpdated.connect([&](bool v) { raised.push_back(v); });

    AnalyticsNotifications::OnFirebaseInitializedEvent.raise();
    // The second signal arrives during the wait and must not start a wait of its own, or two
    // updates would be raised.
    AnalyticsNotifications::OnFirebaseInitializedEvent.raise();
    for (int i = 0; i < 9; ++i) scene.frame(0.25);
    EXPECT_TRUE(raised.empty()) << "2.25 s is before the 3 s timeout";
    // Four more frames bring the time to 3.25 s, past the timeout, and the update carries false.
    for (int i = 0; i < 4; ++i) scene.frame(0.25);
    EXPECT_EQ(raised, std::vector<bool>{false});

    AnalyticsNotifications::OnFirebaseInitializedEvent.raise();
    // Five seconds is longer than another full timeout, so a wait started by the late signal would
    // have shown up as a second update.
    for (int i = 0; i < 20; ++i) scene.frame(0.25);
    EXPECT_EQ(raised.size(), 1u);
    EXPECT_FLOAT_EQ(manager->FirebaseRemoteConfigTimeout, 3);
}
