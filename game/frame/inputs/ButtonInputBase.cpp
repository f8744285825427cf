#include "game/frame/inputs/ButtonInputBase.h"

namespace VN::Game::UI::Inputs {

engine::Vec2 ButtonInputBase::PointerPosition() {
    auto* input = engine::PointerInput::current();
    return input ? input->position() : engine::Vec2{};
}

void ButtonInputBase::pointerDown(engine::Vec2 i_Position) {
    m_IsDown = true;
    TapDownListeners.raise();
    m_DownMousePosition = {i_Position.x, i_Position.y, 0};
}

void ButtonInputBase::pointerUp(engine::Vec2 i_Position) {
    m_IsDown = false;
    TapUpListeners.raise();
    if ((i_Position - m_DownMousePosition.xy()).length() < k_ClickDistance) ClickListeners.raise();
}

void ButtonInputBase::onPointerDown(const engine::PointerEventData& i_Event) {
    // The surface's own notification takes over from a press carried in from before it was shown.
    stopRoutine(m_PendingRelease);
    pointerDown(i_Event.position);
}

void ButtonInputBase::onPointerUp(const engine::PointerEventData& i_Event) {
    stopRoutine(m_PendingRelease);
    pointerUp(i_Event.position);
}

void ButtonInputBase::onEnable() {
    m_IsDown = false;
    m_PendingRelease = startRoutine(completePressInProgress());
}

// A press already in progress when the surface is shown is completed by its release, once.
engine::Routine ButtonInputBase::completePressInProgress() {
    co_await engine::NextFrame{};
    auto* input = engine::PointerInput::current();
    if (!input || !input->isPressed()) co_return;
    pointerDown(input->position());
    while (input->isPressed()) co_await engine::NextFrame{};
    pointerUp(input->position());
}

}  // namespace VN::Game::UI::Inputs
