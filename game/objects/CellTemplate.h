#pragma once
// The cell template: builds a finished number tile under a parent and returns its Cell.
#include "engine/core/GameObject.h"

namespace VN::Game::Objects {

class Cell;

Cell* BuildCellTemplate(engine::GameObject* i_Parent);

}  // namespace VN::Game::Objects
