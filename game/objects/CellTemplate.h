#pragma once
// The cell template: builds a finished number tile under a parent and returns its Cell.
#include "engine/core/GameObject.h"

namespace VN::Game::Objects {

class Cell;

// Tile size and corner radius in world units (the empty slots under the tiles share them).
inline constexpr float k_TileSize = 1.62f;
inline constexpr float k_TileCorner = 0.34f;

Cell* BuildCellTemplate(engine::GameObject* i_Parent);

}  // namespace VN::Game::Objects
