#pragma once
// Analytics: the level flow's reports. The game-analytics service comes later; until then the
// reports go nowhere.
#include "game/frame/ExecutionOrder.h"
#include "game/frame/Singleton.h"

namespace VarnokSDKSlim {

class AnalyticsManager : public Singleton<AnalyticsManager> {
public:
    int startupPriority() const override { return eExecutionOrderBase::AnalyticsManager; }
    void LevelLoaded() {}
    void LevelStarted() {}
    void LevelCompleted() {}
    void LevelContinued() {}
    void LevelFailed() {}
};

}  // namespace VarnokSDKSlim
