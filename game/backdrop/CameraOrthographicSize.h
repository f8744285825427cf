#pragma once
// Widens the game camera on narrow screens so that a given width of the world stays visible
// across the screen; wide screens keep the designed orthographic size.
#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace VN::Game::Cameras {

class CameraOrthographicSize : public engine::Component {
public:
    engine::Ref<engine::Camera> m_Camera;
    // World units that must stay visible across the screen.
    float m_Width = 10.f;
    int m_OldScreenWidth = -1;
    int m_OldScreenHeight = -1;
    // Designed size, captured from the camera at the first update; negative until then.
    float m_DefaultOrthographicSize = -1.f;

    // Orthographic size that shows i_Width units across at i_Aspect, never below i_DefaultSize.
    static float FitOrthographicSize(float i_Width, float i_Aspect, float i_DefaultSize);

protected:
    void update() override;
    double wakeUpIn() const override;

private:
    void UpdateSize();
};

}  // namespace VN::Game::Cameras
