#pragma once
// Where reward icons fly: a layer above the pop-ups and their dimming, so a claim's icons fly at
// full brightness into a counter that lies under the pop-up, and stand-ins on that layer that
// keep over the counters they stand for.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace VN::Game::UI {

// Keeps its object over m_Target (same canvas) from frame to frame.
class FlightTarget : public engine::Component {
public:
    engine::Ref<engine::RectTransform> m_Target;
    void Follow();

protected:
    void onEnable() override { Follow(); }
    void lateUpdate() override { Follow(); }
    // Follows its target's place every frame; nothing waits on it.
    double wakeUpIn() const override { return k_NeverWakes; }
};

// A full-screen layer under i_Canvas; the caller orders it above the pop-ups.
engine::GameObject* BuildFlightLayer(engine::GameObject* i_Canvas);
// A point on i_Layer that stays over i_Target; claim panels fly their icons into it.
engine::Ref<engine::RectTransform> BuildFlightTarget(engine::GameObject* i_Layer, engine::Ref<engine::RectTransform> i_Target);

}  // namespace VN::Game::UI
