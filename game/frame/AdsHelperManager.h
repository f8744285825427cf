#pragma once
// Rewarded videos as the game's features ask for them: a placement name and a close callback
// that hears true only when the video was watched to its reward. A request that cannot be
// served (no video loaded) is ignored without a callback. Music is muted while a video plays,
// without touching the player's stored music switch.
#include <functional>
#include <string>

#include "game/frame/Singleton.h"

namespace VN::Game::Managers {

class AdsHelperManager : public VarnokSDKSlim::Singleton<AdsHelperManager> {
public:
    using RewardVideoClose = std::function<void(bool i_IsRewarded)>;

    bool IsRewardVideoLoaded() const;
    // True when the video was asked for: the callback then hears exactly once, with false when
    // the video failed or was closed early. False (no callback) when no video could be shown.
    bool ShowRewardVideo(const std::string& i_PlacementId, RewardVideoClose i_RewardVideoClose);
};

}  // namespace VN::Game::Managers

