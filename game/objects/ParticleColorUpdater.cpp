/*
 * Walks the listed sprites and recolours the live ones, passing over entries whose sprite is gone.
 */
#include "game/objects/ParticleColorUpdater.h"

#include "engine/display/Sprite.h"

namespace VN::Game::Objects {

void ParticleColorUpdater::SetColor(engine::Color i_Color) {
    for (auto& r : m_Particles)
        if (auto* s = r.get()) s->setColor(i_Color.withAlpha(s->color().a));
}

}  // namespace VN::Game::Objects
