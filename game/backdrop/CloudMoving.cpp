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

// The place along the stream is summed in double: in floats a cloud would drift by the frame
// rate, and when it leaves the screen (and takes its next picture) with it.
void CloudMoving::update() {
    engine::Vec3 position = transform().position();
    if (position.x != static_cast<float>(m_X)) m_X = position.x;  // placed anew by the spawner
    m_X += double(m_Velocity) * engine::Time::deltaTime();
    position.x = static_cast<float>(m_X);
    transform().setPosition(position);
}

}  // namespace VN::Game::Objects
