#include "game/frame/AdsHelperManager.h"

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

void AdsHelperManager::ShowRewardVideo(const std::string& i_PlacementId, RewardVideoClose i_RewardVideoClose) {
    auto* ads = AdsManager::Instance();
    if (!ads || !ads->IsRewardVideoLoaded()) {
        AdsManagerBase::AdRequestListeners.raise(AdsManagerBase::k_KindReward, i_PlacementId);
        AdsManagerBase::AdResultListeners.raise(AdsManagerBase::k_KindReward, i_PlacementId, "not-loaded");
        return;
    }
    const bool wasMusicMuted = SoundManager::Instance()->IsMusicMuted();
    SoundManager::Instance()->SetMusicMute(true);
    auto restoreMusic = [wasMusicMuted] {
        if (!SoundManager::IsInstanceNull()) SoundManager::Instance()->SetMusicMute(wasMusicMuted);
    };
    auto close = [restoreMusic, callback = std::move(i_RewardVideoClose)](const std::string&, bool i_IsSuccess) {
        restoreMusic();
        if (callback) callback(i_IsSuccess);
    };
    // A failed video never closes, so the music comes back on the failure as well.
    auto fail = [restoreMusic](const std::string&, const VarnokSDKSlim::IAdNetworkError&) { restoreMusic(); };
    if (!ads->ShowRewardVideo(nullptr, i_PlacementId, nullptr, close, fail)) restoreMusic();
}

}  // namespace VN::Game::Managers
