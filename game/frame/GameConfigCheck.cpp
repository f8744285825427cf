/*
 * Walks a loaded GameConfig and throws engine::ConfigError at the first number outside its range.
 * CheckGameConfig sends a RangeCheck through the describe functions, and for a nested record the
 * checker opens another RangeCheck with a longer dotted place. What the descriptions cannot
 * express, such as list lengths, list entries and Min against Max, is checked by hand once the
 * walk has passed. Both routes end in check, which hands a bad value to refuse for the message.
 */
#include "game/frame/GameConfigCheck.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include "engine/services/Json.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameConfigFields.h"

namespace VarnokSDKSlim {

using namespace ConfigFields;

namespace {


// Nine significant digits let a float widened to double show its rounding: 0.1f prints as
// 0.100000001.
std::string number(double i_Value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", i_Value);
    return text;
}

[[noreturn]] void refuse(const std::string& i_File, const std::string& i_Name, double i_Value, double i_Min,
                         double i_Max, bool i_Required) {
    // Zero stands for an absent field, so a required field written as 0 in the file is reported as
    // missing too.
    const bool missing = i_Required && i_Value == 0;
    throw engine::ConfigError(i_File + ": " + i_Name + " is " + number(i_Value) +
                              (missing ? " (missing, and the game needs it)" : "") + "; it must be from " + number(i_Min) +
                              " to " + number(i_Max));
}

void check(const std::string& i_File, const std::string& i_Name, double i_Value, double i_Min, double i_Max,
           bool i_Required = false) {
    // The negated form also refuses NaN, for which both comparisons are false.
    if (!(i_Value >= i_Min && i_Value <= i_Max)) refuse(i_File, i_Name, i_Value, i_Min, i_Max, i_Required);
}

// Walks the record's description and checks every number that has a range, named by its place
// in the file ("Settings.Cell.MergeVelocity"), in the file's order.
class RangeCheck {
public:
    RangeCheck(const std::string& i_File, std::string i_Place, std::optional<Within> i_Inherited = {})
        : m_File(i_File), m_Place(std::move(i_Place)), m_Inherited(i_Inherited) {}

    template <class T>
    void operator()(const char* i_Name, T& i_Value) {
        visit(i_Name, i_Value, m_Inherited);
    }
    // A range given with the field replaces the inherited one; the two are not intersected.
    template <class T>
    void operator()(const char* i_Name, T& i_Value, Within i_Range) {
        visit(i_Name, i_Value, i_Range);
    }

private:
    template <class T>
    void visit(const char* i_Name, T& i_Value, std::optional<Within> i_Range) {
        const std::string place = m_Place + i_Name;
        // Bool counts as arithmetic in C++, so it is excluded explicitly. Strings, lists and enums
        // match neither branch and are skipped.
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            if (i_Range) check(m_File, place, static_cast<double>(i_Value), i_Range->Min, i_Range->Max, i_Range->Required);
        } else if constexpr (requires(RangeCheck& c) { describe(c, i_Value); }) {
            RangeCheck inner(m_File, place + ".", i_Range);
            describe(inner, i_Value);
        }
    }

    // Held by reference and shared with the nested checkers, so the caller's string must outlive
    // the walk.
    const std::string& m_File;
    std::string m_Place;
    std::optional<Within> m_Inherited;
};

}  // namespace

void CheckGameConfig(const GameConfig& i_Config, const std::string& i_File) {
    // The walk only reads; the description takes the records as the reader fills them.
    RangeCheck walk(i_File, "");
    describe(walk, const_cast<GameConfig&>(i_Config));

    const SettingsData& settings = i_Config.Settings;
    // The walk has already kept both ends within -100 to 100, so this call is reached only to
    // throw: Min 5 with Max 2 reports that Min must be from -100 to 2.
    if (settings.FallSpawnRange.Min > settings.FallSpawnRange.Max)
        check(i_File, "Settings.FallSpawnRange.Min", settings.FallSpawnRange.Min, -100, settings.FallSpawnRange.Max);
    // Tile and health bar colours are looked up by number, so an empty table leaves the board
    // white and the bar invisible.
    check(i_File, "the number of colours in Settings.CellColors.m_Colors", static_cast<double>(settings.CellColors.m_Colors.size()),
          1, 1000, k_Required);
    check(i_File, "the number of colours in Settings.HealthBarColors.m_Colors",
          static_cast<double>(settings.HealthBarColors.m_Colors.size()), 1, 1000, k_Required);
    // The walk does not enter lists, so their entries are checked here with the index in the name.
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
