/*
 * Adds points to the stored current score when a cell finishes its merge move or its fail
 * animation. Both paths end in AddScore, which stores the sum first and then tells the listeners.
 */
#include "game/managers/ScoreManager.h"

#include "engine/core/Scene.h"
#include "engine/core/Saturating.h"
#include "game/frame/StorageManager.h"
#include "game/objects/Cell.h"

namespace VN::Game::Managers {

using VarnokSDKSlim::StorageManager;

void ScoreManager::onEnable() {
    m_Connections += VN::Game::Objects::Cell::FinishMergeMoveListeners.connect([this](VN::Game::Objects::Cell* c) { cellFinishMergeMoveCallback(c); });
    m_Connections += VN::Game::Objects::Cell::FailAnimationCompletedListeners.connect([this](VN::Game::Objects::Cell* c) { cellFailAnimationCompletedCallback(c); });
}

void ScoreManager::cellFinishMergeMoveCallback(VN::Game::Objects::Cell* i_Cell) {
    // Index 0 is worth 10 points and index 3 is worth 40; the saturating steps keep a huge index
    // from overflowing.
    if (i_Cell) AddScore(engine::saturatingAdd(engine::saturatingMul(i_Cell->Index(), 10), 10));
}

void ScoreManager::cellFailAnimationCompletedCallback(VN::Game::Objects::Cell* i_Cell) {
    if (i_Cell) AddScore(i_Cell->FailScore());
}

void ScoreManager::AddScore(int i_Add) {
    StorageManager* storage = StorageManager::Instance();
    storage->SetCurrentScore(engine::saturatingAdd(storage->CurrentScore(), i_Add));
    // Sends the stored total and the requested addition, which can differ from the real change
    // once the sum saturates.
    ScoreUpdatedListeners.raise(storage->CurrentScore(), i_Add);
}

}  // namespace VN::Game::Managers
