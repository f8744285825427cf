/*
 * Recomputes the canvas's match weight when the screen's pixel size differs from the last one
 * handled, and wakeUpIn() makes the same comparison so that update() is wanted just then.
 */
#include "game/backdrop/DynamicCanvasScaler.h"
#include "engine/core/WakeUp.h"

#include "engine/display/Camera.h"
#include "engine/display/Screen.h"
#include "engine/ui/Canvas.h"

namespace VN::Game::UI {

namespace {

// Where i_Value lies between i_A and i_B, clamped to 0..1; 0 when the bounds coincide.
float inverseLerp(float i_A, float i_B, float i_Value) {
    if (i_A == i_B) return 0.f;
    return engine::clamp01((i_Value - i_A) / (i_B - i_A));
}

}  // namespace

// Two straight ramps that meet at 0.5 on m_MaxAspect. With the default bounds 9:19.5 gives 0, 9:16
// gives 0.5, 0.65625 gives 0.75 and 3:4 gives 1; aspects beyond either end are clamped.
float DynamicCanvasScaler::MatchFor(float i_Aspect) const {
    if (i_Aspect > m_MaxAspect) return 0.5f + (1.f - 0.5f) * inverseLerp(m_MaxAspect, m_MaxAspectIpad, i_Aspect);
    return 0.5f * inverseLerp(m_MinAspect, m_MaxAspect, i_Aspect);
}

void DynamicCanvasScaler::start() {
    if (!m_Camera) m_Camera = engine::Camera::main();
}

double DynamicCanvasScaler::wakeUpIn() const {
    return engine::wakeUpWhen(m_Camera.get() && (engine::Screen::width() != m_OldWidth || engine::Screen::height() != m_Oldheight));
}

void DynamicCanvasScaler::update() {
    engine::Camera* camera = m_Camera.get();
    // Leaves before the size is recorded, so the change is still pending once a camera exists.
    if (!camera) return;
    const int width = engine::Screen::width(), height = engine::Screen::height();
    if (width == m_OldWidth && height == m_Oldheight) return;
    m_OldWidth = width;
    m_Oldheight = height;
    if (engine::Canvas* canvas = m_CanvasScaler.get()) canvas->matchWidthOrHeight = MatchFor(camera->aspect());
}

}  // namespace VN::Game::UI
