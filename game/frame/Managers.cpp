/*
 * Sets up logging when the managers wake and forwards the simulated level endings to the game
 * manager, if one is set.
 */
#include "game/frame/Managers.h"

#include "engine/core/Log.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameManager.h"

namespace VarnokSDKSlim {

void ManagersBase::OnAwakeEvent() {
    Singleton<Managers>::OnAwakeEvent();
    // Without settings the log switch stays as it was.
    if (const GameSettings* settings = GameSettings::Instance()) engine::Log::setEnabled(settings->General.IsDebugEnabled);
}

void ManagersBase::SimulateLevelFailed() {
    if (auto* gm = GameManager.get()) gm->GameOver(true);
}

void ManagersBase::SimulateLevelCompleted() {
    if (auto* gm = GameManager.get()) gm->LevelCompleted();
}

}  // namespace VarnokSDKSlim
