#pragma once
// A decorative cloud pinned to the left or right edge of the screen. It keeps its height and
// depth and follows the edge when the screen or the camera's size changes.
#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace VN::Game::Objects {

class Cloud : public engine::Component {
public:
    // Pinned to the left edge, else the right.
    bool m_IsLeft = true;
    // The main camera, taken on the first frame when not set.
    engine::Ref<engine::Camera> m_Camera;
    int m_OldScreenWidth = -1;
    int m_OldScreenHeight = -1;
    float m_OldOrthoSize = -1.f;

protected:
    void start() override;
    void lateUpdate() override;
    double wakeUpIn() const override;

private:
    void UpdatePosition();
};

}  // namespace VN::Game::Objects
