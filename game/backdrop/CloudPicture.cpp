/*
 * Turns a cloud description into child sprites and swaps one set for another. Build creates the
 * parts and returns them, and CloudRenderer stores them so that the next setPicture can remove
 * exactly those.
 */
#include "game/backdrop/CloudPicture.h"

#include "engine/core/Scene.h"
#include "engine/display/Sprite.h"

namespace VN::Game::Objects {

using engine::eShape;
using engine::GameObject;
using engine::Sprite;
using engine::Vec2;

std::vector<GameObject*> CloudPicture::Build(GameObject* i_Cloud) const {
    std::vector<GameObject*> parts;
    // A picture without a positive size builds nothing, so giving a renderer a default
    // CloudPicture just clears it.
    if (!i_Cloud || Width <= 0.f || Height <= 0.f) return parts;
    engine::Scene& scene = i_Cloud->scene();
    auto add = [&](const char* i_Name, Vec2 i_Centre, eShape i_Shape, Vec2 i_Size, float i_CornerRadius) {
        GameObject* part = scene.createObject(i_Name, i_Cloud);
        part->transform().setLocalPosition({i_Centre.x, i_Centre.y, 0.f});
        part->addComponent<Sprite>(i_Shape, i_Size, Color, i_CornerRadius)->sortingOrder = SortingOrder;
        parts.push_back(part);
    };
    for (const CloudPuff& puff : Puffs) add("Puff", puff.Centre, eShape::Circle, {puff.Diameter, puff.Diameter}, 0.f);
    // Puts the base's lower edge on the bottom of the box: height 1.5 and base 0.6 give centre y
    // -0.45, spanning -0.75 to -0.15.
    if (BaseHeight > 0.f)
        add("Base", {0.f, (BaseHeight - Height) * 0.5f}, eShape::RoundedRect, {Width, BaseHeight}, BaseHeight * 0.5f);
    return parts;
}

std::vector<CloudPicture> DefaultCloudPictures() {
    CloudPicture medium;
    medium.Width = 3.0f;
    medium.Height = 1.5f;
    medium.BaseHeight = 0.6f;
    // The tallest puff reaches the top of the box: 0.05 + 1.4 / 2 = 0.75, half of Height. Keep
    // this in step when changing sizes.
    medium.Puffs = {
        {{-0.85f, -0.15f}, 0.9f},
        {{0.1f, 0.05f}, 1.4f},
        {{0.9f, -0.15f}, 0.95f},
    };

    CloudPicture wide;
    wide.Width = 4.0f;
    wide.Height = 1.6f;
    wide.BaseHeight = 0.6f;
    wide.Puffs = {
        {{-1.25f, -0.2f}, 0.9f},
        {{-0.9f, 0.15f}, 0.8f},
        {{-0.45f, 0.0f}, 1.3f},
        {{0.4f, 0.1f}, 1.4f},
        {{1.25f, -0.15f}, 1.0f},
    };

    CloudPicture small;
    small.Width = 2.4f;
    small.Height = 1.3f;
    small.BaseHeight = 0.5f;
    small.Puffs = {
        {{-0.55f, -0.1f}, 0.8f},
        {{0.15f, 0.05f}, 1.2f},
        {{0.7f, -0.15f}, 0.7f},
    };
    // The order matters: EdgeCloudPlacement::Picture indexes this list, and the first entry is the
    // fallback.
    return {medium, wide, small};
}

void CloudRenderer::setPicture(const CloudPicture& i_Picture) {
    for (auto& part : m_Parts) engine::destroy(part.get());
    m_Parts.clear();
    m_Picture = i_Picture;
    for (GameObject* part : m_Picture.Build(&gameObject())) m_Parts.emplace_back(part);
}

}  // namespace VN::Game::Objects
