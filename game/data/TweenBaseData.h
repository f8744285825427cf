#pragma once
// Timing of one animation step, set by the designers.
#include "engine/tween/Ease.h"

namespace VarnokSDKSlim {

struct TweenBaseData {
    float Time = 0;                            // seconds
    engine::Ease Ease = engine::Ease::Linear;  // curve, by its standard name in the data file
    float Delay = 0;                           // seconds
};

}  // namespace VarnokSDKSlim
