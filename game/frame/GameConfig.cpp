#include "game/frame/GameConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <initializer_list>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/services/Json.h"
#include "game/frame/Assets.h"
#include "game/frame/PlayerPrefs.h"
#include "game/frame/cash/PPWrapper.h"

namespace VarnokSDKSlim {

namespace {

template <class E>
using NameTable = std::initializer_list<std::pair<const char*, E>>;

// An enumeration written by name (case-insensitive) or by its number.
template <class E>
void readEnum(engine::JsonReader& io_Reader, E& o_Value, NameTable<E> i_Names) {
    const engine::Json& node = io_Reader.node();
    std::string known;
    for (const auto& [name, value] : i_Names) known += (known.empty() ? "" : ", ") + std::string(name);
    if (node.is_string()) {
        const std::string text = node.get<std::string>();
        for (const auto& [name, value] : i_Names) {
            const std::string candidate = name;
            if (std::equal(text.begin(), text.end(), candidate.begin(), candidate.end(),
                           [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); })) {
                o_Value = value;
                return;
            }
        }
        io_Reader.failExpected("one of " + known);
    }
    if (node.is_number_integer() || node.is_number_unsigned()) {
        const auto number = node.get<int64_t>();
        for (const auto& [name, value] : i_Names) {
            if (static_cast<int64_t>(value) == number) {
                o_Value = value;
                return;
            }
        }
    }
    io_Reader.failExpected("one of " + known);
}

template <class T>
const T& at(const std::vector<T>& i_Items, int i_Index) {
    const int n = static_cast<int>(i_Items.size());
    return i_Items[static_cast<size_t>(((i_Index % n) + n) % n)];
}

}  // namespace

// ------------------------------------------------------------------------------- lookups

const HapticData* HapticSpawnData::GetHapticData(eHapticEvent i_Event) const {
    for (const HapticData& data : m_HapticDatas)
        if (data.Event == i_Event) return &data;
    return nullptr;
}

bool HapticSpawnData::IsWork() const { return PlayerPrefs::GetInt("IsVibrationOn", 1) == 1; }
void HapticSpawnData::SetIsWork(bool i_Value) { PlayerPrefs::SetInt("IsVibrationOn", i_Value ? 1 : 0); }

int CongratulationCoinsData::GetCoins(int i_Index) const {
    const int n = static_cast<int>(m_Coins.size());
    if (n == 0) return 50;
    if (i_Index < 0) return m_Coins[0];
    if (i_Index < n) return m_Coins[static_cast<size_t>(i_Index)];
    return engine::saturatingAdd(m_Coins[static_cast<size_t>(n - 1)], engine::saturatingMul(m_NextAddCoins, i_Index - n + 1));
}

std::string TaskData::StoreKeyPrefix() const {
    return std::string(TypeTarget == eTypeTarget::Combo ? "Combo" : "Score") + "_" + std::to_string(Target);
}
int TaskData::Value() const { return std::min(PlayerPrefs::GetInt(StoreKeyValue(), 0), Target); }
void TaskData::SetValue(int i_Value) { PlayerPrefs::SetInt(StoreKeyValue(), i_Value); }
bool TaskData::IsDone() const { return PlayerPrefs::GetInt(StoreKeyDone(), 0) == 1; }
void TaskData::SetIsDone(bool i_Value) { PlayerPrefs::SetInt(StoreKeyDone(), i_Value ? 1 : 0); }
bool TaskData::IsPayPalAvailible() const { return Tamro::PPWrapper::IsWork() && PayPalReward > 0; }
eTypeReward TaskData::TypeReward() const { return IsPayPalAvailible() ? m_TypeReward : eTypeReward::Coins; }
int TaskData::Reward() const {
    if (IsPayPalAvailible()) return m_TypeReward == eTypeReward::PayPal ? PayPalReward : m_CoinsReward;
    return m_CoinsReward > 0 ? m_CoinsReward : 1500;
}

engine::Color SettingsData::CellColorsData::GetColor(int i_CellIndex) const {
    if (m_Colors.empty()) {
        engine::Log::error("CellColors has no colours");
        return engine::Color::white();
    }
    return at(m_Colors, i_CellIndex);
}

