#pragma once
// Colours a burst of pieces (the hammer's particles) with the struck cell's colour: part of
// the cell's hammer blow, which feeds nothing back into play.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Sprite;
}

namespace VN::Game::Objects {

class ParticleColorUpdater : public engine::Component {
public:
    std::vector<engine::Ref<engine::Sprite>> m_Particles;
    // Red, green and blue of i_Color; each piece keeps its own alpha.
    void SetColor(engine::Color i_Color);
};

}  // namespace VN::Game::Objects
