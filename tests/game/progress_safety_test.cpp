// The player's progress survives what players and machines do to it: a second copy of the game,
// counters at their limits, a configuration that cannot be played.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/platform/null/NullRenderer.h"
#include "engine/services/DataFolderLock.h"
#include "engine/services/SettingsStore.h"
#include "engine/services/Json.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameConfigCheck.h"
#include "game/frame/PlayerPrefs.h"
#include "game/frame/StorageManager.h"
#include "game/managers/HealthManager.h"
#include "game/managers/ScoreManager.h"
#include "game/objects/Field.h"
#include "tests/game/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using VarnokSDKSlim::PlayerPrefs;
using VarnokSDKSlim::StorageManager;

// Adds a restart to the shared game fixture, so that a test can change progress through the
// managers, start the game again on the same data folder and read back what was really stored. The
// old game is destroyed on the way, so managers have to be fetched again through Instance()
// afterwards. The ConfigSense tests below work without this fixture, on configuration text and
// folders of their own.
struct ProgressSafety : testing_game::GameFixture {
    void relaunch() {
        m_Trace.close();
        m_App->quit();
        // The old game must be gone before the new one is built. Assigning the new pointer alone
        // would construct the second game while the first still holds the folder, and it would be
        // refused as in use.
        m_App.reset();
        app::GameAppConfig config;
        config.dataDir = m_DataDir;
        config.assetsRoot = MERGE_ASSETS_DIR;
        m_App = std::make_unique<app::GameApp>(config, m_Renderer.get());
    }
};

