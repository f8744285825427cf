#pragma once
// Analytics: turns game happenings into design and progression events of the game-analytics
// service. Levels are reported by their 1-based number written with at least two digits.
#include <functional>
#include <vector>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/frame/AnalyticsEvents.h"
#include "game/frame/ExecutionOrder.h"
#include "game/frame/GameConfig.h"
#include "game/frame/Singleton.h"
#include "game/frame/ads/AdsEvents.h"

namespace VarnokSDKSlim {

class AnalyticsManager;
struct IAdNetworkError;

enum class eAnalyticsServices : int { GoogleAnalytics = 4, Firebase = 8, GameAnalytics = 16, Facebook = 32, ALL = 60 };

class AnalyticsManagerBase : public Singleton<AnalyticsManager> {
public:
    // The rate-us prompt's level check (level, mode) -> shown; set by the prompt's host.
    static inline std::function<bool(int i_LevelId, ePopupMode i_PopupMode)> RateUsLevelCheck;
    // Start of the cash SDK; set by the cash bridge.
    static inline std::function<void()> CashSdkInit;

    // Raised by OnFirebaseInitialized(): the delayed app-launch report and the remote
    // configuration's start hook wait for it.
    static inline engine::Event<>& OnFirebaseInitializedEvent = AnalyticsNotifications::OnFirebaseInitializedEvent;

    eAnalyticsServices AnalyticsServices = eAnalyticsServices::ALL;
    bool SendGameLaunchEvent = true;
    // The stored level counts from 0, so reports add 1.
    bool IsCurrentLevelZeroBased = true;

    int startupPriority() const override { return eExecutionOrderBase::AnalyticsManager; }

    bool IsServiceActive(eAnalyticsServices i_Service) const;
    // Stored current level, + 1 when IsCurrentLevelZeroBased.
    int CurrentLevel() const;
    // Stored high-score level, + 1 when IsCurrentLevelZeroBased.
    int HighScoreLevel() const;
    // CurrentLevel with at least two digits: 7 gives "07", 123 gives "123".
    std::string LevelText() const;

    virtual void InitAppsFlyer() {}
    virtual void InitAnalyticServices();
    // Sets custom dimension 01 and sends a design event, both "ConfigVersion_" + the version.
    virtual void OnFirebaseRemotConfigUpdated(bool i_IsUpdated);
    virtual void OnGameAnalyticsInitialized() {}
    virtual void OnFacebookAnalyticsInitialized() {}
    // "LogAppLaunchEvent:GameLaunchCount:<launch count>" with the stored total attempts.
    virtual void LogAppLaunchEvent();
    // Level flow reports, read at the moment of the call (completion before the level advances).
    virtual void LevelLoaded();
    virtual void LevelStarted();
    virtual void LevelCompleted();
    virtual void LevelFailed();
    virtual void LevelContinued();
    virtual void LogRateUsEvent(const std::string& i_Answer, int i_Stars);
    virtual void LogRateUsEvent(const std::string& i_Answer);
    virtual void LogOpenUrlEvent();
    // Dropped unless the game-analytics service is active and started.
    virtual void LogEvent(const std::string& i_EventCategory, const std::string& i_EventAction,
                          const std::string& i_EventLabel, long i_Value);
    // Design event category:action:label (parts left out when empty) with the value.
    virtual void LogGameAnalyticsEvent(const std::string& i_EventCategory, const std::string& i_EventAction,
                                       const std::string& i_EventLabel, float i_Value);
    virtual void LogAppMetricaEvent() {}
    // Reports of the advertising manager's global banner, interstitial and rewarded-video
    // bundles; the advertising layer adds them to those bundles.
    virtual void LogBannerShownSuccess(const std::string& i_PlacementId);
    virtual void LogBannerShownFailed(const std::string& i_PlacementId, const IAdNetworkError& i_Error);
    virtual void LogInterstitialShownSuccess(const std::string& i_PlacementId);
    virtual void LogInterstitialShownFailed(const std::string& i_PlacementId, const IAdNetworkError& i_Error);
    virtual void LogRewardVideoShownSuccess(const std::string& i_PlacementId);
    virtual void LogRewardVideoShownFailed(const std::string& i_PlacementId, const IAdNetworkError& i_Error);

    void SetProperty() {}
    void LogScreen() {}
    void LogEventCritical() {}
    // Raises OnFirebaseInitializedEvent; whatever starts Firebase calls it.
    void OnFirebaseInitialized();
    void LogLevelProgress();
    void LogOpenFromNotification(const std::string& i_Name);
    // "OnApplicationPause" with "True" / "False".
    void OnApplicationPause(bool i_IsPaused);

protected:
    // Starts the service.
    void OnAwakeEvent() override;
    // Schedules the app-launch report and subscribes the six advert reports.
    void start() override;
    void onDestroy() override;
    void OnAppLaunch();

    bool m_IsGameAnalyticsInitialized = false;
    bool m_IsFirebaseInitialized = false;

private:
    void subscribeAdReports();
    void unsubscribeAdReports();
    AdSubscriptions m_AdReports;
    bool isGameAnalyticsReady() const;
    engine::Routine appLaunchSequence();

    // Made at creation and kept for the manager's life, whatever its enabled state.
    engine::ConnectionList m_ServiceConnections;
};

class AnalyticsManager : public AnalyticsManagerBase {
public:
    // The interstitial pacing's time-based request; set by the advertising layer.
    static inline std::function<void()> TimeBasedInterstitialRequest;

    // The player declined on the cash reward screen: try a time-based interstitial. No event.
    void PPRewardScreenNoThanks();
};

}  // namespace VarnokSDKSlim
