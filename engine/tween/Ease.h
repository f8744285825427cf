#pragma once
// Robert Penner's easing curves. Every curve maps 0 to 0 and 1 to 1 exactly; Back and Elastic
// leave the 0..1 range in between.
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr int k_EaseCount = static_cast<int>(Ease::InOutBounce) + 1;
inline constexpr Ease k_DefaultEase = Ease::OutQuad;

// Eased progress for i_T in 0..1 (clamped).
float evaluate(Ease i_Ease, float i_T);

// The enumerator's name, e.g. "OutBack".
std::string_view easeName(Ease i_Ease);
// Parses a name as written in config files ("OutBack", case-insensitive); nullopt when unknown.
std::optional<Ease> easeFromName(std::string_view i_Name);
// Same, but logs a warning and returns i_Fallback for an unknown name.
Ease easeFromName(std::string_view i_Name, Ease i_Fallback);

}  // namespace engine
