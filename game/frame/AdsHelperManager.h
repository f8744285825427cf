#pragma once
// Rewarded videos as the game asks for them: a placement name and a close callback that hears
// true only when the video was watched to its reward. A request that cannot be served (no video
// loaded) is ignored without a callback.
#include <functional>
#include <string>

#include "game/frame/Singleton.h"

namespace VarnokSDKSlim {

class AdsHelperManager : public Singleton<AdsHelperManager> {
public:
    using RewardVideoClose = std::function<void(bool i_IsRewarded)>;
    void ShowRewardVideo(const std::string& i_Placement, RewardVideoClose i_Callback);
};

}  // namespace VarnokSDKSlim
