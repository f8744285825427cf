#pragma once
// Advertising: rewarded videos, interstitials and the banner through one mediation adapter,
// with the interstitial pacing and the bookkeeping after each advert. Every switch, counter and
// cool-down is a remote value. Until the adapter reports itself initialised every request is
// ignored and nothing reads as loaded.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/frame/ExecutionOrder.h"
#include "game/frame/Singleton.h"
#include "game/frame/ads/AdsEvents.h"
#include "game/frame/ads/InterstitialHandler.h"

namespace VarnokSDKSlim {

class AdsManager;
class AdsInterstitialPreview;
class IMediationNetwork;

class AdsManagerBase : public Singleton<AdsManager> {
public:
    static constexpr float k_RVAvailbilityCounterCheckerTimer = 2.0f;  // seconds between availability checks

    // Advert kinds as the QA trace names them.
    static constexpr const char* k_KindReward = "reward";
    static constexpr const char* k_KindInterstitial = "interstitial";
    static constexpr const char* k_KindBanner = "banner";

    AdsManagerBase();
    ~AdsManagerBase() override;

    // ---- layout settings
    bool GDPRConsent = true;
    // Forces every advert available; only inside the layout editor.
    bool AdsAlwaysAvailableInEditor = false;
    bool AutoShowBanner = true;
    bool ShowDummyBgPanelEditor = true;
    bool ShowDummyBgPanel = false;
    float BannerDelayStart = 1;          // seconds after initialisation
    int RemoteConfigTimeoutSeconds = 0;  // longest wait for the remote configuration
    bool ShowInterstitialPreview = true;
    engine::Ref<::VarnokSDKSlim::AdsInterstitialPreview> AdsInterstitialPreview;
    // The adapter component (an IMediationNetwork); found among the children when empty.
    engine::Ref<engine::Component> IMediationNetwork;

    // ---- state
    // The adapter reported itself initialised.
    bool IsInit = false;
    ::VarnokSDKSlim::InterstitialHandler InterstitialHandler;

    // Handlers added to every request of their kind, ahead of the requester's.
    static inline BannerEvents BannerEventsGlobal;
    static inline InterstitialEvents InterstitialEventsGlobal;
    static inline RewardVideoEvents RewardVideoEventsGlobal;
    static inline engine::Event<> OnAdsMediationInitialized;
    static inline engine::Event<> OnBannerShown;
    static inline engine::Event<> OnBannerHidden;
    // Raised by the availability poll when IsRewardVideoLoaded changed.
    static inline engine::Event<bool> OnRewardVideoAvailabilityChange;

    // QA: every advert request (kind, placement) and every outcome (kind, placement, result:
    // "reward", "closed", "failed", "shown", "hidden", "not-loaded", "disabled").
    static inline engine::Event<std::string, std::string> AdRequestListeners;
    static inline engine::Event<std::string, std::string, std::string> AdResultListeners;

    // True only inside a layout editor, which this build never runs in; tests may set it.
    static inline bool s_IsDesignMode = false;

    int startupPriority() const override { return eExecutionOrderBase::AdsManager; }

    // The adapter, or none.
    ::VarnokSDKSlim::IMediationNetwork* Mediation() const;

    // ---- availability and switches
    bool IsRewardVideoLoaded() const;
    bool IsInterstitialLoaded() const;
    bool IsAdsMediationRemotelyEnabled() const;
    bool IsBannerRemotelyEnabled() const;
    bool IsInterstitialRemotelyEnabled() const;
    bool IsRewardVideoRemotelyEnabled() const;
    bool IsRemovedAds() const;

    // ---- requests (any callback may be empty)
    // Returns false when the request was dropped: nothing is called then.
    bool ShowRewardVideo(RewardVideoEvents::SuccessCallback i_Success, const std::string& i_PlacementId, RewardVideoEvents::OpenCallback i_Open,
                         RewardVideoEvents::CloseCallback i_Close, RewardVideoEvents::FailCallback i_Fail);
    // Success calls i_CloseWithSuccessCallback, a close without it i_CloseWithFailCallback.
    bool ShowRewardVideo(std::function<void()> i_CloseWithSuccessCallback, std::function<void()> i_CloseWithFailCallback,
                         const std::string& i_PlacementName);
    // Without a loaded interstitial the adapter is asked to load one and the request is dropped.
    void ShowInterstitial(InterstitialEvents::Callback i_Shown, const std::string& i_PlacementId, InterstitialEvents::Callback i_Open,
                          InterstitialEvents::Callback i_Close, InterstitialEvents::FailCallback i_ShownFail);
    void LoadInterstitial();
    void ShowBanner(BannerEvents::Callback i_Shown, const std::string& i_PlacementId, BannerEvents::Callback i_Hidden,
                    BannerEvents::FailCallback i_Failed, BannerEvents::Callback i_Destroyed);
    void HideBanner();
    void DestroyBanner();
    // Hides the banner.
    void RemoveAds();

    // ---- level hooks, called by the level flow
    virtual void LevelLoaded();
    virtual void LevelCompleted();
    virtual void LevelFailed();
    virtual void TryShowInterstitial(bool i_IsLevelCompleted);
    // The launch interstitial; runs at most once per launch.
    virtual void ShowInterstitialOnLaunch();

    // Forwards the app's pause state to the adapter.
    void OnApplicationPause(bool i_IsPaused);

    bool IsRewardVideoShownOnThisLevel() const { return m_IsRewardVideoShownOnThisLevel; }
    bool WasInitMediationCalled() const { return m_WasInitMediationCalled; }

protected:
    // Arms the cool-down, adds the bookkeeping to the global bundles and starts the wait for
    // the remote configuration.
    void OnAwakeEvent() override;
    // Rewarded-video availability poll.
    void update() override;
    double wakeUpIn() const override;
    void onDestroy() override;

private:
    void initMediation();
    void mediationInitializedCallback();
    void remoteConfigUpdatedCallback(bool i_IsUpdated);
    engine::Routine remoteConfigTimeoutRoutine();
    engine::Routine bannerDelayStartRoutine();
    void rewardVideoClosedCallback(bool i_IsSuccess);
    void interstitialShownCallback();
    void addGlobalHandlers();
    void removeGlobalHandlers();
    static void reportResult(const char* i_Kind, const std::string& i_Placement, const char* i_Result);

    std::shared_ptr<BannerEvents> m_BannerEventsDummy = std::make_shared<BannerEvents>();
    std::shared_ptr<InterstitialEvents> m_InterstitialEventsDummy = std::make_shared<InterstitialEvents>();
    std::shared_ptr<RewardVideoEvents> m_RewardVideoCallbacksDummy = std::make_shared<RewardVideoEvents>();
    float m_RVAvailbilityCounterChecker = k_RVAvailbilityCounterCheckerTimer;
    bool m_RVAvailabilityState = false;
    bool m_WasInitMediationCalled = false;
    bool m_IsLevelCompleted = false;
    bool m_IsRewardVideoShownOnThisLevel = false;
    // A final failure waits for the next level load; m_FailedLevel is the level that was lost.
    bool m_IsFailureToCount = false;
    int m_FailedLevel = 0;

    engine::Connection m_RemoteConfigConnection;
    engine::Connection m_InterstitialReadyConnection;
    engine::RoutineHandle m_RemoteConfigTimeoutHandle;
    AdSubscriptions m_GlobalHandlers;
};

class AdsManager : public AdsManagerBase {};

}  // namespace VarnokSDKSlim
