#pragma once
// Drag scrolling of a list: the viewport's finger drags move the content up and down, kept
// between its top and its last row.
#include "engine/core/Component.h"
#include "engine/ui/PointerInput.h"

namespace engine {
class RectTransform;
}

namespace VN::Game::UI {

class ScrollList : public engine::Component, public engine::IDragHandler {
public:
    engine::Ref<engine::RectTransform> m_Viewport;
    engine::Ref<engine::RectTransform> m_Content;

    void onDrag(const engine::PointerEventData& i_Event) override;
    // The highest anchored y of the content: its rows' extent less the viewport's height.
    float MaxScroll() const;
};

}  // namespace VN::Game::UI
