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
class ScreenCongratulationPayPal;
class PPFlyGift;
}

namespace VN::Game::Level {

struct InterfaceObjects {
    engine::Ref<engine::RectTransform> coinCounterIcon;
    engine::Ref<VN::Game::UI::ScreenCongratulationCoins> congratulationCoins;
    engine::Ref<VN::Game::UI::ScreenCongratulationPayPal> congratulationPayPal;
    engine::Ref<VN::Game::UI::PPFlyGift> flyGift;
};

InterfaceObjects BuildInterface(engine::GameObject* i_Canvas, VarnokSDKSlim::GameManager* i_GameManager);

}  // namespace VN::Game::Level
