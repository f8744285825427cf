/*
 * Fills the configuration structures from JSON and answers lookups on the loaded data. Most
 * structures take one path: their readJson calls readFields, which hands a FieldReader to the
 * structure's describe function, and describe presents the members one after another by name.
 * Enumerations, colours, vectors, easing curves and chances have readers of their own, because
 * they accept short forms or need checks. Task progress and the vibration switch are not
 * configuration values: they are read from and written to PlayerPrefs on every call.
 */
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
#include "game/frame/GameConfigFields.h"
#include "game/frame/PlayerPrefs.h"
#include "game/frame/cash/PPWrapper.h"

namespace VarnokSDKSlim::ConfigFields {

namespace {
// Reads every described field the node holds; the ranges are the start-up checks' business.
struct FieldReader {
    engine::JsonReader& r;
    // Takes the range that describe may pass along and drops it, so a number outside its range is
    // still stored here.
    template <class T>
    void operator()(const char* i_Name, T& io_Value, Within = {}) {
        r.field(i_Name, io_Value);
    }
};
}  // namespace

// The field list lives in describe alone, so a member added there is read without any change here.
template <class T>
void readFields(engine::JsonReader& io_Reader, T& o_Value) {
    FieldReader reader{io_Reader};
    describe(reader, o_Value);
}

}  // namespace VarnokSDKSlim::ConfigFields

namespace VarnokSDKSlim {

using ConfigFields::readFields;

namespace {

// An initializer_list only points at a temporary array that lives as long as the call, so a table
// must not be stored.
template <class E>
using NameTable = std::initializer_list<std::pair<const char*, E>>;

// An enumeration written by name (case-insensitive) or by its number.
template <class E>
void readEnum(engine::JsonReader& io_Reader, E& o_Value, NameTable<E> i_Names) {
    const engine::Json& node = io_Reader.node();
    std::string known;
    // Built up front because both failure messages use it, for example "Score, Combo".
    for (const auto& [name, value] : i_Names) known += (known.empty() ? "" : ", ") + std::string(name);
    if (node.is_string()) {
        const std::string text = node.get<std::string>();
        for (const auto& [name, value] : i_Names) {
            const std::string candidate = name;
            // Passing both ends makes the lengths count, so "Click" matches neither "WrongClick"
            // nor a shorter "Cli". The characters go through unsigned char because tolower is
            // undefined for negative values.
            if (std::equal(text.begin(), text.end(), candidate.begin(), candidate.end(),
                           [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); })) {
                o_Value = value;
                return;
            }
        }
        io_Reader.failExpected("one of " + known);
    }
    if (node.is_number_integer() || node.is_number_unsigned()) {
        // The number is looked up in the table instead of being cast, so a number without a named
        // value is refused and never ends up in the enumeration.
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

// Wraps the index in both directions. With three items, index 4 gives 1; index -1 gives -1 % 3 =
// -1, then -1 + 3 = 2, the last item. The list must not be empty, since the remainder by zero is
// undefined; both callers test for that first.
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

// Vibration is on until the player switches it off, because a missing key reads as 1.
bool HapticSpawnData::IsWork() const { return PlayerPrefs::GetInt("IsVibrationOn", 1) == 1; }
void HapticSpawnData::SetIsWork(bool i_Value) { PlayerPrefs::SetInt("IsVibrationOn", i_Value ? 1 : 0); }

// Past the end of the list the amount grows by m_NextAddCoins per step. With coins {50, 100}, an
// addition of 25 and index 4, that is 4 - 2 + 1 = 3 steps, so 100 + 75 = 175. Negative indexes
// take the first amount, an empty list gives 50, and very large results stop at the integer limit.
int CongratulationCoinsData::GetCoins(int i_Index) const {
    const int n = static_cast<int>(m_Coins.size());
    if (n == 0) return 50;
    if (i_Index < 0) return m_Coins[0];
    if (i_Index < n) return m_Coins[static_cast<size_t>(i_Index)];
    return engine::saturatingAdd(m_Coins[static_cast<size_t>(n - 1)], engine::saturatingMul(m_NextAddCoins, i_Index - n + 1));
}

// Built from the kind and the target alone, such as "Combo_5", so two tasks that agree in both
// share a prefix, and changing a target changes it.
std::string TaskData::StoreKeyPrefix() const {
    return std::string(TypeTarget == eTypeTarget::Combo ? "Combo" : "Score") + "_" + std::to_string(Target);
}
// Capped on reading, not on writing: a stored 130 with a target of 100 reads as 100, while the
// store keeps 130.
int TaskData::Value() const { return std::min(PlayerPrefs::GetInt(StoreKeyValue(), 0), Target); }
void TaskData::SetValue(int i_Value) { PlayerPrefs::SetInt(StoreKeyValue(), i_Value); }
bool TaskData::IsDone() const { return PlayerPrefs::GetInt(StoreKeyDone(), 0) == 1; }
void TaskData::SetIsDone(bool i_Value) { PlayerPrefs::SetInt(StoreKeyDone(), i_Value ? 1 : 0); }
// Both conditions are needed: a working wrapper and a positive amount. TypeReward and Reward both
// ask this, so the kind and the amount they return belong together.
bool TaskData::IsPayPalAvailible() const { return Tamro::PPWrapper::IsWork() && PayPalReward > 0; }
eTypeReward TaskData::TypeReward() const { return IsPayPalAvailible() ? m_TypeReward : eTypeReward::Coins; }
// Take a PayPal task with a PayPalReward of 5 and 200 coins: it pays 5 while PayPal is available
// and 200 coins otherwise. If the coin amount is 0 as well, the fallback is 1500.
int TaskData::Reward() const {
    if (IsPayPalAvailible()) return m_TypeReward == eTypeReward::PayPal ? PayPalReward : m_CoinsReward;
    return m_CoinsReward > 0 ? m_CoinsReward : 1500;
}

engine::Color SettingsData::CellColorsData::GetColor(int i_CellIndex) const {
    // The JSON reader refuses an empty list, but an object filled in another way can still have
    // one, and at would then divide by zero.
    if (m_Colors.empty()) {
        engine::Log::error("CellColors has no colours");
        return engine::Color::white();
    }
    // Cells beyond the last colour start over from the first.
    return at(m_Colors, i_CellIndex);
}

engine::Color SettingsData::HealthBarColorsData::GetColor(int i_CellIndex) const {
    if (m_Colors.empty()) {
        engine::Log::error("HealthBarColors has no colours");
        return GrayColor;
    }
    return at(m_Colors, i_CellIndex);
}

// Combos count only when listed exactly: a list of 3 and 5 shows nothing for 4.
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
    // Reached only by a value that is none of the cases above.
    return 300;
}

std::string SettingsData::TasksData::Describe(const TaskData& i_Task) const {
    std::string text = i_Task.TypeTarget == eTypeTarget::Combo ? TemplateCombo : TemplateScore;
    const std::string target = std::to_string(i_Task.Target);
    // Replaces each "{0}" with the target, so "Reach {0}" with 500 becomes "Reach 500". The search
    // goes on behind the inserted text, which is therefore not scanned again.
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + target.size()))
        text.replace(at, 3, target);
    return text;
}

