#pragma once
// The coin balance, kept in the store: the one place coins are counted, for the grants of the
// frame and for the screens that spend and show them.
#include "engine/core/Event.h"

namespace VN::Game::Managers {

// The persistent coin balance. A plain object created on first access.
class CoinManager {
public:
    // The current scene's coins (there must be a scene).
    static CoinManager& Instance();

    // (i_CoinCount balance after the change, i_CoinAdd the change)
    engine::Event<int, int> CoinPickUpListeners;

    int CoinCount() const;
    void SetCoinCount(int i_Value);
    void AddCoin(int i_Value);
    void CoinPickUp() { AddCoin(1); }
};

}  // namespace VN::Game::Managers
