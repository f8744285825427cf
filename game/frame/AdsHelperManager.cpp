#include "game/frame/AdsHelperManager.h"

#include "game/frame/AdsManager.h"

namespace VarnokSDKSlim {

void AdsHelperManager::ShowRewardVideo(const std::string&, RewardVideoClose) {
    if (!AdsManager::Instance()->IsRewardVideoLoaded()) return;
}

}  // namespace VarnokSDKSlim
