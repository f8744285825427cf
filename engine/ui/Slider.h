#pragma once
// A progress bar: a fill rectangle whose width follows value (0..1) across the bar's own width.
#include <algorithm>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Slider : public Component {
public:
    // The fill, anchored at the bar's left edge (pivot x 0).
    Ref<RectTransform> fillRect;
    float width = 100.f;

    float value() const { return m_Value; }
    void setValue(float i_Value) {
        m_Value = std::clamp(i_Value, 0.f, 1.f);
        if (auto* fill = fillRect.get()) fill->setSizeDelta({width * m_Value, fill->sizeDelta().y});
    }

private:
    float m_Value = 0.f;
};

}  // namespace engine
