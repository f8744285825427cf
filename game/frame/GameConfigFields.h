/*
 * Lists the fields of the configuration records as overloads of one function template, so that a
 * visitor decides what happens to them. A visitor starts at an outer record, receives its members
 * one at a time, and calls describe again on those that are records themselves. The order of the
 * calls is therefore the order in which values are visited, and in the start-up check it decides
 * which bad field is reported first. The functions keep no state; whatever is gathered on the way
 * lives in the visitor.
 */
#pragma once
// One description of every configuration record: its fields in the file's order, by their names
// in the file, and for each number the values the game can play with. Reading (GameConfig.cpp)
// and the sense checks at start-up (GameConfigCheck.cpp) both walk it, so a field is named, read
// and given its range in one place.
//
// describe(v, record) calls v(name, member) for every field, or v(name, member, Within{...}) for
// one with a range. A range on a nested record holds for every number inside it. Required: the
// game cannot play without the field; its absence (it reads 0) is reported as missing.
#include "game/frame/GameConfig.h"

namespace VarnokSDKSlim::ConfigFields {

// Both ends are allowed values. The fields below fill this with braces, where an int bound such as
// 1 converts to double only because it is a constant; a bound held in a non-const int variable
// would not compile.
struct Within {
    double Min;
    double Max;
    // Changes only the wording of the error. Min must also lie above 0 for an absent field to be
    // refused at all.
    bool Required = false;
};

// Names the flag at the point of use, where a bare true as the third value of Within would say
// little.
constexpr bool k_Required = true;
constexpr double k_MaxCoins = 1'000'000;
constexpr double k_MaxSeconds = 3600;
// Animation times and delays get this much tighter limit than the waits bounded by k_MaxSeconds.
constexpr double k_MaxAnimationSeconds = 10;
constexpr double k_MaxScale = 10;

// A visitor's template finds only the overloads declared before it by ordinary lookup, so this
// header must be included ahead of the visitor. Argument-dependent lookup would not help, because
// GameConfig lives in VarnokSDKSlim and not in this namespace. A new record type needs an overload
// here as well: RangeCheck passes silently over a type that has none, and its numbers go
// unchecked.
template <class V> void describe(V& v, TweenBaseData& o);
template <class V> void describe(V& v, CellData& o);
template <class V> void describe(V& v, HapticData& o);
template <class V> void describe(V& v, HapticSpawnData& o);
template <class V> void describe(V& v, ClaimAnimationV4Data& o);
template <class V> void describe(V& v, CongratulationCoinsData& o);
template <class V> void describe(V& v, ReviveData& o);
template <class V> void describe(V& v, PPFlyGiftData& o);
template <class V> void describe(V& v, TaskData& o);
template <class V> void describe(V& v, SettingsData::ComboTextEffectData& o);
template <class V> void describe(V& v, SettingsData::ItemsData& o);
template <class V> void describe(V& v, SettingsData::TasksData& o);
template <class V> void describe(V& v, SettingsData& o);
template <class V> void describe(V& v, GrapplerSettings& o);
template <class V> void describe(V& v, EggSettings& o);
template <class V> void describe(V& v, MotorSettings& o);
template <class V> void describe(V& v, TicketCountdown& o);
template <class V> void describe(V& v, TicketOffer& o);
template <class V> void describe(V& v, SkinsReward& o);
template <class V> void describe(V& v, PaypalReward& o);
template <class V> void describe(V& v, TicketReward& o);
template <class V> void describe(V& v, RewardSettings& o);
template <class V> void describe(V& v, GochaData& o);
template <class V> void describe(V& v, ResourceReference& o);
template <class V> void describe(V& v, DebugVariablesEditor& o);
template <class V> void describe(V& v, InputVariablesEditor& o);
template <class V> void describe(V& v, GamePlayVariablesEditor& o);
template <class V> void describe(V& v, LevelsVariablesEditor& o);
template <class V> void describe(V& v, HUDVariablesEditor& o);
template <class V> void describe(V& v, PlayerVariablesEditor& o);
template <class V> void describe(V& v, CameraVariablesEditor& o);
template <class V> void describe(V& v, FadeData& o);
template <class V> void describe(V& v, CellAnimationSettings::ClickAnimationData& o);
template <class V> void describe(V& v, CellAnimationSettings::WrongClickAnimationData& o);
template <class V> void describe(V& v, CellAnimationSettings::MergeIndexUpAnimationData& o);
template <class V> void describe(V& v, CellAnimationSettings::MergeFinishAnimationData& o);
template <class V> void describe(V& v, CellAnimationSettings::HelpAnimationData& o);
template <class V> void describe(V& v, CellAnimationSettings& o);
template <class V> void describe(V& v, ResolutionData& o);
template <class V> void describe(V& v, ResolutionsData& o);
template <class V> void describe(V& v, GameConfig& o);
template <class V> void describe(V& v, MaterialData& o);
template <class V> void describe(V& v, GameConfigDev& o);
template <class V> void describe(V& v, GeneralSettings& o);
template <class V> void describe(V& v, ScreenshotsSettings& o);
template <class V> void describe(V& v, AdsMediationSettings& o);
template <class V> void describe(V& v, RemoteSettingsSettings& o);
template <class V> void describe(V& v, AnalyticsSettings& o);
template <class V> void describe(V& v, RateUsEditor& o);
template <class V> void describe(V& v, SyncSettings& o);
template <class V> void describe(V& v, GameSettings& o);
template <class V> void describe(V& v, VN::Game::Extensions::RangeIntValue& o);
template <class V> void describe(V& v, VN::Game::Extensions::RangeValue& o);
template <class V> void describe(V& v, VN::Game::Extensions::ChanceValue& o);
template <class V> void describe(V& v, SettingsData::CellColorsData& o);
template <class V> void describe(V& v, SettingsData::HealthBarColorsData& o);

// Time has to be above zero, so 0 is refused and reported as missing, while -1 is refused as
// merely out of range. Delay may be 0, so leaving it out is accepted.
template <class V>
void describe(V& v, TweenBaseData& o) {
    v("Time", o.Time, Within{0.001, k_MaxAnimationSeconds, k_Required});
    v("Ease", o.Ease);
    v("Delay", o.Delay, Within{0, k_MaxAnimationSeconds});
}
// Both speeds need at least 0.1; a cell with a speed of 0 would not get anywhere.
template <class V>
void describe(V& v, CellData& o) {
    v("MergeVelocity", o.MergeVelocity, Within{0.1, 1000, k_Required});
    v("FallVelocity", o.FallVelocity, Within{0.1, 1000, k_Required});
}
template <class V>
void describe(V& v, HapticData& o) {
    v("IsWork", o.IsWork);
    v("Event", o.Event);
    v("HapticType", o.HapticType);
    v("Priority", o.Priority);
}
template <class V>
void describe(V& v, HapticSpawnData& o) {
    v("m_HapticDatas", o.m_HapticDatas);
}
// Only SpawnCount is required. The times and scales accept 0, and MoveUp is signed, so it may
// point either way. VelocityToEarn may also be 0 but not negative.
template <class V>
void describe(V& v, ClaimAnimationV4Data& o) {
    v("SpawnCount", o.SpawnCount, Within{1, 100, k_Required});
    v("ScaleStart", o.ScaleStart, Within{0, k_MaxScale});
    v("TimeScaleStart", o.TimeScaleStart, Within{0, k_MaxAnimationSeconds});
    v("EaseScaleStart", o.EaseScaleStart);
    v("MoveUp", o.MoveUp, Within{-10000, 10000});
    v("MoveUpTime", o.MoveUpTime, Within{0, k_MaxAnimationSeconds});
    v("EaseMoveUp", o.EaseMoveUp);
    v("ScaleMin", o.ScaleMin, Within{0, k_MaxScale});
    v("TimeScaleMin", o.TimeScaleMin, Within{0, k_MaxAnimationSeconds});
    v("EaseScaleMin", o.EaseScaleMin);
    v("DelaySpawn", o.DelaySpawn, Within{0, k_MaxAnimationSeconds});
    v("VelocityToEarn", o.VelocityToEarn, Within{0, 100000});
    v("DelayAfterEarn", o.DelayAfterEarn, Within{0, k_MaxAnimationSeconds});
}
template <class V>
void describe(V& v, CongratulationCoinsData& o) {
    // This and RewadX start at 1 without being marked required: a 0 is refused, but the message
    // does not call it missing.
    v("MinCombo", o.MinCombo, Within{1, 1000});
    // The quoted name is the key looked for in the file, so its spelling can change only together
    // with the file.
    v("RewadX", o.RewadX, Within{1, 100});
    v("DelayToShowNoThanks", o.DelayToShowNoThanks, Within{0, k_MaxSeconds});
    // A list gets no range here, because RangeCheck does not look inside lists; CheckGameConfig
    // limits it to 1000 entries of 0 to k_MaxCoins each.
    v("m_Coins", o.m_Coins);
    v("m_NextAddCoins", o.m_NextAddCoins, Within{0, k_MaxCoins});
}
template <class V>
void describe(V& v, ReviveData& o) {
    v("Time", o.Time, Within{0, k_MaxSeconds});
    v("DelayToShowNoThanks", o.DelayToShowNoThanks, Within{0, k_MaxSeconds});
}
// VelocityY is signed and may be 0, whereas the two times cannot be negative.
template <class V>
void describe(V& v, PPFlyGiftData& o) {
    v("TimeFly", o.TimeFly, Within{0, k_MaxSeconds});
    v("Cooldown", o.Cooldown, Within{0, 86400});
    v("VelocityY", o.VelocityY, Within{-100, 100});
}
// Target and m_CoinsReward carry no range because tasks are held in a list that RangeCheck does
// not enter. CheckGameConfig applies their limits per task, so a new number added here needs its
// check added there.
template <class V>
void describe(V& v, TaskData& o) {
    v("Target", o.Target);
    v("TypeTarget", o.TypeTarget);
    v("m_CoinsReward", o.m_CoinsReward);
    v("PayPalReward", o.PayPalReward);
    v("m_TypeReward", o.m_TypeReward);
}
template <class V>
void describe(V& v, SettingsData::ComboTextEffectData& o) {
    v("m_CombosShow", o.m_CombosShow);
}
// A cost of 0 is accepted; a negative one is refused, since paying it would add coins.
template <class V>
void describe(V& v, SettingsData::ItemsData& o) {
    v("m_HammerCost", o.m_HammerCost, Within{0, k_MaxCoins});
    v("m_MinusCost", o.m_MinusCost, Within{0, k_MaxCoins});
    v("m_PlusCost", o.m_PlusCost, Within{0, k_MaxCoins});
}
template <class V>
void describe(V& v, SettingsData::TasksData& o) {
    v("TemplateCombo", o.TemplateCombo);
    v("TemplateScore", o.TemplateScore);
    v("Tasks", o.Tasks);
}
template <class V>
void describe(V& v, SettingsData& o) {
    v("CellDeltaPosition", o.CellDeltaPosition, Within{0.1, 100});
    // Two is the smallest group that can merge. A 1 is refused as out of range, and a 0 is
    // reported as missing.
    v("MergeCount", o.MergeCount, Within{2, 25, k_Required});
    // The range goes to the Min and Max inside the record, each on its own: -100 to 100. That Min
    // does not exceed Max is a separate test in CheckGameConfig.
    v("FallSpawnRange", o.FallSpawnRange, Within{-100, 100});
    v("Cell", o.Cell);
    // The limits are meant for the number inside the record, so a chance is written as a fraction:
    // 0.25 passes and 25 is refused.
    v("CellCoinChance", o.CellCoinChance, Within{0, 1});
    v("Haptic", o.Haptic);
    v("ClaimAnimationV4", o.ClaimAnimationV4);
    // The colour tables have no range here; CheckGameConfig requires each to hold from 1 to 1000
    // colours.
    v("CellColors", o.CellColors);
    v("ComboTextEffect", o.ComboTextEffect);
    v("HealthBarColors", o.HealthBarColors);
    v("CongratulationCoinsData", o.CongratulationCoinsData);
    v("Revive", o.Revive);
    v("Items", o.Items);
    v("PPFlyGift", o.PPFlyGift);
    v("Tasks", o.Tasks);
}
// Most of these may be 0. GrabMassFactor and CloseAngle may not: their lower limits are 0.1 and 5,
// so a 0 in either stops the start-up.
template <class V>
void describe(V& v, GrapplerSettings& o) {
    v("VerticalMoveSpeed", o.VerticalMoveSpeed, Within{0, 1000});
    v("MaxLength", o.MaxLength, Within{0, 100});
    v("HoldOpenTorque", o.HoldOpenTorque, Within{0, 1000});
    v("GripTorque", o.GripTorque, Within{0, 1000});
    v("GripSpeed", o.GripSpeed, Within{0, 3600});
    v("GrabMassFactor", o.GrabMassFactor, Within{0.1, 100});
    v("GrabTime", o.GrabTime, Within{0, 10});
    v("RestSpeed", o.RestSpeed, Within{0, 100});
    v("LiftRampTime", o.LiftRampTime, Within{0, 10});
    v("FingerFriction", o.FingerFriction, Within{0, 10});
    v("SwingDamping", o.SwingDamping, Within{0, 100});
    v("CloseAngle", o.CloseAngle, Within{5, 45});
}
// Mass must be positive, and Spacing is held to the narrow band from 0.55 to 1.2. BottomCount
// needs at least 1, while TopCount may be 0, which leaves the upper group empty.
template <class V>
void describe(V& v, EggSettings& o) {
    v("Mass", o.Mass, Within{0.001, 100});
    v("Friction", o.Friction, Within{0, 10});
    v("BottomCount", o.BottomCount, Within{1, 8});
    v("Spacing", o.Spacing, Within{0.55, 1.2});
    v("TopCount", o.TopCount, Within{0, 6});
}
template <class V>
void describe(V& v, MotorSettings& o) {
    v("HorizontalMoveSpeed", o.HorizontalMoveSpeed, Within{0, 1000});
}
template <class V>
void describe(V& v, TicketCountdown& o) {
    // The upper limit works out as 2,592,000, a constant that fits an int before it becomes a
    // double.
    v("TicketCooldown", o.TicketCooldown, Within{0, 30 * 86400});
    v("MaxTicketStack", o.MaxTicketStack, Within{0, 1000});
    v("TicketsByRv", o.TicketsByRv, Within{0, 1000});
}
template <class V>
void describe(V& v, TicketOffer& o) {
    v("NoThanksButtonDelay", o.NoThanksButtonDelay, Within{0, k_MaxSeconds});
    v("OfferTime", o.OfferTime, Within{0, k_MaxSeconds});
}
template <class V>
void describe(V& v, SkinsReward& o) {
    v("IsWork", o.IsWork);
    v("MaxCountPerSession", o.MaxCountPerSession, Within{0, 1000});
}
template <class V>
void describe(V& v, PaypalReward& o) {
    v("IsWork", o.IsWork);
    v("MaxCountPerSession", o.MaxCountPerSession, Within{0, 1000});
}
template <class V>
void describe(V& v, TicketReward& o) {
    v("IsWork", o.IsWork);
    v("TicketPerWin", o.TicketPerWin, Within{0, 1000});
}
// The chance is a fraction from 0 to 1. The three nested records get no range from here and rely
// on the limits in their own descriptions.
template <class V>
void describe(V& v, RewardSettings& o) {
    v("ChanceOfWinningMajors", o.ChanceOfWinningMajors, Within{0, 1});
    v("Skins", o.Skins);
    v("Paypal", o.Paypal);
    v("Ticket", o.Ticket);
}
// None of these members passes a range down, so each number inside is held only to what its own
// record states.
template <class V>
void describe(V& v, GochaData& o) {
    v("Grappler", o.Grappler);
    v("Motor", o.Motor);
    v("Eggs", o.Eggs);
    v("Ticket", o.Ticket);
    v("TicketOffer", o.TicketOffer);
    v("Rewards", o.Rewards);
}
template <class V>
void describe(V& v, ResourceReference& o) {
    v("FullPath", o.FullPath);
    v("Path", o.Path);
}
// No field here states a range, so the start-up check accepts whatever numbers the file gives for
// these switches and values.
template <class V>
void describe(V& v, DebugVariablesEditor& o) {
    v("m_DebugMode", o.m_DebugMode);
    v("m_GodMode", o.m_GodMode);
    v("m_EmulateLowFPS", o.m_EmulateLowFPS);
    v("m_ShowFPSCounter", o.m_ShowFPSCounter);
    v("LowFPSValues", o.LowFPSValues);
    v("FPSCounterTemplate", o.FPSCounterTemplate);
    v("IphoneXDiagramTemplate", o.IphoneXDiagramTemplate);
}
template <class V>
void describe(V& v, InputVariablesEditor& o) {
    v("DragSensitivity", o.DragSensitivity);
}
template <class V>
void describe(V& v, GamePlayVariablesEditor& o) {
    // The upper limit protects the first frame as well as the balance, since a huge health value
    // makes a health bar too large to build in time.
    v("Health", o.Health, Within{1, 50, k_Required});
    v("DelayToStartTipPulse", o.DelayToStartTipPulse, Within{0, k_MaxSeconds});
}
// An empty description still marks the type as a known record, so a visitor that tests for
// describe accepts it and finds nothing to visit. Fields added to the record must be listed here
// to be read or checked.
template <class V>
void describe(V&, LevelsVariablesEditor&) {}
template <class V>
void describe(V&, HUDVariablesEditor&) {}
template <class V>
void describe(V&, PlayerVariablesEditor&) {}
template <class V>
void describe(V&, CameraVariablesEditor&) {}
// Time may be 0 here, unlike in TweenBaseData, so a fade without duration is valid.
template <class V>
void describe(V& v, FadeData& o) {
    v("Time", o.Time, Within{0, k_MaxAnimationSeconds});
    v("Alpha", o.Alpha, Within{0, 1});
    v("Color", o.Color);
}
template <class V>
void describe(V& v, CellAnimationSettings::ClickAnimationData& o) {
    v("m_Scale", o.m_Scale, Within{0, k_MaxScale});
    v("m_BasicData", o.m_BasicData);
}
// Each of the three times is required and at least 0.001, so one forgotten step is reported by
// name. The distances are signed and may be 0.
template <class V>
void describe(V& v, CellAnimationSettings::WrongClickAnimationData& o) {
    v("m_Distance01", o.m_Distance01, Within{-10, 10});
    v("m_Time01", o.m_Time01, Within{0.001, k_MaxAnimationSeconds, k_Required});
    v("m_Ease01", o.m_Ease01);
    v("m_Distance02", o.m_Distance02, Within{-10, 10});
    v("m_Time02", o.m_Time02, Within{0.001, k_MaxAnimationSeconds, k_Required});
    v("m_Ease02", o.m_Ease02);
    v("m_Time03", o.m_Time03, Within{0.001, k_MaxAnimationSeconds, k_Required});
    v("m_Ease03", o.m_Ease03);
}
template <class V>
void describe(V& v, CellAnimationSettings::MergeIndexUpAnimationData& o) {
    v("m_Scale", o.m_Scale, Within{0, k_MaxScale});
    v("m_ScaleData", o.m_ScaleData);
    v("m_ScaleNormalData", o.m_ScaleNormalData);
}
// m_AlphaStart is an opacity and stays within 0 to 1, while m_Scale may go up to k_MaxScale.
template <class V>
void describe(V& v, CellAnimationSettings::MergeFinishAnimationData& o) {
    v("m_Scale", o.m_Scale, Within{0, k_MaxScale});
    v("m_AlphaStart", o.m_AlphaStart, Within{0, 1});
    v("m_BasicData", o.m_BasicData);
}
template <class V>
void describe(V& v, CellAnimationSettings::HelpAnimationData& o) {
    v("m_Scale", o.m_Scale, Within{0, k_MaxScale});
    v("m_BasicData", o.m_BasicData);
}
// The names in the file lack the m_ prefix that the members carry, so here the two cannot be
// derived from each other. In the records above, such as MergeFinishAnimationData, the prefix is
// part of the name in the file.
template <class V>
void describe(V& v, CellAnimationSettings& o) {
    v("ClickAnimationData", o.m_ClickAnimationData);
    v("WrongClickAnimationData", o.m_WrongClickAnimationData);
    v("MergeIndexUpAnimationData", o.m_MergeIndexUpAnimationData);
    v("MergeFinishAnimationData", o.m_MergeFinishAnimationData);
    v("HelpAnimationData", o.m_HelpAnimationData);
}
// Width, Height and DPI have no range, so their values are not limited at start-up.
template <class V>
void describe(V& v, ResolutionData& o) {
    v("Name", o.Name);
    v("Width", o.Width);
    v("Height", o.Height);
    v("DPI", o.DPI);
}
template <class V>
void describe(V& v, ResolutionsData& o) {
    v("m_ResolutionDatas", o.m_ResolutionDatas);
    v("IsDebugEnabled", o.IsDebugEnabled);
}
// The outermost record that CheckGameConfig walks. These names begin the places in its messages,
// as in "Settings.Cell.MergeVelocity", and a bad value under GamePlay is reported before one under
// Settings.
template <class V>
void describe(V& v, GameConfig& o) {
    v("GamePlay", o.GamePlay);
    v("ResolutionsData", o.ResolutionsData);
    v("Settings", o.Settings);
    v("GochaData", o.GochaData);
    v("Debug", o.Debug);
    v("Input", o.Input);
    v("Levels", o.Levels);
    v("HUD", o.HUD);
    v("Player", o.Player);
    v("Camera", o.Camera);
    v("FadeData", o.FadeData);
    v("CellAnimations", o.CellAnimations);
    v("CashOut", o.CashOut);
    v("PPProgressionWin", o.PPProgressionWin);
}
template <class V>
void describe(V&, MaterialData&) {}
// CoinPickupTime has no range. CheckGameConfig takes a GameConfig, so a GameConfigDev handed to a
// visitor is a separate walk.
template <class V>
void describe(V& v, GameConfigDev& o) {
    v("MaterialData", o.MaterialData);
    v("CoinPickupTime", o.CoinPickupTime);
}
template <class V>
void describe(V& v, GeneralSettings& o) {
    v("IsDebugEnabled", o.IsDebugEnabled);
    v("StorePageLink", o.StorePageLink);
}
template <class V>
void describe(V&, ScreenshotsSettings&) {}
template <class V>
void describe(V& v, AdsMediationSettings& o) {
    v("AndroidAppKey", o.AndroidAppKey);
    v("IOSAppKey", o.IOSAppKey);
    v("BannerUnitId", o.BannerUnitId);
    v("InterstitialUnitId", o.InterstitialUnitId);
    v("RewardVideoUnitId", o.RewardVideoUnitId);
}
template <class V>
void describe(V&, RemoteSettingsSettings&) {}
template <class V>
void describe(V& v, AnalyticsSettings& o) {
    v("GameAnalyticsCustomDimensions01", o.GameAnalyticsCustomDimensions01);
    v("GameAnalyticsCustomDimensions02", o.GameAnalyticsCustomDimensions02);
    v("GameAnalyticsCustomDimensions03", o.GameAnalyticsCustomDimensions03);
}
template <class V>
void describe(V& v, RateUsEditor& o) {
    v("RateUsLevels", o.RateUsLevels);
    v("RateUsPopupMode", o.RateUsPopupMode);
    v("IsRateUsEnabled", o.IsRateUsEnabled);
}
template <class V>
void describe(V&, SyncSettings&) {}
// The root of a second tree beside GameConfig. None of the descriptions it groups states a range,
// so they serve to name fields and not to limit them.
template <class V>
void describe(V& v, GameSettings& o) {
    v("General", o.General);
    v("Screenshots", o.Screenshots);
    v("AdsMediation", o.AdsMediation);
    v("RemoteSettings", o.RemoteSettings);
    v("Analytics", o.Analytics);
    v("RateUs", o.RateUs);
    v("Sync", o.Sync);
}
// No range is stated here because the type is shared: the field that holds the pair supplies one,
// and RangeCheck passes it down to both ends.
template <class V>
void describe(V& v, VN::Game::Extensions::RangeIntValue& o) {
    v("Min", o.Min);
    v("Max", o.Max);
}
template <class V>
void describe(V& v, VN::Game::Extensions::RangeValue& o) {
    v("Min", o.Min);
    v("Max", o.Max);
}
// The limits again come from the holder, as CellCoinChance does with 0 to 1; held by a field
// without a range, Chance is not checked.
template <class V>
void describe(V& v, VN::Game::Extensions::ChanceValue& o) {
    v("Chance", o.Chance);
}

template <class V>
void describe(V& v, SettingsData::CellColorsData& o) {
    v("m_Colors", o.m_Colors);
}
// Only the length of m_Colors is tested at start-up; GrayColor stands apart and does not count
// towards it.
template <class V>
void describe(V& v, SettingsData::HealthBarColorsData& o) {
    v("GrayColor", o.GrayColor);
    v("m_Colors", o.m_Colors);
}

}  // namespace VarnokSDKSlim::ConfigFields
