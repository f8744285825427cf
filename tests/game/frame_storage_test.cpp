/*
 * Pins down how saved progress is read, limited and counted, and how dates are stored as text.
 * Most tests create a StorageManager in a scene, call its setters, and then read either its
 * getters or PlayerPrefs directly to see what was really stored. The manager counts a launch as
 * soon as it is created, so creating one is itself a write. PlayerPrefs, the clock and the
 * manager's signals are shared by the process; tests that bind a store or fix the clock undo it
 * before they end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/services/SettingsStore.h"
#include "game/frame/PackedDateTime.h"
#include "game/frame/PlayerPrefs.h"
#include "game/frame/StorageManager.h"

using namespace VarnokSDKSlim;
using VN::Game::Data::eItem;

namespace {

struct StorageFixture : ::testing::Test {
    void SetUp() override {
        PlayerPrefs::Bind(nullptr);
        engine::Time::reset();
    }
    void TearDown() override { PlayerPrefs::Bind(nullptr); }

    StorageManager& makeManager(const std::string& i_Name = "Storage") {
        // The scene owns the component; the reference is good only while the scene and the object
        // live.
        return *scene.createObject(i_Name)->addComponent<StorageManager>();
    }

    engine::Scene scene;
};

}  // namespace

TEST_F(StorageFixture, FreshInstallReadsDeclaredDefaults) {
    StorageManager& s = makeManager();
    // Each read is a function so that one loop can cover getters of different types, with booleans
    // turned into 0 or 1, and name the setting that failed.
    struct Case {
        const char* name;
        std::function<int()> read;
        int expected;
    };
    // Nothing has been set here except the launch count, which creating the manager raised from 0
    // to 1. The defaults are not uniform: items start at 1, and the best level is 1 while the
    // current level is 0.
    const std::vector<Case> cases = {
        {"GameLaunchCount (counted once)", [&] { return s.GameLaunchCount(); }, 1},
        {"CurrentLevelAttempts", [&] { return s.CurrentLevelAttempts(); }, 0},
        {"TotalAttempts", [&] { return s.TotalAttempts(); }, 0},
        {"TotalGameWins", [&] { return s.TotalGameWins(); }, 0},
        {"HighScore", [&] { return s.HighScore(); }, 0},
        {"HighScoreLevel", [&] { return s.HighScoreLevel(); }, 1},
        {"IsSFXMuted", [&] { return int(s.IsSFXMuted()); }, 0},
        {"IsMusicMuted", [&] { return int(s.IsMusicMuted()); }, 0},
        {"IsVibrationOn", [&] { return int(s.IsVibrationOn()); }, 1},
        {"RemovedAds", [&] { return int(s.RemovedAds()); }, 0},
        {"TotalVideosWatched", [&] { return s.TotalVideosWatched(); }, 0},
        {"TotalInterstitialsWatched", [&] { return s.TotalInterstitialsWatched(); }, 0},
        {"CoinCount", [&] { return s.CoinCount(); }, 0},
        {"TicketStashCount", [&] { return s.TicketStashCount(); }, 0},
        {"ItemAdd", [&] { return s.ItemAdd(); }, 1},
        {"ItemMinus", [&] { return s.ItemMinus(); }, 1},
        {"ItemRemove", [&] { return s.ItemRemove(); }, 1},
        {"SignInDay", [&] { return s.SignInDay(); }, 0},
        {"SignInCollectedRows", [&] { return s.SignInCollectedRows(); }, 0},
        {"PPWinProgresssion", [&] { return s.PPWinProgresssion(); }, 1},
        {"CurrentLevel", [&] { return s.CurrentLevel(); }, 0},
        {"CurrentScore", [&] { return s.CurrentScore(); }, 0},
        {"InterstitialCoolDownCounter", [&] { return s.InterstitialCoolDownCounter; }, 0},
        {"IsFirstAttempt", [&] { return int(s.IsFirstAttempt()); }, 1},
        {"IsFirstLaunch", [&] { return int(s.IsFirstLaunch()); }, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.name;
    EXPECT_EQ(s.DateSignInV5(), "UnSet");
}

TEST_F(StorageFixture, ClampedCountersStoreZeroAndPlainOnesKeepNegatives) {
    StorageManager& s = makeManager();
    struct Case {
        const char* key;
        std::function<void(int)> write;
        int stored;
    };
    const std::vector<Case> cases = {
        {"CoinCount", [&](int v) { s.SetCoinCount(v); }, 0},
        {"TicketStashCount", [&](int v) { s.SetTicketStashCount(v); }, 0},
        {"ItemAdd", [&](int v) { s.SetItemAdd(v); }, 0},
        {"ItemMinus", [&](int v) { s.SetItemMinus(v); }, 0},
        {"ItemRemove", [&](int v) { s.SetItemRemove(v); }, 0},
        {"SignInDay", [&](int v) { s.SetSignInDay(v); }, 0},
        {"SignInCollectedRows", [&](int v) { s.SetSignInCollectedRows(v); }, 0},
        {"PPWinProgresssion", [&](int v) { s.SetPPWinProgresssion(v); }, -5},
        {"HighScore", [&](int v) { s.SetHighScore(v); }, -5},
    };
    // The write goes through the manager and the read goes past it, so a getter that merely hid a
    // negative value would not pass. The fallback 99 tells a missing key from a stored 0.
    for (const Case& c : cases) {
        c.write(-5);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, 99), c.stored) << c.key;
    }
}

TEST_F(StorageFixture, StoredBooleanOfTwoReadsFalseInBothForms) {
    StorageManager& s = makeManager();
    // Only a stored 1 reads as true. A 2 reads as false even where the default is true, as with
    // vibration, because the default is used only for an absent key.
    for (const char* key : {"IsSFXMuted", "IsMusicMuted", "IsVibrationOn", "RemovedAds"}) PlayerPrefs::SetInt(key, 2);
    EXPECT_FALSE(s.IsSFXMuted());
    EXPECT_FALSE(s.IsMusicMuted());
    EXPECT_FALSE(s.IsVibrationOn());
    EXPECT_FALSE(s.RemovedAds());
    EXPECT_FALSE(SettingsBool::GetBool("RemovedAds", true));
    EXPECT_TRUE(SettingsBool::GetBool("Absent", true));

    s.SetIsVibrationOn(true);
    s.SetRemovedAds(true);
    EXPECT_EQ(PlayerPrefs::GetInt("IsVibrationOn"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("RemovedAds"), 1);
}

TEST_F(StorageFixture, ItemEventsFollowEveryWriteAndSeeTheNewValue) {
    StorageManager& s = makeManager();
    int itemEvents = 0;
    std::vector<int> seenAdd;
    std::vector<int> tickets;
    engine::Connection a = StorageManager::ItemCountUpdatedListeners.connect([&] {
        ++itemEvents;
        // Reading the count inside the handler shows that the new value is stored before the event
        // is raised.
        seenAdd.push_back(s.ItemAdd());
    });
    engine::Connection b = StorageManager::GochaTicketCountUpdatedListeners.connect([&](int n) { tickets.push_back(n); });

    // Written past the manager, so it raises no event and the count of events starts with the next
    // call.
    PlayerPrefs::SetInt("ItemAdd", 0);
    s.AddItem(eItem::Add, -1);
    EXPECT_EQ(s.ItemAdd(), 0);
    s.AddItem(eItem::Add, 3);
    s.AddItem(eItem::Minus, 2);
    s.AddItem(eItem::Remove, -1);
    // Traced from Add 0, Minus 1 and Remove 1: 0 - 1 is held at 0, 0 + 3 gives 3, 1 + 2 gives 3,
    // and 1 - 1 gives 0. The first write leaves the value unchanged but still raises an event.
    EXPECT_EQ(itemEvents, 4);
    EXPECT_EQ(seenAdd, (std::vector<int>{0, 3, 3, 3}));
    EXPECT_EQ(s.GetItemCount(eItem::Add), 3);
    EXPECT_EQ(s.GetItemCount(eItem::Minus), 3);
    EXPECT_EQ(s.GetItemCount(eItem::Remove), 0);

    // An item outside the known kinds reads as 0, and adding to it changes nothing and raises
    // nothing, so the event count stays at 4.
    const auto outside = static_cast<eItem>(7);
    EXPECT_EQ(s.GetItemCount(outside), 0);
    s.AddItem(outside, 5);
    EXPECT_EQ(itemEvents, 4);

    s.SetTicketStashCount(-2);
    s.SetTicketStashCount(4);
    // The event carries the stored amount, not the requested one: -2 arrives as 0.
    EXPECT_EQ(tickets, (std::vector<int>{0, 4}));
}

TEST_F(StorageFixture, CurrentLevelResetsAttemptsOnlyWhenItChanges) {
    StorageManager& s = makeManager();
    s.SetCurrentLevel(1);
    // The rise from 0 to 3 is one write and so one attempt, added both to the level's count and to
    // the total.
    s.SetGameOverSessionAttempts(3);
    EXPECT_EQ(s.CurrentLevelAttempts(), 1) << "one write of a larger value counts one attempt";
    EXPECT_EQ(s.TotalAttempts(), 1);
    EXPECT_FALSE(s.IsFirstAttempt());

    // Setting the level it already has must keep the attempts; otherwise a reload of the same
    // level would wipe them.
    s.SetCurrentLevel(1);
    EXPECT_EQ(s.CurrentLevelAttempts(), 1);
    s.SetCurrentLevel(4);
    EXPECT_EQ(s.CurrentLevelAttempts(), 0);
    EXPECT_EQ(s.HighScoreLevel(), 4);
    // The rise from 3 to 4 makes the total 2 and the level's count 1, so the reset by the lower
    // level that follows has something to clear. The best level stays at 4.
    s.SetGameOverSessionAttempts(4);
    s.SetCurrentLevel(2);
    EXPECT_EQ(s.CurrentLevelAttempts(), 0) << "a lower level resets too";
    EXPECT_EQ(s.HighScoreLevel(), 4);

    s.SetGameOverSessionAttempts(0);
    EXPECT_EQ(s.TotalAttempts(), 2) << "going down counts nothing";
}

TEST_F(StorageFixture, WinsAndScoresUpdateTheirTotals) {
    StorageManager& s = makeManager();
    // Writing 0 over 0 is no rise, so no win is counted and the first attempt still stands.
    s.SetGameWonSessionAttempts(0);
    EXPECT_TRUE(s.IsFirstAttempt());
    s.SetGameWonSessionAttempts(1);
    s.SetGameWonSessionAttempts(2);
    EXPECT_EQ(s.TotalGameWins(), 2);
    EXPECT_FALSE(s.IsFirstAttempt());

    s.SetCurrentScore(120);
    // The lower score replaces the current one but leaves the best at 120.
    s.SetCurrentScore(80);
    EXPECT_EQ(s.CurrentScore(), 80);
    EXPECT_EQ(s.HighScore(), 120);
}

TEST_F(StorageFixture, CoolDownFallsOnePerSecondAtFrameSteps) {
    StorageManager& s = makeManager();
    s.InterstitialCoolDownCounter = 2;
    std::vector<int> counts;
    for (int i = 0; i < 7; ++i) {
        scene.frame(0.4);
        counts.push_back(s.InterstitialCoolDownCounter);
    }
    // The frames end at 0.4, 0.8, 1.2, 1.6, 2.0, 2.4 and 2.8 s. The count drops at 1.2 s and again
    // at 2.4 s, and then rests at 0 instead of going negative.
    EXPECT_EQ(counts, (std::vector<int>{2, 2, 1, 1, 1, 0, 0}));
}

TEST_F(StorageFixture, DuplicateManagerIsDestroyedBeforeCountingTheLaunch) {
    makeManager("First");
    makeManager("Second");
    // The frame gives anything the second manager put off a chance to run before the checks. The
    // launch count must still be 1, and the first manager must still be the instance.
    scene.frame(0.016);
    EXPECT_EQ(PlayerPrefs::GetInt("GameLaunchCount"), 1);
    EXPECT_EQ(StorageManager::Instance()->gameObject().name, "First");
}

TEST(StorageLaunches, SecondLaunchThroughTheSettingsStore) {
    // The process id in the folder name keeps test processes running side by side out of each
    // other's data.
    const auto dir = std::filesystem::temp_directory_path() / ("frame_storage_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    for (int launch = 1; launch <= 2; ++launch) {
        // Opening the store anew in each round stands for a new process: in round two the launch
        // count and the 75 coins can come only from the folder.
        auto store = engine::SettingsStore::open(dir.string());
        PlayerPrefs::Bind(store.get());
        {
            // The inner block ends the scene, and the manager with it, while the store is still
            // bound. PlayerPrefs is unbound next, because it was given a plain pointer and the
            // store dies at the end of the round.
            engine::Scene scene;
            StorageManager* s = scene.createObject("Storage")->addComponent<StorageManager>();
            EXPECT_EQ(s->GameLaunchCount(), launch);
            EXPECT_EQ(s->IsFirstLaunch(), launch == 1);
            if (launch == 1) s->SetCoinCount(75);
            EXPECT_EQ(s->CoinCount(), 75);
        }
        PlayerPrefs::Bind(nullptr);
    }
    std::filesystem::remove_all(dir);
}

TEST(PlayerPrefsMemory, TypedKeysAndRebindClears) {
    PlayerPrefs::Bind(nullptr);
    PlayerPrefs::SetString("Key", "text");
    // The key exists but holds text, so an integer read returns its fallback 7 while HasKey still
    // says true.
    EXPECT_EQ(PlayerPrefs::GetInt("Key", 7), 7) << "another type reads as absent";
    EXPECT_TRUE(PlayerPrefs::HasKey("Key"));
    PlayerPrefs::DeleteKey("Key");
    EXPECT_FALSE(PlayerPrefs::HasKey("Key"));
    PlayerPrefs::SetFloat("F", 0.5f);
    // Binding null again starts with empty memory, even when it was already bound to null; the
    // fixtures rely on this for a clean start.
    PlayerPrefs::Bind(nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("F"));
}

TEST(PackedDateTimeText, WritesLocalKindAndReadsBack) {
    const int64_t utc = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
    const std::string text = PackedDateTime::ToText(utc);
    // The top two bits hold the kind and the lower 62 the ticks. Kind 2 sets the highest bit, so
    // the number printed as signed 64-bit starts with a minus.
    EXPECT_EQ(text.front(), '-');
    const uint64_t packed = static_cast<uint64_t>(std::stoll(text));
    EXPECT_EQ(packed >> 62, 2u);
    // Ticks are 100 ns steps since the year 1: 621,355,968,000,000,000 up to 1970 plus
    // 1,700,000,000 * 10,000,000 gives this value.
    EXPECT_EQ(packed & PackedDateTime::k_TicksMask, 638'355'968'000'000'000ull);
    EXPECT_EQ(PackedDateTime::ParseUtcSeconds(text), utc);
    EXPECT_EQ(PackedDateTime::ParseUtcSeconds("638355968000000000"), utc) << "kind 0 reads the same moment";

    // The clock stands 90 s later with an offset of three hours; the offset must not leak into the
    // difference, which stays 90.
    Clock::SetFixed(utc + 90, 3 * 3600);
    EXPECT_EQ(PackedDateTime::SecondsSince(text), 90);
    EXPECT_EQ(PackedDateTime::ParseUtcSeconds(PackedDateTime::NowText()), utc + 90);
    // No result is given for text without a number, for trailing characters, or for a number too
    // large for 64 bits.
    for (const char* bad : {"UnSet", "", "12x", "99999999999999999999"}) EXPECT_FALSE(PackedDateTime::SecondsSince(bad)) << bad;
    // Drops the fixed time, which would otherwise hold for later tests in this process.
    Clock::SetSource({});
}
