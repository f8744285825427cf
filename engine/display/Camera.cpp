/*
 * Converts between world units and screen pixels for an upright orthographic view, and keeps the
 * enabled cameras in a list whose front is the main one. Both directions derive from worldToPixel,
 * so they stay inverse to each other.
 */
#include "engine/display/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/display/Screen.h"

namespace engine {

Camera* Camera::main() { return s_Enabled.empty() ? nullptr : s_Enabled.front(); }

void Camera::setOrthographicSize(float i_HalfHeight) {
    // The negated comparison also catches not-a-number; pixelsPerUnit divides by this value.
    if (!(i_HalfHeight > 0.f) || !std::isfinite(i_HalfHeight)) {
        Log::warn("Camera: orthographic size " + std::to_string(i_HalfHeight) + " refused, keeping " +
                  std::to_string(m_OrthographicSize));
        return;
    }
    m_OrthographicSize = i_HalfHeight;
}

float Camera::aspect() const { return Screen::size().x / Screen::size().y; }

float Camera::pixelsPerUnit() const { return Screen::size().y / (2.f * m_OrthographicSize); }

Affine2 Camera::worldToPixel() const {
    const float ppu = pixelsPerUnit();
    const Vec2 c = transform().position().xy();
    const Vec2 half = Screen::size() * 0.5f;
    // Flips y. At 108 pixels per unit on 1920x1080, a camera at (2, 1) gets offsets 744 and 648,
    // which puts (2, 1) at the centre, (960, 540).
    return {ppu, 0, 0, -ppu, half.x - c.x * ppu, half.y + c.y * ppu};
}

Vec2 Camera::worldToScreen(Vec3 i_World) const { return worldToPixel().apply(i_World.xy()); }

Vec3 Camera::screenToWorld(Vec2 i_Pixel) const { return Vec3(worldToPixel().inverse().apply(i_Pixel)); }

void Camera::onEnable() { s_Enabled.push_back(this); }

void Camera::onDisable() { std::erase(s_Enabled, this); }

}  // namespace engine
