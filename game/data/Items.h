#pragma once
// Booster kinds.

namespace VN::Game::Data {

enum class eItem { Minus = 0, Add = 1, Remove = 2 };

}  // namespace VN::Game::Data
