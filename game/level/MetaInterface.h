#pragma once
// The meta features' part of the interface: the task button and screen, the sign-in calendar,
// the rate-us prompt and the cross-promotion panel.
#include "engine/core/GameObject.h"

namespace engine {
class RectTransform;
}

namespace VN::Game::Level {

// i_Screens and i_Popups are the two groups of screens (before the registry is made), i_Hud the
// game screen's top bar, i_Canvas the interface root; coins fly into i_CoinTarget.
void BuildMetaInterface(engine::GameObject* i_Canvas, engine::GameObject* i_Hud, engine::GameObject* i_Popups,
                        engine::Ref<engine::RectTransform> i_CoinTarget);

}  // namespace VN::Game::Level
