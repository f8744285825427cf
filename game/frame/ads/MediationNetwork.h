#pragma once
// What the advertising manager needs of a mediation adapter: one adapter per advert kind behind
// one network. Adapters raise the handed bundle's callbacks as the advert goes on, always on
// the main thread.
#include <functional>
#include <memory>

#include "engine/core/Event.h"
#include "game/frame/ads/AdsEvents.h"

namespace VarnokSDKSlim {

class IBanner {
public:
    virtual ~IBanner() = default;
    virtual void Initialize() = 0;
    virtual void ShowBanner(std::shared_ptr<BannerEvents> i_Events) = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
    // Development testing: raises a failed load on the kept (or a new) bundle.
    virtual void SimulateFailedBannerLoad() = 0;
    virtual void OnApplicationPause(bool i_IsPaused) = 0;
};

class IInterstitial {
public:
    virtual ~IInterstitial() = default;
    virtual void Initialize() = 0;
    virtual bool IsInterstitialAvailable() const = 0;
    virtual void ShowInterstitial(std::shared_ptr<InterstitialEvents> i_Events) = 0;
    virtual void LoadInterstitial() = 0;
    virtual void SimulateShownSuccessAndClose() = 0;
    virtual void SimulateFailedInterstitialLoad() = 0;
};

class IRewardVideo {
public:
    virtual ~IRewardVideo() = default;
    virtual void Initialize() = 0;
    virtual bool IsRewardVideoAvailable() const = 0;
    virtual void ShowRewardVideo(std::shared_ptr<RewardVideoEvents> i_Events) = 0;
    virtual void SimulateShownSuccessAndClose() = 0;
    virtual void SimulateFailedRewardVideoLoad() = 0;
};

class IMediationNetwork {
public:
    virtual ~IMediationNetwork() = default;

    virtual bool IsInit() const = 0;
    virtual void SetIsInit(bool i_Value) = 0;
    // Initialises the adapters; i_InitializedCallback runs once they are ready.
    virtual void Init(std::function<void()> i_InitializedCallback) = 0;
    // Fills missing adapter references from the children.
    virtual void SetRefs() = 0;
    virtual bool IsInterstitialAvailable() const = 0;
    virtual bool IsRewardVideoAvailable() const = 0;
    virtual void ShowBanner(std::shared_ptr<BannerEvents> i_Events) = 0;
    virtual void ShowInterstitial(std::shared_ptr<InterstitialEvents> i_Events) = 0;
    virtual void ShowRewardVideo(std::shared_ptr<RewardVideoEvents> i_Events) = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowMediationDebugger() = 0;
    virtual void OnApplicationPause(bool i_IsPaused) = 0;
    // Raised when an interstitial becomes ready.
    virtual engine::Event<>& OnInterstitialAdReadyEvent() = 0;
    // Raised when the adapters are initialised.
    virtual engine::Event<>& OnInitializedCallback() = 0;
    virtual IBanner* Banner() const = 0;
    virtual IInterstitial* Interstitial() const = 0;
    virtual IRewardVideo* RewardVideo() const = 0;
};

}  // namespace VarnokSDKSlim
