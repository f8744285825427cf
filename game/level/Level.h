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

// Builds every object of the level into the scene, with the managers woken in their start-up
// priorities.
LevelObjects BuildLevel(engine::Scene& i_Scene);

}  // namespace VN::Game::Level
