#pragma once
// Stretches the background picture vertically so that it fills the camera's height. The picture
// is 10.24 world units tall at scale 1.
#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace VN::Game::Objects {

class Background : public engine::Component {
public:
    // World height of the background picture at scale 1.
    static constexpr float k_PictureHeight = 10.24f;

    // The main camera, taken when missing.
    engine::Ref<engine::Camera> m_Camera;
    float m_OldOrhographicSize = -1.f;

    // Vertical scale at which the picture fills a camera of that orthographic size.
    static float ScaleFor(float i_OrthographicSize) { return i_OrthographicSize / k_PictureHeight * 2.f; }

protected:
    void lateUpdate() override;
    double wakeUpIn() const override;
};

}  // namespace VN::Game::Objects
