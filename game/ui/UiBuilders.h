#pragma once
// Small builders for interface objects, shared by the level's screens and panels.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/display/TextLabel.h"
#include "engine/ui/RectTransform.h"

namespace VN::Game::UI::Build {

// An element at a point anchor of its parent, in canvas units.
inline engine::GameObject* uiObject(engine::GameObject* i_Parent, const std::string& i_Name, engine::Vec2 i_Anchor, engine::Vec2 i_Position,
                                    engine::Vec2 i_Size) {
    engine::GameObject* g = i_Parent->scene().createObject(i_Name, i_Parent);
    g->addComponent<engine::RectTransform>(i_Anchor, i_Position, i_Size);
    return g;
}

// An element that fills its parent.
inline engine::GameObject* fullScreen(engine::GameObject* i_Parent, const std::string& i_Name) {
    engine::GameObject* g = uiObject(i_Parent, i_Name, {0.5f, 0.5f}, {0, 0}, {0, 0});
    g->getComponent<engine::RectTransform>()->stretch();
    return g;
}

// A one-line text centred on a point of its parent.
inline engine::TextLabel* uiText(engine::GameObject* i_Parent, const std::string& i_Name, engine::Vec2 i_Position, float i_Size,
                                 engine::Color i_Color, const std::string& i_Text, float i_Width = 900.f) {
    engine::GameObject* g = uiObject(i_Parent, i_Name, {0.5f, 0.5f}, i_Position, {i_Width, i_Size * 1.3f});
    return g->addComponent<engine::TextLabel>(i_Text, i_Size, i_Color);
}

}  // namespace VN::Game::UI::Build