// The configured switch has no effect outside development builds.
bool DebugVariablesEditorBase::DebugMode() const { return BuildEnvironment::IsDevelopment() && m_DebugMode; }

void DebugVariablesEditorBase::InitOnGameManagerAwakeEvent() const {
    if (ShowFPSCounter()) engine::Log::info("FPS counter requested from " + FPSCounterTemplate.Path);
}

const ResolutionData* ResolutionsData::GetResolutionData(int i_Width, int i_Height) const {
    for (const ResolutionData& data : m_ResolutionDatas) {
        // Width and height may be swapped, so an entry of 1080 by 1920 also serves a 1920 by 1080
        // screen. The first matching entry wins.
        if ((data.Width == i_Width && data.Height == i_Height) || (data.Width == i_Height && data.Height == i_Width))
            return &data;
    }
    return nullptr;
}

// ------------------------------------------------------------------------------- readers

void readJson(engine::JsonReader& r, eHapticEvent& o) {
    // The table is the full list of what a file may contain: a value added to the enumeration is
    // refused, by name and by number, until it is added here.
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

// The overload is chosen by the type being read, so a new structure needs its own line here as
// well as a describe function.
void readJson(engine::JsonReader& r, TweenBaseData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, CellData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, HapticData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, HapticSpawnData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, ClaimAnimationV4Data& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, CongratulationCoinsData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, ReviveData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, PPFlyGiftData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, TaskData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, SettingsData::CellColorsData& o) {
    readFields(r, o);
    // Refused while loading, so the mistake shows up at once and not when the first cell asks for
    // its colour.
    if (o.m_Colors.empty()) r.fail("m_Colors: needs at least one colour");
}
void readJson(engine::JsonReader& r, SettingsData::HealthBarColorsData& o) {
    readFields(r, o);
    if (o.m_Colors.empty()) r.fail("m_Colors: needs at least one colour");
}
void readJson(engine::JsonReader& r, SettingsData::ComboTextEffectData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, SettingsData::ItemsData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, SettingsData::TasksData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, SettingsData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, GrapplerSettings& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, EggSettings& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, MotorSettings& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, TicketCountdown& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, TicketOffer& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, SkinsReward& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, PaypalReward& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, TicketReward& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, RewardSettings& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, GochaData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, ResourceReference& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, DebugVariablesEditor& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, InputVariablesEditor& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, GamePlayVariablesEditor& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, LevelsVariablesEditor& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, HUDVariablesEditor& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, PlayerVariablesEditor& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, CameraVariablesEditor& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, FadeData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, CellAnimationSettings::ClickAnimationData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, CellAnimationSettings::WrongClickAnimationData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, CellAnimationSettings::MergeIndexUpAnimationData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, CellAnimationSettings::MergeFinishAnimationData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, CellAnimationSettings::HelpAnimationData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, CellAnimationSettings& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, ResolutionData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, ResolutionsData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, GameConfig& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, MaterialData& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, GameConfigDev& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, GeneralSettings& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, ScreenshotsSettings& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, AdsMediationSettings& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, RemoteSettingsSettings& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, AnalyticsSettings& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, RateUsEditor& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, SyncSettings& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, GameSettings& o) { readFields(r, o); }

}  // namespace VarnokSDKSlim

