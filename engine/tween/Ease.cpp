/*
 * Turns linear progress into eased progress, and curve names into enumerators and back. evaluate()
 * settles both ends first and then picks one formula, with power and bounce curves built from
 * small shared helpers. The name functions share one table indexed by enumerator value. Nothing
 * here keeps state between calls.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {

namespace {

// Indexed by the enumerator's number, so the order must match Ease exactly; a new curve needs its
// name at the same position.
constexpr std::array<std::string_view, k_EaseCount> k_Names = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};

// Sets how far the Back curves overshoot: InBack at 0.5 gives 2.70158 * 0.125 - 1.70158 * 0.25,
// about -0.088.
constexpr float k_Back = 1.70158f;
constexpr float k_BackInOut = k_Back * 1.525f;
// Radians per unit of 10t, so one swing takes 3 units, or 0.3 of the tween. The in-out form counts
// in 20t with 4.5 units a swing, or 0.225.
constexpr float k_Elastic = 2 * k_Pi / 3;
constexpr float k_ElasticInOut = 2 * k_Pi / 4.5f;

// Four parabolas of equal steepness, each lower branch shifted to its own centre and raised to its
// own low point. n is d squared, so the first reaches 1 at t = 1/d. At t = 0.5 the second applies:
// about -0.045 squared times 7.5625, plus 0.75, gives 0.766.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Expects n of at least 1; a smaller n still returns t.
float inPow(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
// The in curve turned half round: outPow(0.5, 2) is 1 - 0.25 = 0.75.
float outPow(float t, int n) { return 1 - inPow(1 - t, n); }
// Each half is squeezed to half size and they meet at 0.5. For n = 2, t = 0.25 gives 0.125 and t =
// 0.75 gives 0.875.
float inOutPow(float t, int n) {
    return t < 0.5f ? inPow(2 * t, n) / 2 : 1 - inPow(-2 * t + 2, n) / 2;
}

// Folds only A to Z, so the result does not depend on the locale.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        const char y = (b[i] >= 'A' && b[i] <= 'Z') ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

}  // namespace

float evaluate(Ease i_Ease, float t) {
    // Exact ends keep tweened values landing exactly on their targets.
    if (!(t > 0)) return 0;
    // Some formulas miss their ends, InExpo giving 2^-10 near 0, hence the fixed values. The
    // negated test above also turns NaN into 0.
    if (t >= 1) return 1;
    switch (i_Ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * k_Pi / 2);
        case Ease::OutSine: return std::sin(t * k_Pi / 2);
        case Ease::InOutSine: return -(std::cos(k_Pi * t) - 1) / 2;
        case Ease::InQuad: return inPow(t, 2);
        case Ease::OutQuad: return outPow(t, 2);
        case Ease::InOutQuad: return inOutPow(t, 2);
        case Ease::InCubic: return inPow(t, 3);
        case Ease::OutCubic: return outPow(t, 3);
        case Ease::InOutCubic: return inOutPow(t, 3);
        case Ease::InQuart: return inPow(t, 4);
        case Ease::OutQuart: return outPow(t, 4);
        case Ease::InOutQuart: return inOutPow(t, 4);
        case Ease::InQuint: return inPow(t, 5);
        case Ease::OutQuint: return outPow(t, 5);
        case Ease::InOutQuint: return inOutPow(t, 5);
        case Ease::InExpo: return std::pow(2.f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InElastic: return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * k_Elastic);
        case Ease::OutElastic: return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * k_Elastic) + 1;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * k_ElasticInOut)) / 2
                            : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * k_ElasticInOut)) / 2 + 1;
        case Ease::InBack: return (k_Back + 1) * t * t * t - k_Back * t * t;
        case Ease::OutBack: {
            // u runs from -1 to 0, which makes this InBack mirrored about the middle; at t = 0.5
            // it gives about 1.088.
            const float u = t - 1;
            return 1 + (k_Back + 1) * u * u * u + k_Back * u * u;
        }
        case Ease::InOutBack: {
            const float u = 2 * t;
            const float v = 2 * t - 2;
            return t < 0.5f ? (u * u * ((k_BackInOut + 1) * u - k_BackInOut)) / 2
                            : (v * v * ((k_BackInOut + 1) * v + k_BackInOut) + 2) / 2;
        }
        case Ease::InBounce: return 1 - outBounce(1 - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value outside the enumeration, which then plays as Linear; easeName()
    // names it the same way.
    return t;
}

std::string_view easeName(Ease i_Ease) {
    const int i = static_cast<int>(i_Ease);
    return (i >= 0 && i < k_EaseCount) ? k_Names[static_cast<size_t>(i)] : std::string_view("Linear");
}

std::optional<Ease> easeFromName(std::string_view i_Name) {
    for (int i = 0; i < k_EaseCount; ++i)
        if (equalsIgnoreCase(k_Names[static_cast<size_t>(i)], i_Name)) return static_cast<Ease>(i);
    return std::nullopt;
}

Ease easeFromName(std::string_view i_Name, Ease i_Fallback) {
    if (auto e = easeFromName(i_Name)) return *e;
    Log::warn("unknown ease '" + std::string(i_Name) + "', using " + std::string(easeName(i_Fallback)));
    return i_Fallback;
}

}  // namespace engine
