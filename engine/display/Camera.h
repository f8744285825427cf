#pragma once
// Orthographic 2D camera. The view is centred on the camera's world position and shows
// 2 * orthographicSize world units vertically across Screen::height() pixels; world y points up.
// Camera rotation and scale are not applied.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Camera : public Component {
public:
    Camera() = default;
    explicit Camera(float i_OrthographicSize) { setOrthographicSize(i_OrthographicSize); }

    Color backgroundColor = Color::rgb(0x1e1e28);

    // The first enabled camera (in the order they were enabled), or nullptr.
    static Camera* main();

    float orthographicSize() const { return m_OrthographicSize; }
    // Values that are not positive and finite are refused with a warning.
    void setOrthographicSize(float i_HalfHeight);

    float aspect() const;
    float pixelsPerUnit() const;

    Vec2 worldToScreen(Vec3 i_World) const;
    // World point under a pixel, z = 0.
    Vec3 screenToWorld(Vec2 i_Pixel) const;
    Affine2 worldToPixel() const;

    void onEnable() override;
    void onDisable() override;

private:
    static inline std::vector<Camera*> s_Enabled;
    float m_OrthographicSize = 5.f;
};

}  // namespace engine