namespace VN::Game::Extensions {

using VarnokSDKSlim::ConfigFields::readFields;

void readJson(engine::JsonReader& r, RangeIntValue& o) { readFields(r, o); }
void readJson(engine::JsonReader& r, RangeValue& o) { readFields(r, o); }
// Accepts a bare number such as 0.25 or an object with fields. The range test stands after both
// branches so that neither form gets around it; 0 and 1 themselves are allowed.
void readJson(engine::JsonReader& r, ChanceValue& o) {
    if (r.node().is_number()) {
        r.read(o.Chance);
    } else {
        readFields(r, o);
    }
    if (o.Chance < 0 || o.Chance > 1) r.fail("Chance: expected a number from 0 to 1");
}

}  // namespace VN::Game::Extensions

namespace engine {

namespace {

// The digits must be used up to the last one: "12G456" stops at the G and gives nothing. Empty
// text, signs and values above 32 bits give nothing either.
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
        // The lengths include the "#": 7 characters for six digits, 9 for eight.
        const bool shaped = text.size() >= 1 && text[0] == '#' && (text.size() == 7 || text.size() == 9);
        const auto hex = shaped ? parseHex(std::string_view(text).substr(1)) : std::nullopt;
        // This call must not return, because the next line reads hex without another test.
        if (!hex) r.failExpected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        // Six digits are moved up one byte and given full opacity, so "#FF8000" becomes FF8000FF
        // and both forms can be split in the same way.
        const uint32_t v = text.size() == 7 ? (*hex << 8) | 0xff : *hex;
        // Each byte is scaled from 0..255 to 0..1, for example 80 hexadecimal to 128 / 255, about
        // 0.5.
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
        // The pair starts from the current value and is copied back after the read, because the
        // reader fills an array and not the vector's members.
        std::array<float, 2> v{o.x, o.y};
        r.read(v);
        o = {v[0], v[1]};
        return;
    }
    r.field("x", o.x);
    r.field("y", o.y);
}

void readJson(JsonReader& r, Vec2i& o) {
    // Whole-number counterpart of the Vec2 reader: [3, 4] and an object with x 3 and y 4 give the
    // same result.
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
    // Tested before the text is taken out, so a number or an object gets this message.
    if (!r.node().is_string()) r.failExpected("an easing curve name such as \"OutQuad\"");
    const auto ease = easeFromName(r.node().get<std::string>());
    // An unknown name is an error and is not replaced by a default curve. As above, the call must
    // not return, since ease is read next.
    if (!ease) r.failExpected("an easing curve name such as \"OutQuad\"");
    o = *ease;
}

}  // namespace engine
