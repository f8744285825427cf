/*
 * Turns the gap between the canvas rectangle and its safe rectangle into edge insets on the
 * element's RectTransform. Fit runs on enable and on each update and returns early while both
 * rectangles match the stored ones. wakeUpIn makes the same comparison, so the two conditions must
 * change together.
 */
#include "engine/ui/SafeAreaFitter.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

double SafeAreaFitter::wakeUpIn() const {
    const Canvas* canvas = Canvas::canvasOf(gameObject());
    if (!canvas || !getComponent<RectTransform>()) return k_NeverWakes;
    const Rect full = canvas->rect();
    const Rect safe = canvas->safeRect();
    const bool same = safe.x == m_Applied.x && safe.y == m_Applied.y && safe.w == m_Applied.w && safe.h == m_Applied.h && full.w == m_AppliedFull.w &&
                      full.h == m_AppliedFull.h;
    return same ? k_NeverWakes : 0.0;
}

void SafeAreaFitter::Fit() {
    auto* rect = getComponent<RectTransform>();
    Canvas* canvas = Canvas::canvasOf(gameObject());
    if (!rect || !canvas) return;
    const Rect full = canvas->rect();
    const Rect safe = canvas->safeRect();
    const bool same = safe.x == m_Applied.x && safe.y == m_Applied.y && safe.w == m_Applied.w && safe.h == m_Applied.h && full.w == m_AppliedFull.w &&
                      full.h == m_AppliedFull.h;
    if (same) return;
    m_Applied = safe;
    m_AppliedFull = full;
    // Clamped: a safe area reported larger than the screen never pushes the element outwards.
    auto inward = [](float v) { return v > 0.f ? v : 0.f; };
    // A 400 by 800 canvas at the origin with a full-width safe rectangle at y 40, 740 tall, gives
    // {0, 40} and {0, 20}.
    rect->stretch({inward(safe.x - full.x), inward(safe.y - full.y)},
                  {inward(full.x + full.w - (safe.x + safe.w)), inward(full.y + full.h - (safe.y + safe.h))});
}

}  // namespace engine
