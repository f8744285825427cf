#include "game/frame/GameConfigCheck.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/services/Json.h"
#include "game/frame/GameConfig.h"

namespace VarnokSDKSlim {

namespace {

// One number of the record with the values the game can play with. A required field is one
// whose absence (it reads 0) leaves the game unplayable; the message then says it is missing.
struct FieldRange {
    const char* Name;
    double Min;
    double Max;
    bool Required;
    std::function<double(const GameConfig&)> Get;
};

constexpr bool k_Required = true;
constexpr bool k_Optional = false;

std::string number(double i_Value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", i_Value);
    return text;
}

[[noreturn]] void refuse(const std::string& i_File, const std::string& i_Name, double i_Value, double i_Min,
                         double i_Max, bool i_Required) {
    const bool missing = i_Required && i_Value == 0;
    throw engine::ConfigError(i_File + ": " + i_Name + " is " + number(i_Value) +
                              (missing ? " (missing, and the game needs it)" : "") + "; it must be from " + number(i_Min) +
                              " to " + number(i_Max));
}

void check(const std::string& i_File, const std::string& i_Name, double i_Value, double i_Min, double i_Max,
           bool i_Required = false) {
    if (!(i_Value >= i_Min && i_Value <= i_Max)) refuse(i_File, i_Name, i_Value, i_Min, i_Max, i_Required);
}

constexpr double k_MaxCoins = 1'000'000;
constexpr double k_MaxSeconds = 3600;
constexpr double k_MaxAnimationSeconds = 10;
constexpr double k_MaxScale = 10;

const std::vector<FieldRange>& fieldRanges() {
    using C = const GameConfig&;
    static const std::vector<FieldRange> s_Ranges = {
        // The board
        {"GamePlay.Health", 1, 50, k_Required, [](C c) { return c.GamePlay.Health; }},
        {"GamePlay.DelayToStartTipPulse", 0, k_MaxSeconds, k_Optional, [](C c) { return c.GamePlay.DelayToStartTipPulse; }},
        {"Settings.MergeCount", 2, 25, k_Required, [](C c) { return c.Settings.MergeCount; }},
        {"Settings.CellDeltaPosition", 0.1, 100, k_Optional, [](C c) { return c.Settings.CellDeltaPosition; }},
        {"Settings.FallSpawnRange.Min", -100, 100, k_Optional, [](C c) { return c.Settings.FallSpawnRange.Min; }},
        {"Settings.FallSpawnRange.Max", -100, 100, k_Optional, [](C c) { return c.Settings.FallSpawnRange.Max; }},
        {"Settings.Cell.MergeVelocity", 0.1, 1000, k_Required, [](C c) { return c.Settings.Cell.MergeVelocity; }},
        {"Settings.Cell.FallVelocity", 0.1, 1000, k_Required, [](C c) { return c.Settings.Cell.FallVelocity; }},
        {"Settings.CellCoinChance.Chance", 0, 1, k_Optional, [](C c) { return c.Settings.CellCoinChance.Chance; }},
        // Cell animations
        {"CellAnimations.ClickAnimationData.m_Scale", 0, k_MaxScale, k_Optional, [](C c) { return c.CellAnimations.m_ClickAnimationData.m_Scale; }},
        {"CellAnimations.ClickAnimationData.m_BasicData.Time", 0.001, k_MaxAnimationSeconds, k_Required,
         [](C c) { return c.CellAnimations.m_ClickAnimationData.m_BasicData.Time; }},
        {"CellAnimations.ClickAnimationData.m_BasicData.Delay", 0, k_MaxAnimationSeconds, k_Optional,
         [](C c) { return c.CellAnimations.m_ClickAnimationData.m_BasicData.Delay; }},
        {"CellAnimations.WrongClickAnimationData.m_Distance01", -10, 10, k_Optional, [](C c) { return c.CellAnimations.m_WrongClickAnimationData.m_Distance01; }},
        {"CellAnimations.WrongClickAnimationData.m_Distance02", -10, 10, k_Optional, [](C c) { return c.CellAnimations.m_WrongClickAnimationData.m_Distance02; }},
        {"CellAnimations.WrongClickAnimationData.m_Time01", 0.001, k_MaxAnimationSeconds, k_Required,
         [](C c) { return c.CellAnimations.m_WrongClickAnimationData.m_Time01; }},
        {"CellAnimations.WrongClickAnimationData.m_Time02", 0.001, k_MaxAnimationSeconds, k_Required,
         [](C c) { return c.CellAnimations.m_WrongClickAnimationData.m_Time02; }},
        {"CellAnimations.WrongClickAnimationData.m_Time03", 0.001, k_MaxAnimationSeconds, k_Required,
         [](C c) { return c.CellAnimations.m_WrongClickAnimationData.m_Time03; }},
        {"CellAnimations.MergeIndexUpAnimationData.m_Scale", 0, k_MaxScale, k_Optional, [](C c) { return c.CellAnimations.m_MergeIndexUpAnimationData.m_Scale; }},
        {"CellAnimations.MergeIndexUpAnimationData.m_ScaleData.Time", 0.001, k_MaxAnimationSeconds, k_Required,
         [](C c) { return c.CellAnimations.m_MergeIndexUpAnimationData.m_ScaleData.Time; }},
        {"CellAnimations.MergeIndexUpAnimationData.m_ScaleData.Delay", 0, k_MaxAnimationSeconds, k_Optional,
         [](C c) { return c.CellAnimations.m_MergeIndexUpAnimationData.m_ScaleData.Delay; }},
        {"CellAnimations.MergeIndexUpAnimationData.m_ScaleNormalData.Time", 0.001, k_MaxAnimationSeconds, k_Required,
         [](C c) { return c.CellAnimations.m_MergeIndexUpAnimationData.m_ScaleNormalData.Time; }},
        {"CellAnimations.MergeIndexUpAnimationData.m_ScaleNormalData.Delay", 0, k_MaxAnimationSeconds, k_Optional,
         [](C c) { return c.CellAnimations.m_MergeIndexUpAnimationData.m_ScaleNormalData.Delay; }},
        {"CellAnimations.MergeFinishAnimationData.m_Scale", 0, k_MaxScale, k_Optional, [](C c) { return c.CellAnimations.m_MergeFinishAnimationData.m_Scale; }},
        {"CellAnimations.MergeFinishAnimationData.m_AlphaStart", 0, 1, k_Optional, [](C c) { return c.CellAnimations.m_MergeFinishAnimationData.m_AlphaStart; }},
        {"CellAnimations.MergeFinishAnimationData.m_BasicData.Time", 0.001, k_MaxAnimationSeconds, k_Required,
         [](C c) { return c.CellAnimations.m_MergeFinishAnimationData.m_BasicData.Time; }},
        {"CellAnimations.MergeFinishAnimationData.m_BasicData.Delay", 0, k_MaxAnimationSeconds, k_Optional,
         [](C c) { return c.CellAnimations.m_MergeFinishAnimationData.m_BasicData.Delay; }},
        {"CellAnimations.HelpAnimationData.m_Scale", 0, k_MaxScale, k_Optional, [](C c) { return c.CellAnimations.m_HelpAnimationData.m_Scale; }},
        {"CellAnimations.HelpAnimationData.m_BasicData.Time", 0.001, k_MaxAnimationSeconds, k_Required,
         [](C c) { return c.CellAnimations.m_HelpAnimationData.m_BasicData.Time; }},
        {"CellAnimations.HelpAnimationData.m_BasicData.Delay", 0, k_MaxAnimationSeconds, k_Optional,
         [](C c) { return c.CellAnimations.m_HelpAnimationData.m_BasicData.Delay; }},
        // Reward presentation
        {"Settings.ClaimAnimationV4.SpawnCount", 1, 100, k_Required, [](C c) { return c.Settings.ClaimAnimationV4.SpawnCount; }},
        {"Settings.ClaimAnimationV4.ScaleStart", 0, k_MaxScale, k_Optional, [](C c) { return c.Settings.ClaimAnimationV4.ScaleStart; }},
        {"Settings.ClaimAnimationV4.TimeScaleStart", 0, k_MaxAnimationSeconds, k_Optional, [](C c) { return c.Settings.ClaimAnimationV4.TimeScaleStart; }},
        {"Settings.ClaimAnimationV4.MoveUp", -10000, 10000, k_Optional, [](C c) { return c.Settings.ClaimAnimationV4.MoveUp; }},
        {"Settings.ClaimAnimationV4.MoveUpTime", 0, k_MaxAnimationSeconds, k_Optional, [](C c) { return c.Settings.ClaimAnimationV4.MoveUpTime; }},
        {"Settings.ClaimAnimationV4.ScaleMin", 0, k_MaxScale, k_Optional, [](C c) { return c.Settings.ClaimAnimationV4.ScaleMin; }},
        {"Settings.ClaimAnimationV4.TimeScaleMin", 0, k_MaxAnimationSeconds, k_Optional, [](C c) { return c.Settings.ClaimAnimationV4.TimeScaleMin; }},
        {"Settings.ClaimAnimationV4.DelaySpawn", 0, k_MaxAnimationSeconds, k_Optional, [](C c) { return c.Settings.ClaimAnimationV4.DelaySpawn; }},
        {"Settings.ClaimAnimationV4.VelocityToEarn", 0, 100000, k_Optional, [](C c) { return c.Settings.ClaimAnimationV4.VelocityToEarn; }},
        {"Settings.ClaimAnimationV4.DelayAfterEarn", 0, k_MaxAnimationSeconds, k_Optional, [](C c) { return c.Settings.ClaimAnimationV4.DelayAfterEarn; }},
        {"FadeData.Time", 0, k_MaxAnimationSeconds, k_Optional, [](C c) { return c.FadeData.Time; }},
        {"FadeData.Alpha", 0, 1, k_Optional, [](C c) { return c.FadeData.Alpha; }},
        // Rewards and prices
        {"Settings.CongratulationCoinsData.MinCombo", 1, 1000, k_Optional, [](C c) { return c.Settings.CongratulationCoinsData.MinCombo; }},
        {"Settings.CongratulationCoinsData.RewadX", 1, 100, k_Optional, [](C c) { return c.Settings.CongratulationCoinsData.RewadX; }},
        {"Settings.CongratulationCoinsData.DelayToShowNoThanks", 0, k_MaxSeconds, k_Optional,
         [](C c) { return c.Settings.CongratulationCoinsData.DelayToShowNoThanks; }},
        {"Settings.CongratulationCoinsData.m_NextAddCoins", 0, k_MaxCoins, k_Optional,
         [](C c) { return c.Settings.CongratulationCoinsData.m_NextAddCoins; }},
        {"Settings.Revive.Time", 0, k_MaxSeconds, k_Optional, [](C c) { return c.Settings.Revive.Time; }},
        {"Settings.Revive.DelayToShowNoThanks", 0, k_MaxSeconds, k_Optional, [](C c) { return c.Settings.Revive.DelayToShowNoThanks; }},
        {"Settings.Items.m_HammerCost", 0, k_MaxCoins, k_Optional, [](C c) { return c.Settings.Items.m_HammerCost; }},
        {"Settings.Items.m_MinusCost", 0, k_MaxCoins, k_Optional, [](C c) { return c.Settings.Items.m_MinusCost; }},
        {"Settings.Items.m_PlusCost", 0, k_MaxCoins, k_Optional, [](C c) { return c.Settings.Items.m_PlusCost; }},
        {"Settings.PPFlyGift.TimeFly", 0, k_MaxSeconds, k_Optional, [](C c) { return c.Settings.PPFlyGift.TimeFly; }},
        {"Settings.PPFlyGift.Cooldown", 0, 86400, k_Optional, [](C c) { return c.Settings.PPFlyGift.Cooldown; }},
        {"Settings.PPFlyGift.VelocityY", -100, 100, k_Optional, [](C c) { return c.Settings.PPFlyGift.VelocityY; }},
        // Claw machine
        {"GochaData.Grappler.VerticalMoveSpeed", 0, 1000, k_Optional, [](C c) { return c.GochaData.Grappler.VerticalMoveSpeed; }},
        {"GochaData.Grappler.MaxLength", 0, 100, k_Optional, [](C c) { return c.GochaData.Grappler.MaxLength; }},
        {"GochaData.Motor.HorizontalMoveSpeed", 0, 1000, k_Optional, [](C c) { return c.GochaData.Motor.HorizontalMoveSpeed; }},
        {"GochaData.Grappler.HoldOpenTorque", 0, 1000, k_Optional, [](C c) { return c.GochaData.Grappler.HoldOpenTorque; }},
        {"GochaData.Grappler.GripTorque", 0, 1000, k_Optional, [](C c) { return c.GochaData.Grappler.GripTorque; }},
        {"GochaData.Grappler.GripSpeed", 0, 3600, k_Optional, [](C c) { return c.GochaData.Grappler.GripSpeed; }},
        {"GochaData.Grappler.GrabMassFactor", 0.1, 100, k_Optional, [](C c) { return c.GochaData.Grappler.GrabMassFactor; }},
        {"GochaData.Grappler.GrabTime", 0, 10, k_Optional, [](C c) { return c.GochaData.Grappler.GrabTime; }},
        {"GochaData.Grappler.RestSpeed", 0, 100, k_Optional, [](C c) { return c.GochaData.Grappler.RestSpeed; }},
        {"GochaData.Grappler.LiftRampTime", 0, 10, k_Optional, [](C c) { return c.GochaData.Grappler.LiftRampTime; }},
        {"GochaData.Grappler.FingerFriction", 0, 10, k_Optional, [](C c) { return c.GochaData.Grappler.FingerFriction; }},
        {"GochaData.Grappler.SwingDamping", 0, 100, k_Optional, [](C c) { return c.GochaData.Grappler.SwingDamping; }},
        {"GochaData.Grappler.CloseAngle", 5, 45, k_Optional, [](C c) { return c.GochaData.Grappler.CloseAngle; }},
        {"GochaData.Eggs.Mass", 0.001, 100, k_Optional, [](C c) { return c.GochaData.Eggs.Mass; }},
        {"GochaData.Eggs.Friction", 0, 10, k_Optional, [](C c) { return c.GochaData.Eggs.Friction; }},
        {"GochaData.Eggs.BottomCount", 1, 8, k_Optional, [](C c) { return c.GochaData.Eggs.BottomCount; }},
        {"GochaData.Eggs.Spacing", 0.55, 1.2, k_Optional, [](C c) { return c.GochaData.Eggs.Spacing; }},
        {"GochaData.Eggs.TopCount", 0, 6, k_Optional, [](C c) { return c.GochaData.Eggs.TopCount; }},
        {"GochaData.Ticket.TicketCooldown", 0, 30 * 86400, k_Optional, [](C c) { return c.GochaData.Ticket.TicketCooldown; }},
        {"GochaData.Ticket.MaxTicketStack", 0, 1000, k_Optional, [](C c) { return c.GochaData.Ticket.MaxTicketStack; }},
        {"GochaData.Ticket.TicketsByRv", 0, 1000, k_Optional, [](C c) { return c.GochaData.Ticket.TicketsByRv; }},
        {"GochaData.TicketOffer.NoThanksButtonDelay", 0, k_MaxSeconds, k_Optional, [](C c) { return c.GochaData.TicketOffer.NoThanksButtonDelay; }},
        {"GochaData.TicketOffer.OfferTime", 0, k_MaxSeconds, k_Optional, [](C c) { return c.GochaData.TicketOffer.OfferTime; }},
        {"GochaData.Rewards.ChanceOfWinningMajors", 0, 1, k_Optional, [](C c) { return c.GochaData.Rewards.ChanceOfWinningMajors; }},
        {"GochaData.Rewards.Skins.MaxCountPerSession", 0, 1000, k_Optional, [](C c) { return c.GochaData.Rewards.Skins.MaxCountPerSession; }},
        {"GochaData.Rewards.Paypal.MaxCountPerSession", 0, 1000, k_Optional, [](C c) { return c.GochaData.Rewards.Paypal.MaxCountPerSession; }},
        {"GochaData.Rewards.Ticket.TicketPerWin", 0, 1000, k_Optional, [](C c) { return c.GochaData.Rewards.Ticket.TicketPerWin; }},
    };
    return s_Ranges;
}

}  // namespace

void CheckGameConfig(const GameConfig& i_Config, const std::string& i_File) {
    for (const FieldRange& range : fieldRanges()) check(i_File, range.Name, range.Get(i_Config), range.Min, range.Max, range.Required);

    const SettingsData& settings = i_Config.Settings;
    if (settings.FallSpawnRange.Min > settings.FallSpawnRange.Max)
        check(i_File, "Settings.FallSpawnRange.Min", settings.FallSpawnRange.Min, -100, settings.FallSpawnRange.Max);
    // Tile and health bar colours are looked up by number, so an empty table leaves the board
    // white and the bar invisible.
    check(i_File, "the number of colours in Settings.CellColors.m_Colors", static_cast<double>(settings.CellColors.m_Colors.size()),
          1, 1000, k_Required);
    check(i_File, "the number of colours in Settings.HealthBarColors.m_Colors",
          static_cast<double>(settings.HealthBarColors.m_Colors.size()), 1, 1000, k_Required);
    const auto& coins = settings.CongratulationCoinsData.m_Coins;
    check(i_File, "the number of entries in Settings.CongratulationCoinsData.m_Coins", static_cast<double>(coins.size()), 0, 1000);
    for (size_t i = 0; i < coins.size(); ++i)
        check(i_File, "Settings.CongratulationCoinsData.m_Coins[" + std::to_string(i) + "]", coins[i], 0, k_MaxCoins);
    const auto& tasks = settings.Tasks.Tasks;
    check(i_File, "the number of tasks in Settings.Tasks.Tasks", static_cast<double>(tasks.size()), 0, 100);
    for (size_t i = 0; i < tasks.size(); ++i) {
        const std::string place = "Settings.Tasks.Tasks[" + std::to_string(i) + "]";
        check(i_File, place + ".Target", tasks[i].Target, 0, 1e9);
        check(i_File, place + ".m_CoinsReward", tasks[i].m_CoinsReward, 0, k_MaxCoins);
    }
}

}  // namespace VarnokSDKSlim
