#pragma once
// Advertising: the level flow's view of it. Rewarded videos, interstitial pacing and the
// mediation adapter come with the advertising kit; until then no video is ever loaded.
#include "game/frame/ExecutionOrder.h"
#include "game/frame/Singleton.h"

namespace VarnokSDKSlim {

class AdsManager : public Singleton<AdsManager> {
public:
    int startupPriority() const override { return eExecutionOrderBase::AdsManager; }
    void LevelLoaded() {}
    void LevelCompleted() {}
    void LevelFailed() {}
    bool IsRewardVideoLoaded() const { return false; }
};

}  // namespace VarnokSDKSlim
