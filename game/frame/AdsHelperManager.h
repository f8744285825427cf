#pragma once
// Rewarded videos as the game's features ask for them: a placement name and a close callback
// that hears true only when the video was watched to its reward. A request that cannot be
// served (no video loaded) is ignored without a callback. Music is muted while a video plays.
#include <functional>
#include <string>

#include "game/frame/Singleton.h"

namespace VN::Game::Managers {

class AdsHelperManager : public VarnokSDKSlim::Singleton<AdsHelperManager> {
public:
    using RewardVideoClose = std::function<void(bool i_IsRewarded)>;

    bool IsRewardVideoLoaded() const;
    void ShowRewardVideo(const std::string& i_PlacementId, RewardVideoClose i_RewardVideoClose);
};

}  // namespace VN::Game::Managers

