#pragma once
// Screen-space overlay for UI. Canvas units are scaled to pixels by the reference-resolution
// rule: scale = exp(lerp(log(screenW / refW), log(screenH / refH), match)). Canvas space has its
// origin at the screen centre and y up; the canvas object's own transform is ignored.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Camera;

class Canvas final : public Component {
public:
    Canvas() = default;
    Canvas(Vec2 i_ReferenceResolution, float i_MatchWidthOrHeight)
        : referenceResolution(i_ReferenceResolution), matchWidthOrHeight(i_MatchWidthOrHeight) {}

    Vec2 referenceResolution{1080.f, 1920.f};
    // 0 scales with the screen width, 1 with its height, values between blend in log space.
    float matchWidthOrHeight = 0.f;
    // Canvases paint (and take pointer hits) above those with a lower order, above the world.
    int sortingOrder = 0;

    // Non-positive reference sizes log a warning and give 1.
    static float scaleFor(Vec2 i_Screen, Vec2 i_Reference, float i_Match);
    // Pixels per canvas unit for the current Screen.
    float scaleFactor() const;
    // Canvas size in canvas units.
    Vec2 size() const;
    // The whole screen in canvas units.
    Rect rect() const;
    // Screen::safeArea() in canvas units.
    Rect safeRect() const;

    Affine2 canvasToPixel() const;
    Vec2 canvasToScreenPoint(Vec2 i_Canvas) const;
    Vec2 screenToCanvasPoint(Vec2 i_Pixel) const;
    // Canvas point over which the camera shows a world point (flying an icon from the board to a counter).
    Vec2 worldToCanvasPoint(const Camera& i_Camera, Vec3 i_World) const;

    // The Canvas that i_Object is drawn on (the nearest on it or its ancestors) and the matrix from
    // i_Object's local units to canvas units; nullptr when the object is in world space.
    static Canvas* canvasOf(const GameObject& i_Object, Affine2* o_LocalToCanvas = nullptr);

private:
    // scaleFor's last answer for this canvas, asked many times a frame with the same inputs.
    mutable Vec2 m_ScaledScreen{-1.f, -1.f};
    mutable Vec2 m_ScaledReference;
    mutable float m_ScaledMatch = 0.f;
    mutable float m_Scale = 1.f;
};

// Local-to-pixel matrix of any object: through its canvas, or through the main camera for world
// objects. False when a world object has no camera to be seen by.
bool localToPixel(const GameObject& i_Object, Affine2& o_Matrix);

}  // namespace engine
