#pragma once
// The mediation adapter family that drives the publisher's advertising kit: one component per
// advert kind under the mediation component. The kit loads adverts by itself; initialisation
// only registers the listeners and completes at once.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/sdk/BasaltSDK.h"
#include "game/frame/ads/MediationNetwork.h"

namespace engine {
class AudioChannel;
}

namespace VarnokSDKSlim {

class TamroBanner : public engine::Component, public IBanner {
public:
    std::string AndroidPlacementId = "banner_android";
    std::string IOSPlacementId = "banner_ios";
    const std::string& PlatformPlacementIds() const { return AndroidPlacementId; }

    void Initialize() override {}
    // The first call asks the kit for a bottom banner; every call raises the bundle's shown.
    void ShowBanner(std::shared_ptr<BannerEvents> i_Events) override;
    // Hides the kit's banner, then raises destroyed and hidden.
    void HideBanner() override;
    void DestroyBanner() override {}
    void SimulateFailedBannerLoad() override {}
    void OnApplicationPause(bool) override {}

private:
    std::shared_ptr<BannerEvents> m_BannerEventsDummy;
    bool m_IsBannerRequested = false;
};

class TamroInterstitial : public engine::Component, public IInterstitial, public engine::sdk::BasaltSDKInterstitialAdListener {
public:
    // Loading-screen hooks the kit offers; nothing uses them.
    bool ShowLoadingScreen = false;
    static void ShowLoadingScreenStartCallback() {}
    static void ShowLoadingScreenFinishCallback() {}

    // Registers with the kit as its interstitial listener.
    void Initialize() override;
    bool IsInterstitialAvailable() const override;
    // Placement "None" reuses the last real placement ("Interstitial_Generic" at first).
    void ShowInterstitial(std::shared_ptr<InterstitialEvents> i_Events) override;
    void LoadInterstitial() override {}
    void SimulateShownSuccessAndClose() override;
    void SimulateFailedInterstitialLoad() override;

    void onInterstitialAdShow(const std::string& i_AdEntry, const engine::sdk::AdCallbackInfo& i_Info) override;
    void onInterstitialAdClose(const std::string& i_AdEntry, const engine::sdk::AdCallbackInfo& i_Info) override;
    void onInterstitialAdClick(const std::string&, const engine::sdk::AdCallbackInfo&) override {}

    const std::string& GameEntry() const { return m_GameEntry; }

protected:
    void onDestroy() override;

private:
    InterstitialEvents& events();

    std::shared_ptr<InterstitialEvents> m_InterstitialEventsDummy;
    std::string m_GameEntry = "Interstitial_Generic";
};

class TamroRewardVideo : public engine::Component, public IRewardVideo, public engine::sdk::BasaltSDKRewardedVideoListener {
public:
    // Registers with the kit as its rewarded-video listener.
    void Initialize() override;
    bool IsRewardVideoAvailable() const override;
    // Placement "None" reuses the last real placement ("RV_Generic" at first).
    void ShowRewardVideo(std::shared_ptr<RewardVideoEvents> i_Events) override;
    void SimulateShownSuccessAndClose() override;
    void SimulateFailedRewardVideoLoad() override;

    // Mutes the sounds playing, then raises opened.
    void onRewardedVideoAdPlayStart(const std::string& i_AdEntry, const engine::sdk::AdCallbackInfo& i_Info) override;
    // Raises failed (no close follows), then unmutes.
    void onRewardedVideoAdPlayFail(const std::string& i_AdEntry, const std::string& i_Code, const std::string& i_Message) override;
    // Unmutes, then raises success (when rewarded) and closed.
    void onRewardedVideoAdPlayClosed(const std::string& i_AdEntry, bool i_IsReward, const engine::sdk::AdCallbackInfo& i_Info) override;
    void onRewardedVideoAdPlayClicked(const std::string&, const engine::sdk::AdCallbackInfo&) override {}

    const std::string& GameEntry() const { return m_GameEntry; }
    bool IsRVSuccess() const { return m_IsRVSuccess; }

protected:
    void onDestroy() override;

private:
    RewardVideoEvents& events();
    void muteAudio();
    void unmuteAudio();

    std::shared_ptr<RewardVideoEvents> m_RewardVideoEventsDummy;
    bool m_IsRVSuccess = false;
    std::string m_GameEntry = "RV_Generic";
    std::vector<std::weak_ptr<engine::AudioChannel>> m_MutedSources;
};

class TamroMediation : public engine::Component, public IMediationNetwork {
public:
    engine::Ref<TamroBanner> CorvelBanner;
    engine::Ref<TamroInterstitial> CorvelInterstitial;
    engine::Ref<TamroRewardVideo> CorvelRewardVideo;

    bool IsInit() const override { return m_IsInit; }
    void SetIsInit(bool i_Value) override { m_IsInit = i_Value; }
    // Synchronous: initialises the three adapters and raises OnInitializedCallback at once.
    void Init(std::function<void()> i_InitializedCallback) override;
    void SetRefs() override;
    bool IsInterstitialAvailable() const override;
    bool IsRewardVideoAvailable() const override;
    void ShowBanner(std::shared_ptr<BannerEvents> i_Events) override;
    void ShowInterstitial(std::shared_ptr<InterstitialEvents> i_Events) override;
    void ShowRewardVideo(std::shared_ptr<RewardVideoEvents> i_Events) override;
    void HideBanner() override;
    void DestroyBanner() override;
    void LoadInterstitial() override;
    void ShowMediationDebugger() override {}
    void OnApplicationPause(bool) override {}
    // Never raised by this adapter.
    engine::Event<>& OnInterstitialAdReadyEvent() override { return m_OnInterstitialAdReadyEvent; }
    engine::Event<>& OnInitializedCallback() override { return m_OnInitializedCallback; }
    IBanner* Banner() const override { return CorvelBanner.get(); }
    IInterstitial* Interstitial() const override { return CorvelInterstitial.get(); }
    IRewardVideo* RewardVideo() const override { return CorvelRewardVideo.get(); }

protected:
    void awake() override { SetRefs(); }

private:
    bool m_IsInit = false;
    engine::Event<> m_OnInterstitialAdReadyEvent;
    engine::Event<> m_OnInitializedCallback;
};

// Builds the mediation object with its three adapters under the advertising manager's object.
TamroMediation* BuildTamroMediation(engine::GameObject* i_AdsManagerObject);

}  // namespace VarnokSDKSlim
