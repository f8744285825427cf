/*
 * Keeps an object on one layer over a target elsewhere on the canvas by converting the target's
 * origin through canvas space each frame.
 */
#include "game/ui/FlightLayer.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UiBuilders.h"

namespace VN::Game::UI {

void FlightTarget::Follow() {
    engine::RectTransform* target = m_Target.get();
    engine::GameObject* parent = gameObject().parent();
    if (!target || !parent) return;
    engine::Affine2 targetToCanvas, parentToCanvas;
    if (!engine::Canvas::canvasOf(target->gameObject(), &targetToCanvas) || !engine::Canvas::canvasOf(*parent, &parentToCanvas)) return;
    // Goes from target space to canvas space, then back into the parent's. If the parent only
    // scales by 2, a target at canvas (100, 40) gives the local position (50, 20).
    const engine::Vec2 local = parentToCanvas.inverse().apply(targetToCanvas.apply({0.f, 0.f}));
    transform().setLocalPosition({local.x, local.y, 0.f});
}

engine::GameObject* BuildFlightLayer(engine::GameObject* i_Canvas) { return Build::fullScreen(i_Canvas, "FlightLayer"); }

engine::Ref<engine::RectTransform> BuildFlightTarget(engine::GameObject* i_Layer, engine::Ref<engine::RectTransform> i_Target) {
    const std::string name = i_Target ? i_Target->gameObject().name + "Flights" : std::string("Flights");
    // Has no size, being only a point. Without a target it stays at the layer's centre.
    engine::GameObject* g = Build::uiObject(i_Layer, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
    g->addComponent<FlightTarget>()->m_Target = i_Target;
    return g->getComponent<engine::RectTransform>();
}

}  // namespace VN::Game::UI
