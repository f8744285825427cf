#include "game/frame/AdsHelperManager.h"

#include <memory>
#include <utility>

#include "game/frame/AdsManager.h"
#include "game/frame/SoundManager.h"

namespace VN::Game::Managers {

using VarnokSDKSlim::AdsManager;
using VarnokSDKSlim::AdsManagerBase;
using VarnokSDKSlim::SoundManager;

bool AdsHelperManager::IsRewardVideoLoaded() const {
    auto* ads = AdsManager::Instance();
    return ads && ads->IsRewardVideoLoaded();
}

bool AdsHelperManager::ShowRewardVideo(const std::string& i_PlacementId, RewardVideoClose i_RewardVideoClose) {
    auto* ads = AdsManager::Instance();
    if (!ads || !ads->IsRewardVideoLoaded()) {
        AdsManagerBase::AdRequestListeners.raise(AdsManagerBase::k_KindReward, i_PlacementId);
        AdsManagerBase::AdResultListeners.raise(AdsManagerBase::k_KindReward, i_PlacementId, "not-loaded");
        return false;
    }
    // The channel is held silent for the video; the player's stored switch stays as it is, so a
    // game closed during a video starts with the music the player chose.
    SoundManager::Instance()->HoldMusicMute(true);
    // Whichever of close and fail comes first ends the video for the game.
    if (!i_RewardVideoClose) i_RewardVideoClose = [](bool) {};
    auto pending = std::make_shared<RewardVideoClose>(std::move(i_RewardVideoClose));
    auto finish = [pending](bool i_IsRewarded) {
        if (!*pending) return;
        RewardVideoClose callback = std::exchange(*pending, nullptr);
        if (!SoundManager::IsInstanceNull()) SoundManager::Instance()->HoldMusicMute(false);
        callback(i_IsRewarded);
    };
    auto close = [finish](const std::string&, bool i_IsSuccess) { finish(i_IsSuccess); };
    // A failed video never closes; its caller hears it as not rewarded.
    auto fail = [finish](const std::string&, const VarnokSDKSlim::IAdNetworkError&) { finish(false); };
    if (!ads->ShowRewardVideo(nullptr, i_PlacementId, nullptr, close, fail)) {
        *pending = nullptr;
        SoundManager::Instance()->HoldMusicMute(false);
        return false;
    }
    return true;
}

}  // namespace VN::Game::Managers
