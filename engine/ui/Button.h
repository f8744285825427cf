#pragma once
// A pressable UI (or world) element. Needs a raycast target on its object or below it: the
// target graphic (by default the Renderable on the same object) is made one on awake.
// While pressed (and the pointer over it) the object is scaled by pressedScale; while not
// interactable the target graphic is tinted with disabledTint. Components implementing
// IClickGate on the button's object or above it may swallow a click (ClickGate.h).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/display/Renderable.h"
#include "engine/ui/PointerInput.h"

namespace engine {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerHoverHandler {
public:
    // Released over the button after a press on it.
    Event<> onClick;
    // Pointer went down on the button.
    Event<> onPress;
    // The press ended, wherever the pointer was released.
    Event<> onRelease;

    // 1 turns the press response off.
    float pressedScale = 0.95f;
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    Ref<Renderable> targetGraphic;

    bool interactable() const { return m_Interactable; }
    void setInteractable(bool i_Interactable);
    // Own flag and every Group above allow interaction.
    bool isInteractable() const;
    bool isPressed() const { return m_Pressed; }
    // Raises onClick as a release over the button would, through the click gates above it.
    void click();

    void awake() override;
    void lateUpdate() override { refreshTint(); }
    // The tint only changes what is drawn.
    double wakeUpIn() const override { return k_NeverWakes; }
    void onDisable() override;

    void onPointerDown(const PointerEventData& i_Event) override;
    void onPointerUp(const PointerEventData& i_Event) override;
    void onPointerClick(const PointerEventData& i_Event) override;
    void onPointerEnter(const PointerEventData& i_Event) override;
    void onPointerExit(const PointerEventData& i_Event) override;

private:
    void refreshTint();
    void showPressed(bool i_Pressed);

    bool m_Interactable = true;
    bool m_Pressed = false;
    // Set by a down taken while interactable; a click needs it.
    bool m_Armed = false;
    bool m_ShownPressed = false;
    int m_PointerId = -1;
    Vec3 m_RestScale = Vec3::one();
};

}  // namespace engine
