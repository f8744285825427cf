#pragma once
// Designer-set random ranges and chances. Every read of Value() draws anew from engine::Random
// (or from the stream given).
#include <string>

#include "engine/core/Random.h"

namespace VN::Game::Extensions {

namespace detail {
std::string rangeText(const char* i_Type, const std::string& i_Min, const std::string& i_Max);
std::string numberText(float i_Value);
}  // namespace detail

struct RangeIntValue {
    int Min = 0;
    int Max = 0;

    RangeIntValue() = default;
    explicit RangeIntValue(int i_Value) : Min(i_Value), Max(i_Value) {}
    RangeIntValue(int i_Min, int i_Max) : Min(i_Min), Max(i_Max) {}

    // Uniform integer from Min to Max, both included.
    int Value() const { return Value(engine::Random::shared()); }
    int Value(engine::RandomStream& io_Random) const { return io_Random.rangeInclusive(Min, Max); }
    RangeIntValue Clone() const { return *this; }
    std::string ToString() const { return detail::rangeText("RangeIntValue", std::to_string(Min), std::to_string(Max)); }
};

struct RangeValue {
    float Min = 0;
    float Max = 0;

    RangeValue() = default;
    explicit RangeValue(float i_Value) : Min(i_Value), Max(i_Value) {}
    RangeValue(float i_Min, float i_Max) : Min(i_Min), Max(i_Max) {}

    // Uniform float from Min to Max, both included.
    float Value() const { return Value(engine::Random::shared()); }
    float Value(engine::RandomStream& io_Random) const { return io_Random.range(Min, Max); }
    RangeValue Clone() const { return *this; }
    std::string ToString() const {
        return detail::rangeText("RangeValue", detail::numberText(Min), detail::numberText(Max));
    }
};

struct ChanceValue {
    float Chance = 0;  // 0..1

    ChanceValue() = default;
    explicit ChanceValue(float i_Chance) : Chance(i_Chance) {}

    // True when a uniform draw from [0, 1], both ends included, is at most Chance.
    bool Value() const { return Value(engine::Random::shared()); }
    bool Value(engine::RandomStream& io_Random) const { return io_Random.range(0.f, 1.f) <= Chance; }
    ChanceValue Clone() const { return *this; }
};

inline std::string detail::rangeText(const char* i_Type, const std::string& i_Min, const std::string& i_Max) {
    return std::string(i_Type) + " min = " + i_Min + " max = " + i_Max;
}

}  // namespace VN::Game::Extensions

#include "engine/core/NumberText.h"

inline std::string VN::Game::Extensions::detail::numberText(float i_Value) { return engine::ShortestText(i_Value); }
