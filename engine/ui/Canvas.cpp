/*
 * Maps between three spaces: an object's local units, canvas units with the origin at the centre
 * and y up, and screen pixels with y down. The scale factor feeds canvasToPixel, and the point
 * conversions go through that matrix or its inverse, so they stay consistent with each other.
 * Objects without a canvas above them are mapped through the main camera instead.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/display/Camera.h"
#include "engine/display/Screen.h"

namespace engine {

float Canvas::scaleFor(Vec2 i_Screen, Vec2 i_Reference, float i_Match) {
    // Written as negated comparisons so that NaN is caught too; a zero or negative size would
    // break the division or the logarithm below.
    if (!(i_Reference.x > 0.f) || !(i_Reference.y > 0.f) || !(i_Screen.x > 0.f) || !(i_Screen.y > 0.f)) {
        // Asked every frame; one line is enough.
        static bool s_Warned = false;
        if (!std::exchange(s_Warned, true))
            Log::warn("Canvas: reference resolution " + std::to_string(i_Reference.x) + "x" + std::to_string(i_Reference.y) +
                  " or screen size is not positive, using scale 1");
        return 1.f;
    }
    const float match = clamp01(i_Match);
    const float logW = std::log(i_Screen.x / i_Reference.x);
    const float logH = std::log(i_Screen.y / i_Reference.y);
    // For a 2160x1920 screen and a 1080x1920 reference the ratios are 2 and 1: match 0 gives 2,
    // match 1 gives 1, and 0.5 gives about 1.41, the geometric mean.
    return std::exp(logW + (logH - logW) * match);
}

float Canvas::scaleFactor() const {
    const Vec2 screen = Screen::size();
    if (!(screen == m_ScaledScreen) || !(referenceResolution == m_ScaledReference) || !(matchWidthOrHeight == m_ScaledMatch)) {
        m_Scale = scaleFor(screen, referenceResolution, matchWidthOrHeight);
        m_ScaledScreen = screen;
        m_ScaledReference = referenceResolution;
        m_ScaledMatch = matchWidthOrHeight;
    }
    return m_Scale;
}

Vec2 Canvas::size() const { return Screen::size() / scaleFactor(); }

Rect Canvas::rect() const {
    const Vec2 s = size();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

Rect Canvas::safeRect() const {
    const Rect px = Screen::safeArea();
    // Pixel y grows downward, so the bottom left pixel corner becomes the canvas rectangle's
    // lowest x and y, which keeps width and height positive.
    const Vec2 a = screenToCanvasPoint({px.x, px.y + px.h});
    const Vec2 b = screenToCanvasPoint({px.x + px.w, px.y});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

Affine2 Canvas::canvasToPixel() const {
    const float s = scaleFactor();
    const Vec2 half = Screen::size() * 0.5f;
    // The negative scale flips y. With scale 2 on a 2160x3840 screen, canvas point (100, 50) lands
    // on pixel (1080 + 200, 1920 - 100) = (1280, 1820).
    return {s, 0, 0, -s, half.x, half.y};
}

Vec2 Canvas::canvasToScreenPoint(Vec2 i_Canvas) const { return canvasToPixel().apply(i_Canvas); }

Vec2 Canvas::screenToCanvasPoint(Vec2 i_Pixel) const { return canvasToPixel().inverse().apply(i_Pixel); }

Vec2 Canvas::worldToCanvasPoint(const Camera& i_Camera, Vec3 i_World) const {
    return screenToCanvasPoint(i_Camera.worldToScreen(i_World));
}

Canvas* Canvas::canvasOf(const GameObject& i_Object, Affine2* o_LocalToCanvas) {
    Affine2 m;
    for (const GameObject* g = &i_Object; g; g = g->parent()) {
        if (auto* canvas = g->getComponent<Canvas>()) {
            if (o_LocalToCanvas) *o_LocalToCanvas = m;
            return canvas;
        }
        // Each parent goes on the left, so the innermost matrix is applied first. The canvas test
        // comes before this line, which keeps the canvas object's own transform out of the result.
        m = g->transform().localMatrix() * m;
    }
    return nullptr;
}

bool localToPixel(const GameObject& i_Object, Affine2& o_Matrix) {
    Affine2 toCanvas;
    if (Canvas* canvas = Canvas::canvasOf(i_Object, &toCanvas)) {
        o_Matrix = canvas->canvasToPixel() * toCanvas;
        return true;
    }
    Camera* camera = Camera::main();
    if (!camera) return false;
    o_Matrix = camera->worldToPixel() * i_Object.transform().localToWorld();
    return true;
}

}  // namespace engine
