/*
 * Turns pointer events into a press, a release and a click. A down arms the button and remembers
 * its pointer; only that pointer's up ends the press, and the next click event spends the arming.
 * A click, from a pointer or from code, asks the gates from the button upward and is raised only
 * when none refuses. The shown scale is tracked apart from the press, so the pointer can leave and
 * come back while the press goes on.
 */
#include "engine/ui/Button.h"

#include <utility>
#include <vector>

#include "engine/ui/ClickGate.h"

namespace engine {

void Button::awake() {
    if (!targetGraphic) targetGraphic = getComponent<Renderable>();
    if (Renderable* g = targetGraphic.get()) g->raycastTarget = true;
    refreshTint();
}

void Button::setInteractable(bool i_Interactable) {
    m_Interactable = i_Interactable;
    // Asks for the combined state, so a Group that blocks interaction ends the press even when the
    // own flag was just set to true. The press ends without raising onRelease.
    if (!isInteractable()) {
        showPressed(false);
        m_Pressed = false;
    }
    refreshTint();
}

bool Button::isInteractable() const { return m_Interactable && Group::interactableOf(gameObject()); }

void Button::refreshTint() {
    if (Renderable* g = targetGraphic.get()) g->setTint(isInteractable() ? Color::white() : disabledTint);
}

void Button::showPressed(bool i_Pressed) {
    // A repeated press would otherwise read the shrunken scale as the rest scale: at 0.95 the
    // button would shrink to 0.9025 and come back only to 0.95.
    if (i_Pressed == m_ShownPressed) return;
    m_ShownPressed = i_Pressed;
    // The rest scale is read at press time so tweens that scale the button between presses keep working.
    if (i_Pressed) {
        m_RestScale = transform().localScale();
        transform().setLocalScale(m_RestScale * pressedScale);
    } else {
        transform().setLocalScale(m_RestScale);
    }
}

void Button::onDisable() {
    showPressed(false);
    m_Pressed = false;
    m_Armed = false;
    m_PointerId = -1;
}

void Button::onPointerDown(const PointerEventData& i_Event) {
    // Cleared before the early return, so a refused down cannot leave an older arming behind for
    // the next click.
    m_Armed = false;
    if (!isInteractable() || m_Pressed) return;
    m_Armed = true;
    m_Pressed = true;
    m_PointerId = i_Event.pointerId;
    showPressed(true);
    onPress.raise();
}

void Button::onPointerUp(const PointerEventData& i_Event) {
    if (!m_Pressed || i_Event.pointerId != m_PointerId) return;
    m_Pressed = false;
    m_PointerId = -1;
    showPressed(false);
    onRelease.raise();
}

void Button::onPointerClick(const PointerEventData&) {
    const bool armed = std::exchange(m_Armed, false);
    if (armed && isInteractable()) click();
}

void Button::click() {
    // Gates may close or destroy what they guard while a click is delivered.
    Ref<Button> self(this);
    std::vector<Ref<Component>> gates;
    for (GameObject* g = &gameObject(); g; g = g->parent())
        for (auto& c : g->components())
            if (dynamic_cast<IClickGate*>(c.get()) && c->isActiveAndEnabled()) gates.emplace_back(c.get());
    for (auto& ref : gates) {
        Component* c = ref.get();
        // The first refusal ends the walk: gates further up are not asked, and clickDelivered is
        // not called on those that had already agreed.
        if (c && !dynamic_cast<IClickGate*>(c)->admitClick(*this)) return;
        if (!self) return;
    }
    onClick.raise();
    for (auto& ref : gates)
        if (Component* c = ref.get(); c && self) dynamic_cast<IClickGate*>(c)->clickDelivered(*this);
}

void Button::onPointerEnter(const PointerEventData& i_Event) {
    if (m_Pressed && i_Event.pointerId == m_PointerId) showPressed(true);
}

void Button::onPointerExit(const PointerEventData& i_Event) {
    if (m_Pressed && i_Event.pointerId == m_PointerId) showPressed(false);
}

}  // namespace engine
