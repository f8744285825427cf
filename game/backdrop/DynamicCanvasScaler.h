#pragma once
// Sets the interface canvas's width/height match weight from the screen's aspect ratio: tall
// phones match width, the designed phone shape weighs both evenly, tablet shapes match height.
#include "engine/core/Component.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace VN::Game::UI {

class DynamicCanvasScaler : public engine::Component {
public:
    engine::Ref<engine::Canvas> m_CanvasScaler;
    // Aspect ratios, width / height.
    float m_MinAspect = 9.f / 19.5f;
    float m_MaxAspect = 9.f / 16.f;
    float m_MaxAspectIpad = 3.f / 4.f;
    int m_OldWidth = -1;
    int m_Oldheight = -1;
    // The main camera, taken on the first frame when not set.
    engine::Ref<engine::Camera> m_Camera;

    // Match weight (0 = width, 1 = height) for a width / height aspect ratio.
    float MatchFor(float i_Aspect) const;

protected:
    void start() override;
    void update() override;
    double wakeUpIn() const override;
};

}  // namespace VN::Game::UI