// A file that can't be opened gives an empty string, which then fails to parse in the tests that
// use it.
std::string shippedConfig() {
    std::ifstream in(std::string(MERGE_ASSETS_DIR) + "/config/GameConfig.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(ProgressSafety, SecondGameOnTheFolderIsRefusedAndTheFirstKeepsEveryValue) {
    StorageManager::Instance()->SetCoinCount(7795);
    StorageManager::Instance()->SetTotalGameWins(300);
    app::GameAppConfig config;
    config.dataDir = m_DataDir;
    config.assetsRoot = MERGE_ASSETS_DIR;
    try {
        // Same folder as the running fixture game, so construction has to throw. Only
        // DataFolderInUse is caught; another exception type fails the test.
        app::GameApp second(config, nullptr);
        FAIL() << "a second game started on a folder in use";
    } catch (const engine::DataFolderInUse& e) {
        EXPECT_NE(std::string(e.what()).find(m_DataDir), std::string::npos) << e.what();
    }
    // The refused start touched nothing the first game owns.
    ASSERT_NE(StorageManager::Instance(), nullptr);
    // 7795 + 5 = 7800 read after a restart shows that the first game could still write after the
    // refusal, not just that its old values survived.
    VN::Game::Managers::CoinManager::Instance().AddCoin(5);
    relaunch();
    EXPECT_EQ(StorageManager::Instance()->CoinCount(), 7800);
    EXPECT_EQ(StorageManager::Instance()->TotalGameWins(), 300);
}

// A value written while another program holds the file's lock reaches the file on a later
// frame, without the game waiting for it.
TEST_F(ProgressSafety, SettingRefusedByALockIsWrittenOnALaterFrame) {
    // A short wait keeps each refused write from holding up the frame while the other connection
    // has the lock.
    m_App->store().setBusyTimeoutMs(5);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_App->store().filePath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing anything, and keeps it
    // until the COMMIT below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    StorageManager::Instance()->SetCoinCount(659);
    EXPECT_GT(m_App->store().unsavedCount(), 0u);
    frames(90);
    EXPECT_GT(m_App->store().unsavedCount(), 0u) << "still locked";
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // The value isn't set again: these frames alone must bring the waiting write to the file once
    // the lock is free.
    frames(70);
    EXPECT_EQ(m_App->store().unsavedCount(), 0u);
    sqlite3_stmt* read = nullptr;
    // Read through the other connection, so the value comes from the database file and not from
    // what the game holds in memory.
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM settings WHERE key = 'CoinCount'", -1, &read, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(read, 0), 659);
    sqlite3_finalize(read);
    sqlite3_close(other);
}

TEST_F(ProgressSafety, CountersStopAtTheirLimitInsteadOfWrapping) {
    StorageManager& storage = *StorageManager::Instance();
    auto& coins = VN::Game::Managers::CoinManager::Instance();

    // Adding 1 to INT_MAX overflows a signed int, which usually shows up as a large negative
    // balance. Each block here brings a counter to its limit and then takes one more step through
    // the game's own calls.
    storage.SetCoinCount(INT_MAX);
    coins.AddCoin(1);
    EXPECT_EQ(storage.CoinCount(), INT_MAX) << "a coin too many must not wipe the balance";

    storage.SetTotalGameWins(INT_MAX);
    // The session counter is what gets raised; the total is only read back, and has to stay at its
    // limit. The lost games below are checked the same way with two totals.
    storage.SetGameWonSessionAttempts(storage.GameWonSessionAttempts() + 1);
    EXPECT_EQ(storage.TotalGameWins(), INT_MAX);

    storage.SetTotalAttempts(INT_MAX);
    storage.SetCurrentLevelAttempts(INT_MAX);
    storage.SetGameOverSessionAttempts(storage.GameOverSessionAttempts() + 1);
    EXPECT_EQ(storage.TotalAttempts(), INT_MAX);
    EXPECT_EQ(storage.CurrentLevelAttempts(), INT_MAX);

    storage.SetItemAdd(INT_MAX);
    storage.AddItem(VN::Game::Data::eItem::Add, 1);
    EXPECT_EQ(storage.ItemAdd(), INT_MAX);

    VN::Game::Managers::ScoreManager::Instance()->AddScore(INT_MAX);
    // The first call is enough to reach the limit from a score of 0; the second would overflow.
    VN::Game::Managers::ScoreManager::Instance()->AddScore(INT_MAX);
    EXPECT_EQ(storage.CurrentScore(), INT_MAX);

    // A stored health far below zero (edited or damaged) still takes a wasted tap.
    PlayerPrefs::SetInt("Health", INT_MIN);
    // Taking one from INT_MIN would wrap to INT_MAX and hand out endless moves. The expected
    // result is 0, and the default of -1 below tells a missing key from a stored 0.
    VN::Game::Objects::Field::MergeFinishedListeners.raise(0, false, 0, 0, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Health", -1), 0);

    const auto& congratulation = VarnokSDKSlim::GameConfig::Instance()->Settings.CongratulationCoinsData;
    EXPECT_EQ(congratulation.GetCoins(INT_MAX), INT_MAX) << "a reward past the table saturates";

    // A spawn range at the ends of an int (only a hand-made record gets past the start-up check)
    // still refills the board with numbers it holds.
    auto& range = VarnokSDKSlim::GameConfig::Instance()->Settings.FallSpawnRange;
    // The width of this range, INT_MAX - INT_MIN, doesn't fit an int. The tap turns the 1 at the
    // start of the row y = 4 into a 2 beside two others, so the merge empties cells and new
    // numbers have to be drawn from the range.
    range.Min = INT_MIN;
    range.Max = INT_MAX;
    setBoard({1, 2, 2, 5, 6, 3, 4, 5, 6, 7, 5, 6, 7, 8, 9, 7, 8, 9, 10, 11, 9, 10, 11, 12, 13});
    tap(0, 4);
    rest();
    // 13 is the highest number on the board set above, so nothing drawn may exceed what the board
    // already held.
    for (int shown : board()) {
        EXPECT_GE(shown, 1);
        EXPECT_LE(shown, 13);
    }

    // A launch count at the limit starts the game (it aborted in the sanitizer build).
    storage.SetGameLaunchCount(INT_MAX);
    // The restart counts a launch on top of INT_MAX. The storage reference taken above belongs to
    // the old game, so the check fetches the instance again.
    relaunch();
    EXPECT_EQ(StorageManager::Instance()->GameLaunchCount(), INT_MAX);
}

TEST_F(ProgressSafety, StoredCountsBelowZeroReadAsZeroAndMoveOnFromThere) {
    StorageManager& storage = *StorageManager::Instance();
    const struct {
        const char* key;
        int (StorageManager::*read)() const;
    } cases[] = {{"CoinCount", &StorageManager::CoinCount},   {"TicketStashCount", &StorageManager::TicketStashCount},
                 {"ItemAdd", &StorageManager::ItemAdd},       {"ItemMinus", &StorageManager::ItemMinus},
                 {"ItemRemove", &StorageManager::ItemRemove}, {"SignInDay", &StorageManager::SignInDay}};
    for (const auto& c : cases) {
        // The nearest value below zero and the farthest one, where negating or subtracting would
        // overflow.
        for (int stored : {-1, INT_MIN}) {
            SCOPED_TRACE(std::string(c.key) + " " + std::to_string(stored));
            // Written straight to the stored key, past the StorageManager setters, as a damaged
            // file would have it.
            PlayerPrefs::SetInt(c.key, stored);
            EXPECT_EQ((storage.*c.read)(), 0);
        }
    }
    PlayerPrefs::SetInt("CoinCount", INT_MIN);
    // Added to the raw value, 5 would give -2147483643, which still reads as 0, and the reward
    // would be lost.
    VN::Game::Managers::CoinManager::Instance().AddCoin(5);
    EXPECT_EQ(storage.CoinCount(), 5) << "a reward on a damaged balance starts from 0, it is not swallowed";
}

TEST(ConfigSense, UnplayableConfigurationsAreRefusedNamingFieldValueAndRange) {
    struct Case {
        const char* what;
        std::string json;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {"the shipped file", shippedConfig(), ""},
        {"an empty record", "{}", "GamePlay.Health is 0 (missing, and the game needs it); it must be from 1 to 50"},
        {"no Cell section", R"({"GamePlay": {"Health": 5}, "Settings": {"MergeCount": 3}})", "Settings.Cell.MergeVelocity is 0 (missing"},
        {"merge size 1", R"({"GamePlay": {"Health": 5}, "Settings": {"MergeCount": 1}})", "Settings.MergeCount is 1; it must be from 2 to 25"},
        {"a million health", R"({"GamePlay": {"Health": 1000000}})", "GamePlay.Health is 1000000; it must be from 1 to 50"},
        {"a negative coin reward", R"({"Settings": {"CongratulationCoinsData": {"m_Coins": [20, -30]}}})",
         "Settings.CongratulationCoinsData.m_Coins[1] is -30; it must be from 0 to 1000000"},
        {"a million claim icons", R"({"Settings": {"ClaimAnimationV4": {"SpawnCount": 1000000}}})",
         "Settings.ClaimAnimationV4.SpawnCount is 1000000; it must be from 1 to 100"},
        {"one tile colour is enough", R"({"Settings": {"CellColors": {"m_Colors": ["#000000"]}}})", ""},
        {"a chance of zero plays", R"({"GochaData": {"Rewards": {"ChanceOfWinningMajors": 0}}})", ""},
    };
    for (const Case& c : cases) {
        // Start from the shipped file so each case changes one thing, except the empty record.
        engine::Json record = engine::Json::parse(shippedConfig(), nullptr, true, true);
        if (std::string(c.what) == "an empty record") record = engine::Json::object();
        // A merge patch joins objects key by key but replaces arrays whole, so m_Coins becomes
        // exactly [20, -30] and the message can name index 1. Taking out a whole section is done
        // with erase instead.
        if (std::string(c.what) == "no Cell section") record["Settings"].erase("Cell");
        else if (std::string(c.what) != "the shipped file" && std::string(c.what) != "an empty record")
            record.merge_patch(engine::Json::parse(c.json));
        try {
            const auto& config = VarnokSDKSlim::GameConfig::LoadFromText(record.dump(), "GameConfig.json");
            VarnokSDKSlim::CheckGameConfig(config, "GameConfig.json");
            // Reached only when neither the load nor the check threw, so a case that expects a
            // message fails here.
            EXPECT_STREQ(c.message, "") << c.what << " was accepted";
        } catch (const engine::ConfigError& e) {
            const std::string text = e.what();
            EXPECT_STRNE(c.message, "") << c.what << ": " << text;
            // rfind with position 0 can match only at the start, so this checks that the text
            // begins with the file's name.
            EXPECT_EQ(text.rfind("GameConfig.json: ", 0), 0u) << text;
            EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ": " << text;
        }
    }
}

TEST(ConfigSense, TheGameRefusesToStartOnAnUnplayableFileAndKeepsTheDefaultsListingQuiet) {
    const fs::path root = testing_game::freshDataDir("config-sense-root");
    fs::create_directories(root / "config");
    // The settings file is the real one, so the empty GameConfig.json is the only thing left to
    // refuse.
    fs::copy_file(std::string(MERGE_ASSETS_DIR) + "/config/GameSettings.json", root / "config/GameSettings.json");
    std::ofstream(root / "config/GameConfig.json") << "{}";
    std::vector<std::string> lines;
    engine::Log::setEnabled(true);
    // The sink writes into a local vector, so it has to be taken off before the test ends. It
    // gathers the lines of both starts below.
    engine::Log::setSink([&](engine::Log::eLevel, const std::string& i_Line) { lines.push_back(i_Line); });
    app::GameAppConfig config;
    config.dataDir = (root / "data").string();
    config.assetsRoot = root.string();
    EXPECT_THROW(app::GameApp(config, nullptr), engine::ConfigError);

    // The same data folder is used again with the shipped configuration, so the refused start must
    // not have left the folder locked.
    config.assetsRoot = MERGE_ASSETS_DIR;
    { app::GameApp game(config, nullptr); }
    // The game above lives in its own block, so its shutdown lines have been gathered too before
    // the sink goes.
    engine::Log::setSink({});
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("RemoteConfig-DefaultValues"), std::string::npos) << "the listing is for the debug mode only";
    fs::remove_all(root);
}
