/*
 * Assembles interface pieces by adding components to game objects. A button is a panel with an
 * outline, an optional label and the engine's Button, to which onClick later attaches a handler.
 * The dimmer and popIn only store show and hide settings in a MenuObject and start no animation
 * themselves.
 */
#include "game/ui/ScreenKit.h"

#include "engine/ui/Button.h"

namespace VN::Game::UI::Build {

using engine::eShape;
using engine::GameObject;
using engine::Sprite;
using engine::Vec2;

Sprite* panel(GameObject* i_Object, Vec2 i_Size, engine::Color i_Color, float i_Corner, eShadow i_Shadow) {
    auto* s = i_Object->addComponent<Sprite>(eShape::RoundedRect, i_Size, i_Color, i_Corner);
    if (i_Shadow == eShadow::Raised)
        s->shadow = {{0, -14}, 0.35f, 18};
    else
        s->shadow = {{0, -12}, 0.3f, 16};
    return s;
}

void dimmer(GameObject* i_Parent, engine::Color i_Color) {
    GameObject* g = fullScreen(i_Parent, "Dim");
    g->addComponent<Sprite>(eShape::RoundedRect, Vec2{1, 1}, i_Color)->raycastTarget = true;
    auto* fade = g->addComponent<MenuObject>();
    fade->m_ShowAnimation = {MenuObject::AnimationData::eType::Fade, 0.2f, 0, engine::Ease::Linear, {}, {}};
    fade->m_HideAnimation = fade->m_ShowAnimation;
}

GameObject* button(GameObject* i_Parent, const std::string& i_Name, Vec2 i_Position, Vec2 i_Size, engine::Color i_Color, const std::string& i_Label,
                   float i_TextSize, ButtonLook i_Look) {
    GameObject* g = uiObject(i_Parent, i_Name, {0.5f, 0.5f}, i_Position, i_Size);
    // The corner follows the height: a button 100 high gets a radius of 42, a little short of
    // fully round ends.
    auto* face = panel(g, i_Size, i_Color, i_Size.y * 0.42f, i_Look.shadow);
    face->outline = {engine::Color::rgb(0xFFFFFF, 0.45f), i_Look.edge};
    if (!i_Label.empty()) {
        // Only a fitting label is given the button's width; the other call leaves that argument at
        // its default.
        if (i_Look.labelFits)
            uiText(g, "Label", {0, 0}, i_TextSize, k_Theme.text, i_Label, i_Size.x);
        else
            uiText(g, "Label", {0, 0}, i_TextSize, k_Theme.text, i_Label);
    }
    g->addComponent<engine::Button>()->pressedScale = 0.94f;
    return g;
}

// The delay applies to showing only, so pieces that pop in one after another still leave together.
void popIn(GameObject* i_Object, float i_Delay, float i_Duration) {
    auto* m = i_Object->addComponent<MenuObject>();
    m->m_ShowAnimation = {MenuObject::AnimationData::eType::Scale, i_Duration, i_Delay, engine::Ease::OutBack, {}, {}};
    m->m_HideAnimation = {MenuObject::AnimationData::eType::Scale, 0.18f, 0, engine::Ease::InBack, {}, {}};
}

// The object must already carry an engine::Button, as those made by button do. No connection is
// kept for undoing this, so whatever the handler captures must stay valid as long as the button
// can be clicked.
void onClick(GameObject* i_Button, std::function<void()> i_Handler) {
    i_Button->getComponent<engine::Button>()->onClick.connectForever(std::move(i_Handler));
}

}  // namespace VN::Game::UI::Build