engine::Color SettingsData::HealthBarColorsData::GetColor(int i_CellIndex) const {
    if (m_Colors.empty()) {
        engine::Log::error("HealthBarColors has no colours");
        return GrayColor;
    }
    return at(m_Colors, i_CellIndex);
}

bool SettingsData::ComboTextEffectData::IsShowCombo(int i_Combo) const {
    return std::find(m_CombosShow.begin(), m_CombosShow.end(), i_Combo) != m_CombosShow.end();
}

int SettingsData::ItemsData::GetCost(VN::Game::Data::eItem i_Item) const {
    using VN::Game::Data::eItem;
    switch (i_Item) {
        case eItem::Minus: return m_MinusCost;
        case eItem::Add: return m_PlusCost;
        case eItem::Remove: return m_HammerCost;
    }
    return 300;
}

std::string SettingsData::TasksData::Describe(const TaskData& i_Task) const {
    std::string text = i_Task.TypeTarget == eTypeTarget::Combo ? TemplateCombo : TemplateScore;
    const std::string target = std::to_string(i_Task.Target);
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + target.size()))
        text.replace(at, 3, target);
    return text;
}

bool DebugVariablesEditorBase::DebugMode() const { return BuildEnvironment::IsDevelopment() && m_DebugMode; }

void DebugVariablesEditorBase::InitOnGameManagerAwakeEvent() const {
    if (ShowFPSCounter()) engine::Log::info("FPS counter requested from " + FPSCounterTemplate.Path);
}

const ResolutionData* ResolutionsData::GetResolutionData(int i_Width, int i_Height) const {
    for (const ResolutionData& data : m_ResolutionDatas) {
        if ((data.Width == i_Width && data.Height == i_Height) || (data.Width == i_Height && data.Height == i_Width))
            return &data;
    }
    return nullptr;
}

// ------------------------------------------------------------------------------- readers

void readJson(engine::JsonReader& r, eHapticEvent& o) {
    readEnum<eHapticEvent>(r, o, {{"WrongClick", eHapticEvent::WrongClick}, {"Click", eHapticEvent::Click},
                                  {"MergeCompleted", eHapticEvent::MergeCompleted}});
}
void readJson(engine::JsonReader& r, eHapticTypes& o) {
    readEnum<eHapticTypes>(r, o,
                           {{"Selection", eHapticTypes::Selection}, {"Success", eHapticTypes::Success},
                            {"Warning", eHapticTypes::Warning}, {"Failure", eHapticTypes::Failure},
                            {"LightImpact", eHapticTypes::LightImpact}, {"MediumImpact", eHapticTypes::MediumImpact},
                            {"HeavyImpact", eHapticTypes::HeavyImpact}, {"RigidImpact", eHapticTypes::RigidImpact},
                            {"SoftImpact", eHapticTypes::SoftImpact}, {"None", eHapticTypes::None}});
}
void readJson(engine::JsonReader& r, eTypeTarget& o) {
    readEnum<eTypeTarget>(r, o, {{"Score", eTypeTarget::Score}, {"Combo", eTypeTarget::Combo}});
}
void readJson(engine::JsonReader& r, eTypeReward& o) {
    readEnum<eTypeReward>(r, o, {{"Coins", eTypeReward::Coins}, {"PayPal", eTypeReward::PayPal}});
}
void readJson(engine::JsonReader& r, ePopupMode& o) {
    readEnum<ePopupMode>(r, o, {{"LevelLoad", ePopupMode::LevelLoad}, {"LevelComplete", ePopupMode::LevelComplete}});
}

