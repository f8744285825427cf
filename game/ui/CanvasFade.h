#pragma once
// The full-screen fade that covers the screen while the game resets.
#include <functional>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class Sprite;
}

namespace VN::Game::UI {

class CanvasFade : public engine::Component {
public:
    engine::Ref<engine::Sprite> m_Image;
    std::function<void()> m_TweenCallback;

    // Fades the cover to i_EndValue (capped at the configured dimming level) and then calls back.
    void Fade(float i_EndValue, std::function<void()> i_Callback);

protected:
    void start() override;
    void onEnable() override;

private:
    void applyResetRule();
    engine::Routine fadeSequence(float i_EndValue, bool i_DelayFrame);
    engine::Routine resetSequence();
    bool m_Started = false;
    engine::TweenHandle m_Tween;
    engine::RoutineHandle m_Sequence;
};

}  // namespace VN::Game::UI
