#pragma once
// The score of the running game: ten points per shown unit of every cell that walks into a
// merge and of every cell cleared by the fail animation.
#include "engine/core/Event.h"
#include "game/frame/CoinManager.h"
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

}  // namespace VN::Game::Managers
