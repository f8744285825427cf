#pragma once
// Flies a coin from every coin-marked cell that starts its merge walk into the coin counter.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace engine {
class RectTransform;
}

namespace VN::Game::Objects {
class Cell;
}

namespace VN::Game::UI {

namespace CoinEarn {
class CoinEarnIcon;
}

class CoinEarnSpawner : public engine::Component {
public:
    // Icons are created as its children and land on its origin.
    engine::Ref<engine::RectTransform> m_SelfRect;
    // The board coin icon.
    engine::Template<CoinEarn::CoinEarnIcon> m_CoinEarnTemplate;

    // Flies an icon worth i_Cost from the board's world point i_Position to the origin.
    void spawnCoin(engine::Vec3 i_Position, int i_Cost);

protected:
    void onEnable() override;

private:
    void cellStartMergeMoveCallback(VN::Game::Objects::Cell* i_Cell);
};

// Builds the spawner with its rectangle centred on the coin counter's icon (as the icon's child),
// or at the centre of i_CanvasParent when there is no icon.
CoinEarnSpawner* BuildCoinEarnSpawner(engine::GameObject* i_CanvasParent, engine::Ref<engine::RectTransform> i_CoinCounterIcon);

}  // namespace VN::Game::UI
