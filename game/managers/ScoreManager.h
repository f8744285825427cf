#pragma once
// The score of the running game: ten points per shown unit of every cell that walks into a
// merge and of every cell cleared by the fail animation.
#include "engine/core/Event.h"
#include "game/frame/Singleton.h"

namespace VN::Game::Objects {
class Cell;
}

namespace VN::Game::Managers {

class ScoreManager : public VarnokSDKSlim::Singleton<ScoreManager> {
public:
    // (i_Score after the change, i_ScoreAdd)
    static inline engine::Event<int, int> ScoreUpdatedListeners;

    void AddScore(int i_Add);
    void cellFinishMergeMoveCallback(VN::Game::Objects::Cell* i_Cell);
    void cellFailAnimationCompletedCallback(VN::Game::Objects::Cell* i_Cell);

protected:
    void onEnable() override;
};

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