void readJson(engine::JsonReader& r, TweenBaseData& o) {
    r.field("Time", o.Time);
    r.field("Ease", o.Ease);
    r.field("Delay", o.Delay);
}
void readJson(engine::JsonReader& r, CellData& o) {
    r.field("MergeVelocity", o.MergeVelocity);
    r.field("FallVelocity", o.FallVelocity);
}
void readJson(engine::JsonReader& r, HapticData& o) {
    r.field("IsWork", o.IsWork);
    r.field("Event", o.Event);
    r.field("HapticType", o.HapticType);
    r.field("Priority", o.Priority);
}
void readJson(engine::JsonReader& r, HapticSpawnData& o) { r.field("m_HapticDatas", o.m_HapticDatas); }
void readJson(engine::JsonReader& r, ClaimAnimationV4Data& o) {
    r.field("SpawnCount", o.SpawnCount);
    r.field("ScaleStart", o.ScaleStart);
    r.field("TimeScaleStart", o.TimeScaleStart);
    r.field("EaseScaleStart", o.EaseScaleStart);
    r.field("MoveUp", o.MoveUp);
    r.field("MoveUpTime", o.MoveUpTime);
    r.field("EaseMoveUp", o.EaseMoveUp);
    r.field("ScaleMin", o.ScaleMin);
    r.field("TimeScaleMin", o.TimeScaleMin);
    r.field("EaseScaleMin", o.EaseScaleMin);
    r.field("DelaySpawn", o.DelaySpawn);
    r.field("VelocityToEarn", o.VelocityToEarn);
    r.field("DelayAfterEarn", o.DelayAfterEarn);
}
void readJson(engine::JsonReader& r, CongratulationCoinsData& o) {
    r.field("MinCombo", o.MinCombo);
    r.field("RewadX", o.RewadX);
    r.field("DelayToShowNoThanks", o.DelayToShowNoThanks);
    r.field("m_Coins", o.m_Coins);
    r.field("m_NextAddCoins", o.m_NextAddCoins);
}
void readJson(engine::JsonReader& r, ReviveData& o) {
    r.field("Time", o.Time);
    r.field("DelayToShowNoThanks", o.DelayToShowNoThanks);
}
void readJson(engine::JsonReader& r, PPFlyGiftData& o) {
    r.field("TimeFly", o.TimeFly);
    r.field("Cooldown", o.Cooldown);
    r.field("VelocityY", o.VelocityY);
}
void readJson(engine::JsonReader& r, TaskData& o) {
    r.field("Target", o.Target);
    r.field("TypeTarget", o.TypeTarget);
    r.field("m_CoinsReward", o.m_CoinsReward);
    r.field("PayPalReward", o.PayPalReward);
    r.field("m_TypeReward", o.m_TypeReward);
}
void readJson(engine::JsonReader& r, SettingsData::CellColorsData& o) {
    r.field("m_Colors", o.m_Colors);
    if (o.m_Colors.empty()) r.fail("m_Colors: needs at least one colour");
}
void readJson(engine::JsonReader& r, SettingsData::HealthBarColorsData& o) {
    r.field("GrayColor", o.GrayColor);
    r.field("m_Colors", o.m_Colors);
    if (o.m_Colors.empty()) r.fail("m_Colors: needs at least one colour");
}
void readJson(engine::JsonReader& r, SettingsData::ComboTextEffectData& o) { r.field("m_CombosShow", o.m_CombosShow); }
void readJson(engine::JsonReader& r, SettingsData::ItemsData& o) {
    r.field("m_HammerCost", o.m_HammerCost);
    r.field("m_MinusCost", o.m_MinusCost);
    r.field("m_PlusCost", o.m_PlusCost);
}
void readJson(engine::JsonReader& r, SettingsData::TasksData& o) {
    r.field("TemplateCombo", o.TemplateCombo);
    r.field("TemplateScore", o.TemplateScore);
    r.field("Tasks", o.Tasks);
}
void readJson(engine::JsonReader& r, SettingsData& o) {
    r.field("CellDeltaPosition", o.CellDeltaPosition);
    r.field("MergeCount", o.MergeCount);
    r.field("FallSpawnRange", o.FallSpawnRange);
    r.field("Cell", o.Cell);
    r.field("CellCoinChance", o.CellCoinChance);
    r.field("Haptic", o.Haptic);
    r.field("ClaimAnimationV4", o.ClaimAnimationV4);
    r.field("CellColors", o.CellColors);
    r.field("ComboTextEffect", o.ComboTextEffect);
    r.field("HealthBarColors", o.HealthBarColors);
    r.field("CongratulationCoinsData", o.CongratulationCoinsData);
    r.field("Revive", o.Revive);
    r.field("Items", o.Items);
    r.field("PPFlyGift", o.PPFlyGift);
    r.field("Tasks", o.Tasks);
}
void readJson(engine::JsonReader& r, GrapplerSettings& o) {
    r.field("VerticalMoveSpeed", o.VerticalMoveSpeed);
    r.field("MaxLength", o.MaxLength);
    r.field("HoldOpenTorque", o.HoldOpenTorque);
    r.field("GripTorque", o.GripTorque);
    r.field("GripSpeed", o.GripSpeed);
    r.field("GrabMassFactor", o.GrabMassFactor);
    r.field("GrabTime", o.GrabTime);
    r.field("RestSpeed", o.RestSpeed);
    r.field("LiftRampTime", o.LiftRampTime);
    r.field("FingerFriction", o.FingerFriction);
    r.field("SwingDamping", o.SwingDamping);
    r.field("CloseAngle", o.CloseAngle);
}
void readJson(engine::JsonReader& r, EggSettings& o) {
    r.field("Mass", o.Mass);
    r.field("Friction", o.Friction);
    r.field("BottomCount", o.BottomCount);
    r.field("Spacing", o.Spacing);
    r.field("TopCount", o.TopCount);
}
void readJson(engine::JsonReader& r, MotorSettings& o) { r.field("HorizontalMoveSpeed", o.HorizontalMoveSpeed); }
void readJson(engine::JsonReader& r, TicketCountdown& o) {
    r.field("TicketCooldown", o.TicketCooldown);
    r.field("MaxTicketStack", o.MaxTicketStack);
    r.field("TicketsByRv", o.TicketsByRv);
}
void readJson(engine::JsonReader& r, TicketOffer& o) {
    r.field("NoThanksButtonDelay", o.NoThanksButtonDelay);
    r.field("OfferTime", o.OfferTime);
}
void readJson(engine::JsonReader& r, SkinsReward& o) {
    r.field("IsWork", o.IsWork);
    r.field("MaxCountPerSession", o.MaxCountPerSession);
}
void readJson(engine::JsonReader& r, PaypalReward& o) {
    r.field("IsWork", o.IsWork);
    r.field("MaxCountPerSession", o.MaxCountPerSession);
}
void readJson(engine::JsonReader& r, TicketReward& o) {
    r.field("IsWork", o.IsWork);
    r.field("TicketPerWin", o.TicketPerWin);
}
void readJson(engine::JsonReader& r, RewardSettings& o) {
    r.field("ChanceOfWinningMajors", o.ChanceOfWinningMajors);
    r.field("Skins", o.Skins);
    r.field("Paypal", o.Paypal);
    r.field("Ticket", o.Ticket);
}
void readJson(engine::JsonReader& r, GochaData& o) {
    r.field("Grappler", o.Grappler);
    r.field("Motor", o.Motor);
    r.field("Eggs", o.Eggs);
    r.field("Ticket", o.Ticket);
    r.field("TicketOffer", o.TicketOffer);
    r.field("Rewards", o.Rewards);
}
void readJson(engine::JsonReader& r, ResourceReference& o) {
    r.field("FullPath", o.FullPath);
    r.field("Path", o.Path);
}
void readJson(engine::JsonReader& r, DebugVariablesEditor& o) {
    r.field("m_DebugMode", o.m_DebugMode);
    r.field("m_GodMode", o.m_GodMode);
    r.field("m_EmulateLowFPS", o.m_EmulateLowFPS);
    r.field("m_ShowFPSCounter", o.m_ShowFPSCounter);
    r.field("LowFPSValues", o.LowFPSValues);
    r.field("FPSCounterTemplate", o.FPSCounterTemplate);
    r.field("IphoneXDiagramTemplate", o.IphoneXDiagramTemplate);
}
void readJson(engine::JsonReader& r, InputVariablesEditor& o) { r.field("DragSensitivity", o.DragSensitivity); }
void readJson(engine::JsonReader& r, GamePlayVariablesEditor& o) {
    r.field("Health", o.Health);
    r.field("DelayToStartTipPulse", o.DelayToStartTipPulse);
}
void readJson(engine::JsonReader&, LevelsVariablesEditor&) {}
void readJson(engine::JsonReader&, HUDVariablesEditor&) {}
void readJson(engine::JsonReader&, PlayerVariablesEditor&) {}
void readJson(engine::JsonReader&, CameraVariablesEditor&) {}
void readJson(engine::JsonReader& r, FadeData& o) {
    r.field("Time", o.Time);
    r.field("Alpha", o.Alpha);
    r.field("Color", o.Color);
}
void readJson(engine::JsonReader& r, CellAnimationSettings::ClickAnimationData& o) {
    r.field("m_Scale", o.m_Scale);
    r.field("m_BasicData", o.m_BasicData);
}
void readJson(engine::JsonReader& r, CellAnimationSettings::WrongClickAnimationData& o) {
    r.field("m_Distance01", o.m_Distance01);
    r.field("m_Time01", o.m_Time01);
    r.field("m_Ease01", o.m_Ease01);
    r.field("m_Distance02", o.m_Distance02);
    r.field("m_Time02", o.m_Time02);
    r.field("m_Ease02", o.m_Ease02);
    r.field("m_Time03", o.m_Time03);
    r.field("m_Ease03", o.m_Ease03);
}
void readJson(engine::JsonReader& r, CellAnimationSettings::MergeIndexUpAnimationData& o) {
    r.field("m_Scale", o.m_Scale);
    r.field("m_ScaleData", o.m_ScaleData);
    r.field("m_ScaleNormalData", o.m_ScaleNormalData);
}
void readJson(engine::JsonReader& r, CellAnimationSettings::MergeFinishAnimationData& o) {
    r.field("m_Scale", o.m_Scale);
    r.field("m_AlphaStart", o.m_AlphaStart);
    r.field("m_BasicData", o.m_BasicData);
}
void readJson(engine::JsonReader& r, CellAnimationSettings::HelpAnimationData& o) {
    r.field("m_Scale", o.m_Scale);
    r.field("m_BasicData", o.m_BasicData);
}
void readJson(engine::JsonReader& r, CellAnimationSettings& o) {
    r.field("ClickAnimationData", o.m_ClickAnimationData);
    r.field("WrongClickAnimationData", o.m_WrongClickAnimationData);
    r.field("MergeIndexUpAnimationData", o.m_MergeIndexUpAnimationData);
    r.field("MergeFinishAnimationData", o.m_MergeFinishAnimationData);
    r.field("HelpAnimationData", o.m_HelpAnimationData);
}
void readJson(engine::JsonReader& r, ResolutionData& o) {
    r.field("Name", o.Name);
    r.field("Width", o.Width);
    r.field("Height", o.Height);
    r.field("DPI", o.DPI);
}
void readJson(engine::JsonReader& r, ResolutionsData& o) {
    r.field("m_ResolutionDatas", o.m_ResolutionDatas);
    r.field("IsDebugEnabled", o.IsDebugEnabled);
}
void readJson(engine::JsonReader& r, GameConfig& o) {
    r.field("ResolutionsData", o.ResolutionsData);
    r.field("Settings", o.Settings);
    r.field("GochaData", o.GochaData);
    r.field("Debug", o.Debug);
    r.field("Input", o.Input);
    r.field("GamePlay", o.GamePlay);
    r.field("Levels", o.Levels);
    r.field("HUD", o.HUD);
    r.field("Player", o.Player);
    r.field("Camera", o.Camera);
    r.field("FadeData", o.FadeData);
    r.field("CellAnimations", o.CellAnimations);
    r.field("CashOut", o.CashOut);
    r.field("PPProgressionWin", o.PPProgressionWin);
}
void readJson(engine::JsonReader&, MaterialData&) {}
void readJson(engine::JsonReader& r, GameConfigDev& o) {
    r.field("MaterialData", o.MaterialData);
    r.field("CoinPickupTime", o.CoinPickupTime);
}
void readJson(engine::JsonReader& r, GeneralSettings& o) {
    r.field("IsDebugEnabled", o.IsDebugEnabled);
    r.field("StorePageLink", o.StorePageLink);
}
void readJson(engine::JsonReader&, ScreenshotsSettings&) {}
void readJson(engine::JsonReader& r, AdsMediationSettings& o) {
    r.field("AndroidAppKey", o.AndroidAppKey);
    r.field("IOSAppKey", o.IOSAppKey);
    r.field("BannerUnitId", o.BannerUnitId);
    r.field("InterstitialUnitId", o.InterstitialUnitId);
    r.field("RewardVideoUnitId", o.RewardVideoUnitId);
}
void readJson(engine::JsonReader&, RemoteSettingsSettings&) {}
void readJson(engine::JsonReader& r, AnalyticsSettings& o) {
    r.field("GameAnalyticsCustomDimensions01", o.GameAnalyticsCustomDimensions01);
    r.field("GameAnalyticsCustomDimensions02", o.GameAnalyticsCustomDimensions02);
    r.field("GameAnalyticsCustomDimensions03", o.GameAnalyticsCustomDimensions03);
}
void readJson(engine::JsonReader& r, RateUsEditor& o) {
    r.field("RateUsLevels", o.RateUsLevels);
    r.field("RateUsPopupMode", o.RateUsPopupMode);
    r.field("IsRateUsEnabled", o.IsRateUsEnabled);
}
void readJson(engine::JsonReader&, SyncSettings&) {}
void readJson(engine::JsonReader& r, GameSettings& o) {
    r.field("General", o.General);
    r.field("Screenshots", o.Screenshots);
    r.field("AdsMediation", o.AdsMediation);
    r.field("RemoteSettings", o.RemoteSettings);
    r.field("Analytics", o.Analytics);
    r.field("RateUs", o.RateUs);
    r.field("Sync", o.Sync);
}

}  // namespace VarnokSDKSlim

