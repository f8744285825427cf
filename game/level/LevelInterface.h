#pragma once
// The interface of the level: the input surface, the screens with their event lists, the
// banner, the blocking overlay, the settings panel and the fade. Built under the canvas.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

namespace VarnokSDKSlim {
class GameManager;
}

namespace VN::Game::UI {
class ScreenCongratulationCoins;
}

namespace VN::Game::Level {

struct InterfaceObjects {
    engine::Ref<engine::RectTransform> coinCounterIcon;
    engine::Ref<VN::Game::UI::ScreenCongratulationCoins> congratulationCoins;
};

InterfaceObjects BuildInterface(engine::GameObject* i_Canvas, VarnokSDKSlim::GameManager* i_GameManager);

}  // namespace VN::Game::Level
