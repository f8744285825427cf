#pragma once
// A list of scale steps played one after another (pop-in, settle, pop-out of a reward text).
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class Transform;
}

namespace VN::Game::Data {

struct ScaleAnimationArrayData {
    struct StepData {
        engine::Vec3 Scale = engine::Vec3::one();
        float Time = 0;  // seconds
        engine::Ease Ease = engine::Ease::Linear;
        float Delay = 0;  // seconds before the step; zero or less waits nothing
    };

    std::vector<StepData> m_Steps;

    // Sum over the steps of Time plus the positive part of Delay, in seconds.
    float FullTime() const;
    int StepCount() const { return static_cast<int>(m_Steps.size()); }

    // Starts a sequence scaling i_Transform to each step's Scale × i_ScaleMult in turn.
    engine::TweenHandle Start(engine::Transform& i_Transform, float i_ScaleMult) const;
};

}  // namespace VN::Game::Data