namespace VN::Game::Extensions {

void readJson(engine::JsonReader& r, RangeIntValue& o) {
    r.field("Min", o.Min);
    r.field("Max", o.Max);
}
void readJson(engine::JsonReader& r, RangeValue& o) {
    r.field("Min", o.Min);
    r.field("Max", o.Max);
}
void readJson(engine::JsonReader& r, ChanceValue& o) {
    if (r.node().is_number()) {
        r.read(o.Chance);
    } else {
        r.field("Chance", o.Chance);
    }
    if (o.Chance < 0 || o.Chance > 1) r.fail("Chance: expected a number from 0 to 1");
}

}  // namespace VN::Game::Extensions

namespace engine {

namespace {

std::optional<uint32_t> parseHex(std::string_view i_Digits) {
    uint32_t value = 0;
    const auto [ptr, ec] = std::from_chars(i_Digits.data(), i_Digits.data() + i_Digits.size(), value, 16);
    if (ec != std::errc{} || ptr != i_Digits.data() + i_Digits.size()) return std::nullopt;
    return value;
}

}  // namespace

void readJson(JsonReader& r, Color& o) {
    const Json& node = r.node();
    if (node.is_string()) {
        const std::string text = node.get<std::string>();
        const bool shaped = text.size() >= 1 && text[0] == '#' && (text.size() == 7 || text.size() == 9);
        const auto hex = shaped ? parseHex(std::string_view(text).substr(1)) : std::nullopt;
        if (!hex) r.failExpected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        const uint32_t v = text.size() == 7 ? (*hex << 8) | 0xff : *hex;
        o = {((v >> 24) & 0xff) / 255.f, ((v >> 16) & 0xff) / 255.f, ((v >> 8) & 0xff) / 255.f, (v & 0xff) / 255.f};
        return;
    }
    if (!node.is_object()) r.failExpected("a colour \"#RRGGBB\", \"#RRGGBBAA\" or {r, g, b, a}");
    r.field("r", o.r);
    r.field("g", o.g);
    r.field("b", o.b);
    r.field("a", o.a);
}

void readJson(JsonReader& r, Vec2& o) {
    if (r.node().is_array()) {
        std::array<float, 2> v{o.x, o.y};
        r.read(v);
        o = {v[0], v[1]};
        return;
    }
    r.field("x", o.x);
    r.field("y", o.y);
}

void readJson(JsonReader& r, Vec2i& o) {
    if (r.node().is_array()) {
        std::array<int, 2> v{o.x, o.y};
        r.read(v);
        o = {v[0], v[1]};
        return;
    }
    r.field("x", o.x);
    r.field("y", o.y);
}

void readJson(JsonReader& r, Ease& o) {
    if (!r.node().is_string()) r.failExpected("an easing curve name such as \"OutQuad\"");
    const auto ease = easeFromName(r.node().get<std::string>());
    if (!ease) r.failExpected("an easing curve name such as \"OutQuad\"");
    o = *ease;
}

}  // namespace engine
