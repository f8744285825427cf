/*
 * Refits the camera when the screen's pixel size changes, starting from the designed size rather
 * than the current one.
 */
#include "game/backdrop/CameraOrthographicSize.h"
#include "engine/core/WakeUp.h"

#include <algorithm>

#include "engine/display/Camera.h"
#include "engine/display/Screen.h"

namespace VN::Game::Cameras {

float CameraOrthographicSize::FitOrthographicSize(float i_Width, float i_Aspect, float i_DefaultSize) {
    // For a width of 10.4, aspect 9/19.5 needs about 11.27, which beats a default of 9.6; aspect
    // 9/16 needs only about 9.24, so 9.6 stays.
    return std::max(i_Width / i_Aspect * 0.5f, i_DefaultSize);
}

void CameraOrthographicSize::update() {
    const int width = engine::Screen::width(), height = engine::Screen::height();
    if (width == m_OldScreenWidth && height == m_OldScreenHeight) return;
    m_OldScreenWidth = width;
    m_OldScreenHeight = height;
    UpdateSize();
}

double CameraOrthographicSize::wakeUpIn() const {
    return engine::wakeUpWhen(engine::Screen::width() != m_OldScreenWidth || engine::Screen::height() != m_OldScreenHeight);
}

void CameraOrthographicSize::UpdateSize() {
    engine::Camera* camera = m_Camera.get();
    if (!camera) return;
    // Captured once: reading it again after a narrow fit would make the widened size the new
    // minimum.
    if (m_DefaultOrthographicSize < 0.f) m_DefaultOrthographicSize = camera->orthographicSize();
    camera->setOrthographicSize(FitOrthographicSize(m_Width, camera->aspect(), m_DefaultOrthographicSize));
}

}  // namespace VN::Game::Cameras
