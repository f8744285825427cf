#pragma once
// Builds the claw machine: its manager, the machine screen with the physics rig, the prize and
// ticket offer screens, and the machine's button on the game screen.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

namespace VN::Game::Meta::Gocha {

class ScreenGochaMachine;

// Rig units: the machine's physics space, scaled onto the canvas by k_RigScale.
struct GochaRigLayout {
    static constexpr float k_RigScale = 140.f;       // canvas units per rig unit
    static constexpr float k_HalfWidth = 3.0f;       // inside of the glass
    static constexpr float k_HalfHeight = 2.6f;
    static constexpr float k_RailY = 1.9f;
    static constexpr float k_TravelWidth = 4.8f;     // carriage from -2.4 to 2.4
    static constexpr float k_DividerX = -1.25f;      // wall between the heap and the chute
    static constexpr float k_DividerTop = -1.2f;
    static constexpr float k_EggRadiusX = 0.26f;
    static constexpr float k_EggRadiusY = 0.32f;
};

struct GochaMachineObjects {
    engine::Ref<ScreenGochaMachine> machine;
    engine::Ref<engine::GameObject> iconButton;
};

// i_Popups: the group of pop-up screens (the machine's screens go there, on top);
// i_GameScreen: where the machine's button sits; i_CoinTarget: where flown rewards land.
GochaMachineObjects BuildGochaMachine(engine::GameObject* i_Popups, engine::GameObject* i_GameScreen, engine::Ref<engine::RectTransform> i_CoinTarget);

}  // namespace VN::Game::Meta::Gocha
