/*
 * Rescales the picture in lateUpdate when the camera's orthographic size has moved by more than
 * 1e-5, leaving x and z alone; wakeUpIn tests the same threshold.
 */
#include "game/backdrop/Background.h"
#include "engine/core/WakeUp.h"

#include <cmath>

#include "engine/display/Camera.h"

namespace VN::Game::Objects {

double Background::wakeUpIn() const {
    const engine::Camera* camera = m_Camera ? m_Camera.get() : engine::Camera::main();
    return engine::wakeUpWhen(camera && std::fabs(camera->orthographicSize() - m_OldOrhographicSize) > 1e-5f);
}

void Background::lateUpdate() {
    if (!m_Camera) m_Camera = engine::Camera::main();
    engine::Camera* camera = m_Camera.get();
    if (!camera) return;
    const float size = camera->orthographicSize();
    if (std::fabs(size - m_OldOrhographicSize) <= 1e-5f) return;
    m_OldOrhographicSize = size;
    engine::Vec3 scale = transform().localScale();
    // At size 9.6 the scale is 1.875, and 10.24 * 1.875 = 19.2, twice the orthographic size.
    scale.y = ScaleFor(size);
    transform().setLocalScale(scale);
}

}  // namespace VN::Game::Objects
