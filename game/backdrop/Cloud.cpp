/*
 * Places the cloud's centre on a screen edge, recomputing x only when the screen size or
 * orthographic size differs from the stored values. wakeUpIn checks the same three values.
 */
#include "game/backdrop/Cloud.h"
#include "engine/core/WakeUp.h"

#include "engine/display/Camera.h"
#include "engine/display/Screen.h"

namespace VN::Game::Objects {

// The main camera is looked up only here, so it must exist by now unless m_Camera was set
// beforehand.
void Cloud::start() {
    if (!m_Camera) m_Camera = engine::Camera::main();
}

// Runs after the camera fit of the same frame, so the edge is the one this frame shows.
void Cloud::lateUpdate() {
    engine::Camera* camera = m_Camera.get();
    if (!camera) return;
    const int width = engine::Screen::width(), height = engine::Screen::height();
    const float size = camera->orthographicSize();
    if (width == m_OldScreenWidth && height == m_OldScreenHeight && size == m_OldOrthoSize) return;
    m_OldScreenWidth = width;
    m_OldScreenHeight = height;
    m_OldOrthoSize = size;
    UpdatePosition();
}

double Cloud::wakeUpIn() const {
    const engine::Camera* camera = m_Camera.get();
    return engine::wakeUpWhen(camera && (engine::Screen::width() != m_OldScreenWidth || engine::Screen::height() != m_OldScreenHeight ||
                                         camera->orthographicSize() != m_OldOrthoSize));
}

// Dereferences the camera unchecked; lateUpdate has already returned if there is none.
void Cloud::UpdatePosition() {
    const engine::Camera& camera = *m_Camera.get();
    // Aspect 0.5625 at size 9.6 gives 5.4, so the edges are x -5.4 and 5.4 about the world origin.
    const float halfWidth = camera.aspect() * camera.orthographicSize();
    engine::Vec3 position = transform().position();
    position.x = m_IsLeft ? -halfWidth : halfWidth;
    transform().setPosition(position);
}

}  // namespace VN::Game::Objects
