/*
 * Implements the banner, interstitial, reward video and network interfaces with bodies that do
 * nothing, so code written against those interfaces can run with no advert service behind it. The
 * classes for each service only derive from the shared empty ones, which makes them separate types
 * with identical behaviour. Callers see adverts as unavailable and get no events back.
 */
#pragma once
// Adapter families for two further mediation services. They are empty: initialisation never
// completes, nothing is ever available and every show does nothing.
#include "engine/core/Component.h"
#include "game/frame/ads/MediationNetwork.h"

namespace VarnokSDKSlim {

class EmptyBanner : public engine::Component, public IBanner {
public:
    void Initialize() override {}
    // The bundle is ignored, so none of its shown, hidden, failed or destroyed callbacks is raised
    // from here.
    void ShowBanner(std::shared_ptr<BannerEvents>) override {}
    void HideBanner() override {}
    void DestroyBanner() override {}
    void SimulateFailedBannerLoad() override {}
    void OnApplicationPause(bool) override {}
};

class EmptyInterstitial : public engine::Component, public IInterstitial {
public:
    void Initialize() override {}
    // False tells a caller not to go on to ShowInterstitial, which would raise neither a close nor
    // a failure for it to wait on.
    bool IsInterstitialAvailable() const override { return false; }
    void ShowInterstitial(std::shared_ptr<InterstitialEvents>) override {}
    void LoadInterstitial() override {}
    void SimulateShownSuccessAndClose() override {}
    void SimulateFailedInterstitialLoad() override {}
};

class EmptyRewardVideo : public engine::Component, public IRewardVideo {
public:
    void Initialize() override {}
    // As with interstitials, this answer is the only signal a caller gets; ShowRewardVideo reports
    // no success, close or failure.
    bool IsRewardVideoAvailable() const override { return false; }
    void ShowRewardVideo(std::shared_ptr<RewardVideoEvents>) override {}
    void SimulateShownSuccessAndClose() override {}
    void SimulateFailedRewardVideoLoad() override {}
};

// Init keeps the callback but never calls it.
class EmptyMediation : public engine::Component, public IMediationNetwork {
public:
    bool IsInit() const override { return false; }
    // The argument is dropped, so IsInit stays false even after a call with true.
    void SetIsInit(bool) override {}
    void Init(std::function<void()>) override {}
    void SetRefs() override {}
    bool IsInterstitialAvailable() const override { return false; }
    bool IsRewardVideoAvailable() const override { return false; }
    void ShowBanner(std::shared_ptr<BannerEvents>) override {}
    void ShowInterstitial(std::shared_ptr<InterstitialEvents>) override {}
    void ShowRewardVideo(std::shared_ptr<RewardVideoEvents>) override {}
    void HideBanner() override {}
    void DestroyBanner() override {}
    void LoadInterstitial() override {}
    void ShowMediationDebugger() override {}
    void OnApplicationPause(bool) override {}
    // Real event objects are returned because the interface hands out references. Listeners can
    // connect as usual, but nothing in this class raises the events.
    engine::Event<>& OnInterstitialAdReadyEvent() override { return m_OnInterstitialAdReadyEvent; }
    engine::Event<>& OnInitializedCallback() override { return m_OnInitializedCallback; }
    // The three adapter getters return null, so callers must check the pointer before using it.
    // The availability methods above answer by themselves and need no adapter.
    IBanner* Banner() const override { return nullptr; }
    IInterstitial* Interstitial() const override { return nullptr; }
    IRewardVideo* RewardVideo() const override { return nullptr; }

private:
    engine::Event<> m_OnInterstitialAdReadyEvent;
    engine::Event<> m_OnInitializedCallback;
};

// These four add nothing of their own. Behaviour put into one of them stays out of the other
// family, while a change to an Empty base reaches both.
class IronSourceMediation : public EmptyMediation {};
class IronSourceBanner : public EmptyBanner {};
class IronSourceInterstitial : public EmptyInterstitial {};
class IronSourceRewardVideo : public EmptyRewardVideo {};

// The second family, built on the same bases and equally inert.
class MAXMediation : public EmptyMediation {};
class MAXBanner : public EmptyBanner {};
class MAXInterstitial : public EmptyInterstitial {};
class MAXRewardVideo : public EmptyRewardVideo {};

// Placeholder advert screens for development; does nothing.
class AdsScreensDummy : public engine::Component {};

}  // namespace VarnokSDKSlim
