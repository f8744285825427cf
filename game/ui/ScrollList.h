#pragma once
// Drag scrolling of a list: the viewport's finger drags move the content up and down, kept
// between its top and its last row.
#include "engine/core/Component.h"
#include "engine/ui/PointerInput.h"

namespace engine {
class RectTransform;
}

namespace VN::Game::UI {

class ScrollList : public engine::Component, public engine::IDragHandler, public engine::IScrollHandler {
public:
    // Content units one wheel notch scrolls.
    static constexpr float k_NotchUnits = 120.f;
    engine::Ref<engine::RectTransform> m_Viewport;
    engine::Ref<engine::RectTransform> m_Content;

    void onDrag(const engine::PointerEventData& i_Event) override;
    // The wheel turned away from the user shows the rows above.
    void onScroll(const engine::PointerEventData& i_Event, float i_Notches) override;
    // The highest anchored y of the content: its rows' extent less the viewport's height.
    float MaxScroll() const;
};

}  // namespace VN::Game::UI
