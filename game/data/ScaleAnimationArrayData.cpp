/*
 * Turns a list of scale steps into one tween sequence and totals its length; both skip a negative
 * delay, so the total matches what is played.
 */
#include "game/data/ScaleAnimationArrayData.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace VN::Game::Data {

float ScaleAnimationArrayData::FullTime() const {
    float total = 0;
    // A step with Time 0.3 and Delay -1 adds 0.3, not -0.7.
    for (const StepData& step : m_Steps) total += step.Time + std::max(0.f, step.Delay);
    return total;
}

engine::TweenHandle ScaleAnimationArrayData::Start(engine::Transform& i_Transform, float i_ScaleMult) const {
    engine::TweenHandle sequence = engine::Tweens::sequence().setTarget(i_Transform);
    for (const StepData& step : m_Steps) {
        if (step.Delay > 0) sequence.appendInterval(step.Delay);
        sequence.append(engine::Tweener::scale(i_Transform, step.Scale * i_ScaleMult, step.Time).setEase(step.Ease));
    }
    return sequence;
}

}  // namespace VN::Game::Data
