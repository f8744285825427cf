#pragma once
// The composition of the one level: which objects exist, their references and their layout.
#include "engine/core/Scene.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace VN::Game::Objects {
class Field;
}

namespace VN::Game::Level {

// What the front ends and tools need to reach after the level is built.
struct LevelObjects {
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<VN::Game::Objects::Field> field;
};

// The composition root: makes every object of the level in the scene, the managers first in
// their start-up priorities (storage, analytics, remote settings, adverts, level flow, ...), then
// the board, the interface and the wiring between them (which screen each manager opens).
LevelObjects ComposeLevel(engine::Scene& i_Scene);

}  // namespace VN::Game::Level
