#pragma once
// Cloud pictures drawn from shapes: a rounded base with overlapping puffs on top, soft white,
// painted behind the board and in front of the background gradient.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace VN::Game::Objects {

// One round puff of a cloud, in world units from the picture's centre.
struct CloudPuff {
    engine::Vec2 Centre;
    float Diameter = 1.f;
};

// A cloud shape. Width and Height are the world size of the whole picture at scale 1: the base
// spans the full width along the bottom and the puffs stay inside the box.
struct CloudPicture {
    float Width = 0.f;
    float Height = 0.f;
    // Height of the rounded base; its ends are fully round.
    float BaseHeight = 0.f;
    std::vector<CloudPuff> Puffs;
    engine::Color Color = engine::Color::rgb(0x383D84);
    int SortingOrder = -50;

    // Adds the base and the puffs as child sprites of i_Cloud and returns the new children.
    std::vector<engine::GameObject*> Build(engine::GameObject* i_Cloud) const;
};

// The three cloud shapes of the sky: medium, wide and small.
std::vector<CloudPicture> DefaultCloudPictures();

// Shows one CloudPicture under its object. Swapping the picture rebuilds the sprites it made and
// leaves any other children alone.
class CloudRenderer : public engine::Component {
public:
    const CloudPicture& picture() const { return m_Picture; }
    void setPicture(const CloudPicture& i_Picture);

private:
    CloudPicture m_Picture;
    std::vector<engine::Ref<engine::GameObject>> m_Parts;
};

}  // namespace VN::Game::Objects
