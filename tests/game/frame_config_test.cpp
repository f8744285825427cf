/*
 * Checks the way from JSON text to the values the game reads: loading with defaults, lookups in
 * the tables, random ranges, and the errors a bad file raises. The lookup tests fill the data
 * types by hand, while the GameConfigLoading tests go through files on disk, including the shipped
 * ones. The config classes keep one shared instance each, and the asset root, the preferences and
 * the random generator are shared as well. The tests that load files therefore reset those
 * instances when done.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/services/Json.h"
#include "game/frame/Assets.h"
#include "game/frame/GameConfig.h"
#include "game/frame/PlayerPrefs.h"

using namespace VarnokSDKSlim;
using VN::Game::Data::eItem;
using VN::Game::Extensions::ChanceValue;
using VN::Game::Extensions::RangeIntValue;
using VN::Game::Extensions::RangeValue;

namespace {

const std::string k_AssetsRoot = std::string(MERGE_SOURCE_ROOT) + "/assets";

// Returns a copy, so the values stay the test's own whatever is loaded later.
GameConfig loadText(const std::string& i_Text) { return GameConfig::LoadFromText(i_Text, "test.json"); }

}  // namespace

TEST(GameConfigDefaults, OmittedFieldsKeepDeclaredDefaults) {
    // Each inner object sets a single field. Its siblings must keep their defaults, so m_MinusCost
    // becomes 120 while the other two costs stay at 300.
    const GameConfig c = loadText(R"({"Settings": {"CongratulationCoinsData": {"m_Coins": [1]}, "Items": {"m_MinusCost": 120}}})");
    const SettingsData& s = c.Settings;
    EXPECT_FLOAT_EQ(s.CellDeltaPosition, 1.82f);
    EXPECT_EQ(s.MergeCount, 3);
    EXPECT_EQ(s.CongratulationCoinsData.MinCombo, 5);
    EXPECT_EQ(s.CongratulationCoinsData.RewadX, 3);
    EXPECT_FLOAT_EQ(s.CongratulationCoinsData.DelayToShowNoThanks, 1);
    EXPECT_EQ(s.CongratulationCoinsData.m_Coins, std::vector<int>{1});
    EXPECT_EQ(s.Items.m_MinusCost, 120);
    EXPECT_EQ(s.Items.m_HammerCost, 300);
    EXPECT_EQ(s.Items.m_PlusCost, 300);
    EXPECT_FLOAT_EQ(s.Revive.Time, 7);
    EXPECT_FLOAT_EQ(s.Revive.DelayToShowNoThanks, 2);
    EXPECT_FLOAT_EQ(s.PPFlyGift.TimeFly, 10);
    EXPECT_FLOAT_EQ(s.PPFlyGift.Cooldown, 20);
    EXPECT_FLOAT_EQ(s.PPFlyGift.VelocityY, 1.75f);
    EXPECT_FLOAT_EQ(c.GochaData.Grappler.VerticalMoveSpeed, 10);
    EXPECT_FLOAT_EQ(c.GochaData.Grappler.MaxLength, 3);
    EXPECT_FLOAT_EQ(c.GochaData.Motor.HorizontalMoveSpeed, 10);
    EXPECT_EQ(c.GochaData.Ticket.TicketCooldown, 21600);
    EXPECT_EQ(c.GochaData.Ticket.MaxTicketStack, 2);
    EXPECT_EQ(c.GochaData.Ticket.TicketsByRv, 2);
    EXPECT_FLOAT_EQ(c.GochaData.TicketOffer.NoThanksButtonDelay, 2);
    EXPECT_FLOAT_EQ(c.GochaData.TicketOffer.OfferTime, 5);
    EXPECT_FALSE(c.GochaData.Rewards.Skins.IsWork);
    EXPECT_FALSE(c.GochaData.Rewards.Paypal.IsWork);
    EXPECT_TRUE(c.GochaData.Rewards.Ticket.IsWork);
    EXPECT_EQ(c.GochaData.Rewards.Ticket.TicketPerWin, 1);
    EXPECT_EQ(c.Input.DragSensitivity, (engine::Vec2{1, 1}));
    EXPECT_TRUE(c.ResolutionsData.IsDebugEnabled);
    EXPECT_FALSE(c.Debug.DebugMode());
}

TEST(GameConfigLookups, EdgeCasesOfTheTables) {
    CongratulationCoinsData coins;
    // With an empty coin list the answer is 50 for the first index and for one far beyond it.
    EXPECT_EQ(coins.GetCoins(0), 50);
    EXPECT_EQ(coins.GetCoins(9), 50);
    coins.m_Coins = {10, 20, 30};
    coins.m_NextAddCoins = 5;
    // An index below 0 uses the first entry, and each step past the end adds m_NextAddCoins to the
    // last one: index 5 gives 30 + 3 x 5 = 45.
    const std::vector<std::pair<int, int>> coinCases = {{-1, 10}, {0, 10}, {1, 20}, {2, 30}, {3, 35}, {5, 45}};
    for (auto [index, expected] : coinCases) EXPECT_EQ(coins.GetCoins(index), expected) << "index " << index;

    SettingsData::ItemsData items{400, 200, 250};
    EXPECT_EQ(items.GetCost(eItem::Minus), 200);
    EXPECT_EQ(items.GetCost(eItem::Add), 250);
    EXPECT_EQ(items.GetCost(eItem::Remove), 400);
    // A value that is no known item costs 300, although none of the prices set here is 300.
    EXPECT_EQ(items.GetCost(static_cast<eItem>(3)), 300);
    EXPECT_EQ(items.GetCost(static_cast<eItem>(-1)), 300);

    SettingsData::CellColorsData colors;
    for (int i = 0; i < 5; ++i) colors.m_Colors.push_back(engine::Color{i / 10.f, 0, 0, 1});
    // Indexes wrap around the five colours: 7 gives entry 2, and -1 gives the last one.
    EXPECT_EQ(colors.GetColor(7), colors.m_Colors[2]);
    EXPECT_EQ(colors.GetColor(4), colors.m_Colors[4]);
    EXPECT_EQ(colors.GetColor(-1), colors.m_Colors[4]);

    SettingsData::ComboTextEffectData combo{{2, 3, 5}};
    EXPECT_TRUE(combo.IsShowCombo(5));
    EXPECT_FALSE(combo.IsShowCombo(4));

    HapticSpawnData haptic;
    // Two entries share one event; the earlier wins. An event without an entry gives null, which
    // callers have to check for.
    haptic.m_HapticDatas = {{true, eHapticEvent::Click, eHapticTypes::LightImpact, 0},
                            {true, eHapticEvent::Click, eHapticTypes::HeavyImpact, 3}};
    ASSERT_NE(haptic.GetHapticData(eHapticEvent::Click), nullptr);
    EXPECT_EQ(haptic.GetHapticData(eHapticEvent::Click)->HapticType, eHapticTypes::LightImpact);
    EXPECT_EQ(haptic.GetHapticData(eHapticEvent::WrongClick), nullptr);
}

TEST(GameConfigLookups, TaskKeysAndCappedProgress) {
    // With no store bound the preferences still hold values, as the reads below show.
    PlayerPrefs::Bind(nullptr);
    TaskData combo{5, eTypeTarget::Combo, 100, 0, eTypeReward::Coins};
    TaskData score{5000, eTypeTarget::Score, 100, 0, eTypeReward::Coins};
    // The key holds the type and the target, so tasks of one type with different targets keep
    // separate progress.
    EXPECT_EQ(combo.StoreKeyValue(), "Combo_5_Value");
    EXPECT_EQ(combo.StoreKeyDone(), "Combo_5_Done");
    EXPECT_EQ(score.StoreKeyPrefix(), "Score_5000");
    combo.SetValue(7);
    EXPECT_EQ(PlayerPrefs::GetInt("Combo_5_Value"), 7);
    // The stored 7 stays as it is; Value caps it at the target of 5.
    EXPECT_EQ(combo.Value(), 5);
    EXPECT_TRUE(combo.IsCompleted());
    PlayerPrefs::SetInt("Combo_5_Done", 2);
    // A stored 2 is not taken as done, so this is no plain test for non-zero.
    EXPECT_FALSE(combo.IsDone());
    SettingsData::TasksData tasks{"Make a combo of {0}", "Reach {0} points", {}};
    // The task's type picks the text, and its target replaces {0}.
    EXPECT_EQ(tasks.Describe(score), "Reach 5000 points");
    PlayerPrefs::Bind(nullptr);
}

TEST(RandomValues, RangesAreInclusiveAndTextsFixed) {
    engine::Random::seed(7);
    std::set<int> seen;
    const RangeIntValue range(2, 4);
    for (int i = 0; i < 500; ++i) seen.insert(range.Value());
    // Equality with the set shows both that the ends are reached and that nothing outside them is
    // drawn.
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));

    const ChanceValue always(1.f);
    const ChanceValue half(0.5f);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_TRUE(always.Value());
        hits += half.Value() ? 1 : 0;
    }
    // 2000 draws at 0.5 have a standard deviation of about 22, so 120 leaves more than five of
    // them on either side.
    EXPECT_NEAR(hits, 1000, 120);

    const RangeValue seconds(0.45f, 0.7f);
    for (int i = 0; i < 200; ++i) {
        const float v = seconds.Value();
        EXPECT_GE(v, 0.45f);
        EXPECT_LE(v, 0.7f);
    }
    EXPECT_EQ(RangeIntValue(-3, 0).ToString(), "RangeIntValue min = -3 max = 0");
    EXPECT_EQ(seconds.ToString(), "RangeValue min = 0.45 max = 0.7");
    EXPECT_EQ(RangeIntValue(4).Clone().Min, 4);
}

TEST(GameConfigLoading, MalformedFilesNameFilePlaceAndField) {
    struct Case {
        const char* text;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {R"({"Settings": {"MergeCount": "three"}})", {"bad.json", "Settings.MergeCount", "integer"}},
        {R"({"Settings": {"CellColors": {"m_Colors": ["#12345"]}}})", {"bad.json", "Settings.CellColors.m_Colors[0]", "colour"}},
        {R"({"Settings": {"Haptic": {"m_HapticDatas": [{"HapticType": "Buzz"}]}}})",
         {"Settings.Haptic.m_HapticDatas[0].HapticType", "LightImpact"}},
        {R"({"CellAnimations": {"HelpAnimationData": {"m_BasicData": {"Ease": "Wobbly"}}}})",
         {"CellAnimations.HelpAnimationData.m_BasicData.Ease"}},
        {R"({"Settings": {"CellCoinChance": {"Chance": 1.5}}})", {"Settings.CellCoinChance"}},
        {"{\"GamePlay\": {\"Health\": 5,}", {"bad.json", "line 1"}},
    };
    const auto path = std::filesystem::temp_directory_path() / "bad.json";
    for (const Case& c : cases) {
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before LoadFrom opens the file; each case overwrites the one before.
        std::ofstream(path) << c.text;
        try {
            GameConfig::LoadFrom(path.string());
            // Reached just when loading did not throw.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const engine::ConfigError& e) {
            for (const std::string& m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove(path);
    GameConfig::ResetInstance();
}

TEST(GameConfigLoading, ShippedFilesLoadCleanly) {
    std::vector<std::string> unknown;
    // c is a reference, so its checks come before ResetInstance.
    const GameConfig& c = GameConfig::LoadFrom(k_AssetsRoot + "/config/GameConfig.json", &unknown);
    // front() runs just when the check fails, and then the list isn't empty.
    EXPECT_TRUE(unknown.empty()) << unknown.front();
    EXPECT_EQ(c.GamePlay.Health, 5);
    EXPECT_EQ(c.Settings.CellColors.m_Colors.size(), 23u);
    EXPECT_EQ(c.Settings.HealthBarColors.m_Colors.size(), 5u);
    EXPECT_EQ(c.Settings.FallSpawnRange.Min, -3);
    EXPECT_EQ(c.Settings.Haptic.GetHapticData(eHapticEvent::MergeCompleted)->HapticType, eHapticTypes::MediumImpact);
    EXPECT_EQ(c.CellAnimations.m_MergeIndexUpAnimationData.m_ScaleNormalData.Ease, engine::Ease::OutBack);
    EXPECT_EQ(c.FadeData.Color, engine::Color::rgb(0x1B1F3B));
    GameConfig::ResetInstance();

    EXPECT_TRUE(GameConfigDev::LoadFrom(k_AssetsRoot + "/config/GameConfigDev.json", &unknown).CoinPickupTime.Max == 0.7f);
    EXPECT_TRUE(unknown.empty());
    const GameSettings& settings = GameSettings::LoadFrom(k_AssetsRoot + "/config/GameSettings.json", &unknown);
    EXPECT_TRUE(unknown.empty());
    EXPECT_EQ(settings.RateUs.RateUsPopupMode, ePopupMode::LevelComplete);
    GameConfigDev::ResetInstance();
    GameSettings::ResetInstance();
}

TEST(GameConfigLoading, InstanceLoadsFromTheAssetsRootOnce) {
    // The records are the scene's.
    engine::Scene scene;
    // A copy, since SetRoot changes the shared root and the last line restores it.
    const std::string previous = Assets::Root();
    Assets::SetRoot(k_AssetsRoot);
    GameConfig::ResetInstance();
    ASSERT_NE(GameConfig::Instance(), nullptr);
    EXPECT_EQ(GameConfig::Instance(), GameConfig::Instance());
    EXPECT_FLOAT_EQ(GameConfig::Instance()->GamePlay.DelayToStartTipPulse, 4);

    Assets::SetRoot("/nonexistent");
    // Without this reset an instance loaded earlier could be returned, and the missing folder
    // would go unnoticed.
    GameSettings::ResetInstance();
    EXPECT_EQ(GameSettings::Instance(), nullptr);
    GameConfig::ResetInstance();
    GameSettings::ResetInstance();
    Assets::SetRoot(previous);
}
