#include "game/backdrop/CloudMoving.h"

#include "engine/core/Time.h"
#include "game/backdrop/CloudPicture.h"

namespace VN::Game::Objects {

float CloudMoving::Width() const {
    const CloudRenderer* renderer = m_SpriteRenderer.get();
    return renderer ? renderer->picture().Width : 0.f;
}

float CloudMoving::LeftSide() const { return transform().position().x - Width() * 0.5f; }

float CloudMoving::RightSide() const { return transform().position().x + Width() * 0.5f; }

void CloudMoving::SetPicture(const CloudPicture& i_Picture) {
    if (CloudRenderer* renderer = m_SpriteRenderer.get()) renderer->setPicture(i_Picture);
}

void CloudMoving::update() {
    engine::Vec3 position = transform().position();
    position.x += m_Velocity * engine::Time::deltaTime();
    transform().setPosition(position);
}

}  // namespace VN::Game::Objects
