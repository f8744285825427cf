/*
 * Scrolls a content rectangle behind a viewport by drag or wheel. Both handlers turn their input
 * into a new vertical position and pass it to scrollTo, which keeps it in range. The range is
 * measured from the children on each event, so added or removed rows need no notice.
 */
#include "game/ui/ScrollList.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace VN::Game::UI {

float ScrollList::MaxScroll() const {
    auto* content = m_Content.get();
    auto* viewport = m_Viewport.get();
    if (!content || !viewport) return 0;
    float bottom = 0;
    for (auto* child : content->transform().children()) {
        if (child->isDestroyed()) continue;
        // Rows lie at negative y: one centred at -350 and 100 high ends at -400, which a viewport
        // of 300 can scroll by 100.
        if (auto* rect = child->getComponent<engine::RectTransform>()) bottom = std::min(bottom, rect->anchoredPosition().y - rect->size().y * 0.5f);
    }
    return std::max(0.f, -bottom - viewport->size().y);
}

namespace {
void scrollTo(engine::RectTransform& io_Content, float i_Y, float i_Max) {
    // A scroll set further by the list itself stays reachable.
    const float top = std::max(i_Max, io_Content.anchoredPosition().y);
    // Both bounds stretch to the present position. At 150 with a maximum of 100, a move to 120 is
    // kept, and 120 is then the new top.
    io_Content.setAnchoredPosition({io_Content.anchoredPosition().x, std::clamp(i_Y, std::min(0.f, io_Content.anchoredPosition().y), top)});
}
}  // namespace

void ScrollList::onDrag(const engine::PointerEventData& i_Event) {
    auto* content = m_Content.get();
    auto* viewport = m_Viewport.get();
    if (!content || !viewport) return;
    const engine::Rect pixels = viewport->screenRect();
    if (pixels.h <= 0) return;
    // Converts screen pixels to layout units: 600 units shown over 300 pixels make a 10-pixel drag
    // move the content by 20.
    const float unitsPerPixel = viewport->size().y / pixels.h;
    scrollTo(*content, content->anchoredPosition().y - i_Event.delta.y * unitsPerPixel, MaxScroll());
}

void ScrollList::onScroll(const engine::PointerEventData&, float i_Notches) {
    auto* content = m_Content.get();
    if (!content || !m_Viewport) return;
    scrollTo(*content, content->anchoredPosition().y - i_Notches * k_NotchUnits, MaxScroll());
}

}  // namespace VN::Game::UI
