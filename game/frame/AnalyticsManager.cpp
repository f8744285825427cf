/*
 * Builds colon-separated event names from game and advert happenings and sends them to
 * GameAnalytics. Awake sets up GameAnalytics and listens for Firebase, each only if its bit is in
 * the service mask. After that, start adds handlers to the advert manager's static bundles and
 * sets off the launch report, which waits two seconds, counted from the Firebase event when that
 * service is active. Level, advert and rating reports pass through LogEvent, which drops them
 * until GameAnalytics is ready. Rating prompts and timed interstitials are reached through
 * optional hooks.
 */
#include "game/frame/AnalyticsManager.h"

#include "game/frame/AdsManager.h"
#include "game/frame/ads/AdsEvents.h"

#include "engine/sdk/GameAnalytics.h"
#include "game/frame/RemoteSettings.h"
#include "game/frame/StorageManager.h"

namespace VarnokSDKSlim {

namespace {

constexpr float k_AppLaunchDelay = 2;  // seconds of game time
const char* const k_AppLaunchCategory = "LogAppLaunchEvent";

}  // namespace

bool AnalyticsManagerBase::IsServiceActive(eAnalyticsServices i_Service) const {
    // Each service is one bit: a mask of 5 has bits 4 and 1, so 5 & 4 is nonzero and active while
    // 5 & 2 is 0.
    return (static_cast<int>(AnalyticsServices) & static_cast<int>(i_Service)) != 0;
}

int AnalyticsManagerBase::CurrentLevel() const {
    const int stored = StorageManager::Instance()->CurrentLevel();
    // Reports count levels from one: stored 0 in a zero-based game becomes 1.
    return IsCurrentLevelZeroBased ? stored + 1 : stored;
}

int AnalyticsManagerBase::HighScoreLevel() const {
    const int stored = StorageManager::Instance()->HighScoreLevel();
    return IsCurrentLevelZeroBased ? stored + 1 : stored;
}

std::string AnalyticsManagerBase::LevelText() const {
    const int level = CurrentLevel();
    const int magnitude = level < 0 ? -level : level;
    std::string digits = std::to_string(magnitude);
    // Pads to two digits before the sign goes on: 7 gives "07", -7 gives "-07" and 123 stays as it
    // is.
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return level < 0 ? "-" + digits : digits;
}

void AnalyticsManagerBase::OnAwakeEvent() {
    Singleton<AnalyticsManager>::OnAwakeEvent();
    InitAnalyticServices();
}

void AnalyticsManagerBase::InitAnalyticServices() {
    if (IsServiceActive(eAnalyticsServices::GameAnalytics) && !m_IsGameAnalyticsInitialized) {
        // Marked before the call, so running this again does not initialise GameAnalytics twice;
        // isGameAnalyticsReady reads the same flag.
        m_IsGameAnalyticsInitialized = true;
        const AnalyticsSettings defaults;
        const GameSettings* settings = GameSettings::Instance();
        const AnalyticsSettings& dimensions = settings ? settings->Analytics : defaults;
        engine::GameAnalytics::initialize(dimensions.GameAnalyticsCustomDimensions01, dimensions.GameAnalyticsCustomDimensions02,
                                          dimensions.GameAnalyticsCustomDimensions03);
        OnGameAnalyticsInitialized();
    }
    if (IsServiceActive(eAnalyticsServices::Firebase) && !m_IsFirebaseInitialized) {
        // The launch report hangs on this event, so with Firebase active and no event there is no
        // launch report.
        m_ServiceConnections += OnFirebaseInitializedEvent.connect([this] { startRoutine(appLaunchSequence()); });
        m_ServiceConnections += RemoteSettingsManager::OnFirebaseRemotConfigUpdated.connect(
            [this](bool i_IsUpdated) { OnFirebaseRemotConfigUpdated(i_IsUpdated); });
    }
}

void AnalyticsManagerBase::start() {
    if (CashSdkInit) CashSdkInit();
    subscribeAdReports();
    OnAppLaunch();
}

void AnalyticsManagerBase::subscribeAdReports() {
    // Dropping the old handlers first keeps a second call from reporting each advert twice.
    unsubscribeAdReports();
    auto keep = [this](auto& io_List, auto i_Callback) { m_AdReports.Add(io_List, std::move(i_Callback)); };
    keep(AdsManagerBase::BannerEventsGlobal.ShownEvent, [this](const std::string& p) { LogBannerShownSuccess(p); });
    keep(AdsManagerBase::BannerEventsGlobal.FailedEvent, [this](const std::string& p, const IAdNetworkError& e) { LogBannerShownFailed(p, e); });
    keep(AdsManagerBase::InterstitialEventsGlobal.ShownEvent, [this](const std::string& p) { LogInterstitialShownSuccess(p); });
    keep(AdsManagerBase::InterstitialEventsGlobal.ShownFailEvent,
         [this](const std::string& p, const IAdNetworkError& e) { LogInterstitialShownFailed(p, e); });
    // Rewarded videos are reported on success and failure; CloseEvent is not heard here.
    keep(AdsManagerBase::RewardVideoEventsGlobal.SuccessEvent, [this](const std::string& p) { LogRewardVideoShownSuccess(p); });
    keep(AdsManagerBase::RewardVideoEventsGlobal.FailEvent, [this](const std::string& p, const IAdNetworkError& e) { LogRewardVideoShownFailed(p, e); });
}

void AnalyticsManagerBase::unsubscribeAdReports() {
    m_AdReports.Clear();
}

// The handlers capture this and sit in static lists, so they have to come out before the object
// goes.
void AnalyticsManagerBase::onDestroy() { unsubscribeAdReports(); }

// With Firebase active the report waits for OnFirebaseInitializedEvent instead.
void AnalyticsManagerBase::OnAppLaunch() {
    if (!IsServiceActive(eAnalyticsServices::Firebase)) startRoutine(appLaunchSequence());
}

engine::Routine AnalyticsManagerBase::appLaunchSequence() {
    co_await engine::Seconds{k_AppLaunchDelay};
    LogAppLaunchEvent();
}

void AnalyticsManagerBase::OnFirebaseInitialized() { OnFirebaseInitializedEvent.raise(); }

// The flag is ignored: the version is reported after an update with either value.
void AnalyticsManagerBase::OnFirebaseRemotConfigUpdated(bool) {
    if (!isGameAnalyticsReady()) return;
    const std::string dimension = "ConfigVersion_" + RemoteSettingsManager::Instance()->FirebaseRemoteConfig.ConfigVersion.Value();
    // The dimension is set first so the design event that follows is filed under it. A version
    // "12" gives "ConfigVersion_12" for both.
    engine::GameAnalytics::setCustomDimension01(dimension);
    engine::GameAnalytics::addDesignEvent(dimension);
}

void AnalyticsManagerBase::LogAppLaunchEvent() {
    if (!SendGameLaunchEvent) return;
    auto* storage = StorageManager::Instance();
    // LogEvent spots this category and reads both numbers from storage again, so the label and
    // value passed here do not reach the service.
    LogEvent(k_AppLaunchCategory, "GameLaunchCount", std::to_string(storage->GameLaunchCount()), storage->TotalAttempts());
}

void AnalyticsManagerBase::LevelLoaded() {
    if (RateUsLevelCheck) RateUsLevelCheck(CurrentLevel(), ePopupMode::LevelLoad);
}

void AnalyticsManagerBase::LevelStarted() {
    const std::string level = LevelText();
    // Level 7 goes out twice, as the design event "LevelStarted:LevelId:07" and as a Start
    // progression event for "07".
    LogEvent("LevelStarted", "LevelId", level, 0);
    engine::GameAnalytics::addProgressionEvent(engine::eProgressionStatus::Start, level);
}

void AnalyticsManagerBase::LevelCompleted() {
    const std::string level = LevelText();
    LogEvent("LevelCompleted", "LevelId", level, 0);
    engine::GameAnalytics::addProgressionEvent(engine::eProgressionStatus::Complete, level);
    // Asked after both reports, so the completion is on record before a rating prompt can appear.
    if (RateUsLevelCheck) RateUsLevelCheck(CurrentLevel(), ePopupMode::LevelComplete);
}

void AnalyticsManagerBase::LevelFailed() {
    const std::string level = LevelText();
    LogEvent("LevelFailed", "LevelId", level, 0);
    engine::GameAnalytics::addProgressionEvent(engine::eProgressionStatus::Fail, level);
}

void AnalyticsManagerBase::LevelContinued() { LogEvent("LevelContinued", "LevelId", LevelText(), 0); }

void AnalyticsManagerBase::LogLevelProgress() { LogEvent("LogLevelProgress", "LevelId", LevelText(), 0); }

// The number is unused; both overloads send "RateUs:", the answer and ":None".
void AnalyticsManagerBase::LogRateUsEvent(const std::string& i_Answer, int) { LogEvent("RateUs", i_Answer, "None", 0); }

void AnalyticsManagerBase::LogRateUsEvent(const std::string& i_Answer) { LogEvent("RateUs", i_Answer, "None", 0); }

void AnalyticsManagerBase::LogOpenUrlEvent() { LogEvent("OpenUrlAppPage", "None", "None", 0); }

void AnalyticsManagerBase::LogOpenFromNotification(const std::string& i_Name) {
    LogEvent("LogOpenFromNotification", i_Name, "None", 0);
}

void AnalyticsManagerBase::OnApplicationPause(bool i_IsPaused) {
    LogEvent("OnApplicationPause", i_IsPaused ? "True" : "False", "None", 0);
}

bool AnalyticsManagerBase::isGameAnalyticsReady() const {
    return IsServiceActive(eAnalyticsServices::GameAnalytics) && m_IsGameAnalyticsInitialized;
}

void AnalyticsManagerBase::LogEvent(const std::string& i_EventCategory, const std::string& i_EventAction,
                                    const std::string& i_EventLabel, long i_Value) {
    if (!isGameAnalyticsReady()) return;
    // A launch count of 3 with 12 attempts sends "LogAppLaunchEvent:GameLaunchCount:3" with the
    // value 12.
    if (i_EventCategory == k_AppLaunchCategory) {
        auto* storage = StorageManager::Instance();
        engine::GameAnalytics::addDesignEvent(
            std::string(k_AppLaunchCategory) + ":GameLaunchCount:" + std::to_string(storage->GameLaunchCount()),
            storage->TotalAttempts());
        return;
    }
    LogGameAnalyticsEvent(i_EventCategory, i_EventAction, i_EventLabel, static_cast<float>(i_Value));
}

void AnalyticsManagerBase::LogGameAnalyticsEvent(const std::string& i_EventCategory, const std::string& i_EventAction,
                                                 const std::string& i_EventLabel, float i_Value) {
    // Tested here too, so a direct call does not depend on LogEvent.
    if (!isGameAnalyticsReady()) return;
    std::string name = i_EventCategory;
    // A label counts only behind an action: "A", "" and "C" give "A", while "A", "B" and "C" give
    // "A:B:C".
    if (!i_EventAction.empty()) {
        name += ":" + i_EventAction;
        if (!i_EventLabel.empty()) name += ":" + i_EventLabel;
    }
    engine::GameAnalytics::addDesignEvent(name, i_Value);
}

void AnalyticsManagerBase::LogBannerShownSuccess(const std::string&) { LogEvent("ad_show", "banner", "true", 0); }

void AnalyticsManagerBase::LogBannerShownFailed(const std::string&, const IAdNetworkError&) {
    LogEvent("ad_show", "banner", "false", 0);
}

void AnalyticsManagerBase::LogInterstitialShownSuccess(const std::string& i_PlacementId) {
    LogEvent("ad_show", "interstitial", "true", 0);
    // A second event carries the placement, which the one above leaves out.
    engine::GameAnalytics::addDesignEvent("ad_show:interstitial:" + i_PlacementId);
}

void AnalyticsManagerBase::LogInterstitialShownFailed(const std::string&, const IAdNetworkError&) {
    LogEvent("ad_show", "interstitial", "false", 0);
}

void AnalyticsManagerBase::LogRewardVideoShownSuccess(const std::string& i_PlacementId) {
    // Spelled "True" here but "true" for banners and interstitials; the text is part of the event
    // name, so changing it starts a new event.
    LogEvent("ad_show", "rewardVideo", "True", 0);
    engine::GameAnalytics::addDesignEvent("ad_show:rewardVideo:" + i_PlacementId);
}

void AnalyticsManagerBase::LogRewardVideoShownFailed(const std::string&, const IAdNetworkError&) {
    LogEvent("ad_show", "rewardVideo", "False", 0);
}

void AnalyticsManager::PPRewardScreenNoThanks() {
    if (TimeBasedInterstitialRequest) TimeBasedInterstitialRequest();
}

}  // namespace VarnokSDKSlim
