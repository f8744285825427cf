/*
 * Passes the coin balance straight to the storage manager and keeps no copy of its own.
 */
#include "game/frame/CoinManager.h"

#include "engine/core/Saturating.h"
#include "engine/core/Scene.h"
#include "game/frame/StorageManager.h"

namespace VN::Game::Managers {

using VarnokSDKSlim::StorageManager;

CoinManager& CoinManager::Instance() { return engine::Scene::current().ownedService<CoinManager>(); }

int CoinManager::CoinCount() const { return StorageManager::Instance()->CoinCount(); }
void CoinManager::SetCoinCount(int i_Value) { StorageManager::Instance()->SetCoinCount(i_Value); }

// The sum stops at the integer limit instead of wrapping. Listeners are told here only;
// SetCoinCount raises nothing.
void CoinManager::AddCoin(int i_Value) {
    SetCoinCount(engine::saturatingAdd(CoinCount(), i_Value));
    CoinPickUpListeners.raise(CoinCount(), i_Value);
}

}  // namespace VN::Game::Managers
