#pragma once
// The invisible input surface over the board: turns pointer presses and releases into static
// tap, click and drag events. A click is a release within 10 pixels of its press.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerInput.h"

namespace VN::Game::UI::Inputs {

class ButtonInputBase : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    enum class TypeInput { Simple = 0 };
    struct ButtonInputBaseData {
        TypeInput Type = TypeInput::Simple;
    };

    static constexpr float k_ClickDistance = 10.f;

    static inline engine::Event<> TapDownListeners;
    static inline engine::Event<> TapUpListeners;
    static inline engine::Event<> ClickListeners;
    // (drag, power, velocity)
    static inline engine::Event<engine::Vec2, float, float> DragListeners;

    virtual TypeInput InputType() const { return TypeInput::Simple; }
    bool IsDown() const { return m_IsDown; }
    void SendDragEvent(engine::Vec2 i_Drag, float i_Power, float i_Velocity) { DragListeners.raise(i_Drag, i_Power, i_Velocity); }

    // The pointer position in screen pixels (the board's hit test reads it).
    static engine::Vec2 PointerPosition();

    void onPointerDown(const engine::PointerEventData& i_Event) override;
    void onPointerUp(const engine::PointerEventData& i_Event) override;

protected:
    void onEnable() override;
    void pointerDown(engine::Vec2 i_Position);
    void pointerUp(engine::Vec2 i_Position);
    engine::Routine completePressInProgress();

    bool m_IsDown = false;
    engine::Vec3 m_DownMousePosition;
    engine::RoutineHandle m_PendingRelease;
};

}  // namespace VN::Game::UI::Inputs
