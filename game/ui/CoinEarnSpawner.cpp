/*
 * Turns the start of a marked cell's merge walk into a coin that flies to the counter. The cell
 * event, connected in onEnable, reaches cellStartMergeMoveCallback, which passes the cell's
 * position to spawnCoin and clears the mark. spawnCoin maps that point from the board through the
 * screen into its own rectangle, places a child icon there and starts it; the icon credits the
 * coin when it lands.
 */
#include "game/ui/CoinEarnSpawner.h"

#include "engine/core/Log.h"
#include "engine/display/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/GameConfig.h"
#include "game/managers/ScoreManager.h"
#include "game/objects/Cell.h"
#include "game/ui/CoinEarnIcon.h"

namespace VN::Game::UI {

using engine::Vec2;
using VN::Game::Objects::Cell;

namespace {
constexpr float k_DefaultPickupTime = 0.6f;
}

void CoinEarnSpawner::onEnable() {
    m_Connections += Cell::StartMergeMoveListeners.connect([this](Cell* c) { cellStartMergeMoveCallback(c); });
}

void CoinEarnSpawner::cellStartMergeMoveCallback(Cell* i_Cell) {
    if (!i_Cell || !i_Cell->IsCoin()) return;
    spawnCoin(i_Cell->SpawnCoinPosition(), 1);
    // Clearing the mark keeps a later start event of the same cell from yielding a second coin.
    i_Cell->SetIsCoin(false);
}

void CoinEarnSpawner::spawnCoin(engine::Vec3 i_Position, int i_Cost) {
    engine::RectTransform* self = m_SelfRect.get();
    if (!self || !m_CoinEarnTemplate) {
        // The coin is still owed to the player even when it cannot be shown.
        engine::Log::error("CoinEarnSpawner has no rectangle or icon template; crediting the coin directly");
        VN::Game::Managers::CoinManager::Instance().AddCoin(i_Cost);
        return;
    }
    Vec2 local{0.f, 0.f};
    const engine::Camera* camera = engine::Camera::main();
    // Board and counter share only the screen, so the point goes from world to screen and then
    // into this rectangle's units. If either step is impossible, the coin starts at the origin and
    // is still credited at the end of its flight.
    if (!camera || !engine::screenPointToLocal(camera->worldToScreen(i_Position), *self, local)) {
        engine::Log::warn("CoinEarnSpawner cannot map the board to the screen; the coin starts at the counter");
        local = {0.f, 0.f};
    }
    CoinEarn::CoinEarnIcon* icon = m_CoinEarnTemplate(&gameObject());
    if (!icon) return;
    icon->transform().setLocalPosition({local.x, local.y, 0.f});

    float time = k_DefaultPickupTime;
    if (auto* dev = VarnokSDKSlim::GameConfigDev::Instance()) time = dev->CoinPickupTime.Value();
    // Written as a negated test so that NaN, which fails every comparison, is caught along with
    // negative times. A time of 0 passes.
    if (!(time >= 0.f)) {
        engine::Log::warn("CoinPickupTime gave " + std::to_string(time) + " s; using " + std::to_string(k_DefaultPickupTime));
        time = k_DefaultPickupTime;
    }
    icon->Init(i_Cost, time);
}

CoinEarnSpawner* BuildCoinEarnSpawner(engine::GameObject* i_CanvasParent, engine::Ref<engine::RectTransform> i_CoinCounterIcon) {
    // With a counter icon i_CanvasParent is not used and may be null; without one it must be
    // valid.
    engine::GameObject* parent = i_CoinCounterIcon ? &i_CoinCounterIcon->gameObject() : i_CanvasParent;
    engine::GameObject* host = parent->scene().createObject("CoinEarnSpawner", parent);
    auto* rect = host->addComponent<engine::RectTransform>(Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{0, 0});
    auto* spawner = host->addComponent<CoinEarnSpawner>();
    spawner->m_SelfRect = rect;
    spawner->m_CoinEarnTemplate = BuildCoinEarnIcon;
    return spawner;
}

}  // namespace VN::Game::UI
