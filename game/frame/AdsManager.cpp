/*
 * Carries advert requests from the game to one mediation adapter and does the bookkeeping when
 * results come back. Awake hooks the static event bundles and waits for the remote configuration
 * or a timeout; either may start the adapter, whose answer sets IsInit, which the requests need. A
 * request is traced, checked against the remote switches and readiness, then handed over in a
 * shared callback bundle. Rewarded videos watched to the end and shown interstitials set the
 * cool-down counter in StorageManager, and the level hooks use a per-level flag to hold back an
 * interstitial after a rewarded video.
 */
#include "game/frame/AdsManager.h"
#include "engine/core/WakeUp.h"

#include "engine/core/Saturating.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/frame/RemoteSettings.h"
#include "game/frame/StorageManager.h"
#include "game/frame/ads/AdsInterstitialPreview.h"
#include "game/frame/ads/MediationNetwork.h"
#include "game/frame/ads/TamroMediation.h"

namespace VarnokSDKSlim {

namespace {
// Reads through the manager on each call, so a configuration update takes effect at the next
// check; RemoteSettingsManager must exist by then.
const FirebaseRemoteConfig& remote() { return RemoteSettingsManager::Instance()->FirebaseRemoteConfig; }
}  // namespace

AdsManagerBase::AdsManagerBase() : InterstitialHandler(*this) {}

// The global bundles are static and outlive this object, while some handlers in them capture this,
// so they must be gone before it is.
AdsManagerBase::~AdsManagerBase() { removeGlobalHandlers(); }

::VarnokSDKSlim::IMediationNetwork* AdsManagerBase::Mediation() const {
    // An empty reference, or a component that is no mediation adapter, gives null, which is why
    // callers test the result.
    return dynamic_cast<::VarnokSDKSlim::IMediationNetwork*>(IMediationNetwork.get());
}

// ------------------------------------------------------------------------------- start-up

void AdsManagerBase::OnAwakeEvent() {
    // Outside design mode the setting is cleared, so a flag left on in the layout does not make
    // adverts read as available in the game.
    AdsAlwaysAvailableInEditor = AdsAlwaysAvailableInEditor && s_IsDesignMode;
    if (!IMediationNetwork) IMediationNetwork = gameObject().getComponentInChildren<TamroMediation>(true);

    m_RemoteConfigConnection =
        RemoteSettingsManager::OnFirebaseRemotConfigUpdated.connect([this](bool i_IsUpdated) { remoteConfigUpdatedCallback(i_IsUpdated); });
    StorageManager::Instance()->InterstitialCoolDownCounter = remote().InterstitialCoolDown.Value();

    addGlobalHandlers();
    m_RemoteConfigTimeoutHandle = startRoutine(remoteConfigTimeoutRoutine());
}

void AdsManagerBase::addGlobalHandlers() {
    // Clearing first keeps a second call from counting and reporting each advert twice.
    removeGlobalHandlers();
    auto keep = [this](auto& io_List, auto i_Callback) { m_GlobalHandlers.Add(io_List, std::move(i_Callback)); };
    keep(BannerEventsGlobal.ShownEvent, [](const std::string&) { OnBannerShown.raise(); });
    keep(BannerEventsGlobal.HiddenEvent, [](const std::string&) { OnBannerHidden.raise(); });
    keep(InterstitialEventsGlobal.ShownEvent, [this](const std::string&) { interstitialShownCallback(); });
    keep(RewardVideoEventsGlobal.CloseEvent, [this](const std::string&, bool i_IsSuccess) { rewardVideoClosedCallback(i_IsSuccess); });

    // CloseEvent has two handlers: the one above does the counting, this one names the outcome for
    // the trace, with a true flag becoming "reward" and false "closed".
    keep(RewardVideoEventsGlobal.CloseEvent,
         [](const std::string& i_Placement, bool i_IsSuccess) { reportResult(k_KindReward, i_Placement, i_IsSuccess ? "reward" : "closed"); });
    keep(RewardVideoEventsGlobal.FailEvent,
         [](const std::string& i_Placement, const IAdNetworkError&) { reportResult(k_KindReward, i_Placement, "failed"); });
    keep(InterstitialEventsGlobal.ShownEvent, [](const std::string& i_Placement) { reportResult(k_KindInterstitial, i_Placement, "shown"); });
    keep(InterstitialEventsGlobal.CloseEvent, [](const std::string& i_Placement) { reportResult(k_KindInterstitial, i_Placement, "closed"); });
    keep(InterstitialEventsGlobal.ShownFailEvent,
         [](const std::string& i_Placement, const IAdNetworkError&) { reportResult(k_KindInterstitial, i_Placement, "failed"); });
    keep(BannerEventsGlobal.ShownEvent, [](const std::string& i_Placement) { reportResult(k_KindBanner, i_Placement, "shown"); });
    keep(BannerEventsGlobal.HiddenEvent, [](const std::string& i_Placement) { reportResult(k_KindBanner, i_Placement, "hidden"); });
    keep(BannerEventsGlobal.FailedEvent,
         [](const std::string& i_Placement, const IAdNetworkError&) { reportResult(k_KindBanner, i_Placement, "failed"); });
}

void AdsManagerBase::removeGlobalHandlers() {
    m_GlobalHandlers.Clear();
}

void AdsManagerBase::onDestroy() {
    removeGlobalHandlers();
    m_RemoteConfigConnection.disconnect();
    m_InterstitialReadyConnection.disconnect();
}

void AdsManagerBase::reportResult(const char* i_Kind, const std::string& i_Placement, const char* i_Result) {
    AdResultListeners.raise(i_Kind, i_Placement, i_Result);
}

engine::Routine AdsManagerBase::remoteConfigTimeoutRoutine() {
    co_await engine::Seconds{static_cast<float>(RemoteConfigTimeoutSeconds)};
    m_RemoteConfigTimeoutHandle = {};
    initMediation();
}

void AdsManagerBase::remoteConfigUpdatedCallback(bool) {
    // The argument is ignored: an update with either value ends the wait and tries to start the
    // adapter.
    stopRoutine(m_RemoteConfigTimeoutHandle);
    initMediation();
}

void AdsManagerBase::initMediation() {
    auto* mediation = Mediation();
    // Timeout and update can both arrive, and the flag lets only one start the adapter. It is set
    // after the checks, so a try made while adverts are switched off leaves it clear and a later
    // update can start them.
    if (!mediation || !IsAdsMediationRemotelyEnabled() || m_WasInitMediationCalled) return;
    m_WasInitMediationCalled = true;
    // Connected ahead of Init so that an interstitial reported ready during initialisation is not
    // missed.
    if (remote().InterstitalSessionStartEnabled.Value())
        m_InterstitialReadyConnection = mediation->OnInterstitialAdReadyEvent().connect([this] { ShowInterstitialOnLaunch(); });
    // The adapter may answer after this manager is gone, so the callback holds a reference it can
    // test instead of a bare this.
    engine::Ref<AdsManagerBase> self(this);
    mediation->Init([self] {
        if (auto* manager = self.get()) manager->mediationInitializedCallback();
    });
}

void AdsManagerBase::mediationInitializedCallback() {
    // Set before the event is raised, so a listener can already ask for an advert.
    IsInit = true;
    engine::Log::info("Ads: mediation initialised");
    OnAdsMediationInitialized.raise();
    startRoutine(bannerDelayStartRoutine());
}

engine::Routine AdsManagerBase::bannerDelayStartRoutine() {
    co_await engine::Seconds{BannerDelayStart};
    if (IsBannerRemotelyEnabled() && AutoShowBanner) ShowBanner(nullptr, k_PlacementNone, nullptr, nullptr, nullptr);
    if (IsInterstitialRemotelyEnabled()) LoadInterstitial();
}

void AdsManagerBase::ShowInterstitialOnLaunch() {
    // The switch is read again because it may have changed since the connection was made. The
    // disconnect below runs in either case, so later ready events do not bring up another launch
    // advert.
    if (remote().InterstitalSessionStartEnabled.Value()) ShowInterstitial(nullptr, k_PlacementNone, nullptr, nullptr, nullptr);
    m_InterstitialReadyConnection.disconnect();
}

// --------------------------------------------------------------------------------- switches

bool AdsManagerBase::IsAdsMediationRemotelyEnabled() const { return AdsAlwaysAvailableInEditor || remote().IsAdsEnabled.Value(); }
// Tests the banner switch alone; ShowBanner tests the mediation switch beside it, so a banner
// needs both. The interstitial and rewarded switches work the same way.
bool AdsManagerBase::IsBannerRemotelyEnabled() const { return AdsAlwaysAvailableInEditor || remote().IsBannerEnabled.Value(); }
bool AdsManagerBase::IsInterstitialRemotelyEnabled() const { return AdsAlwaysAvailableInEditor || remote().IsInterstitialEnabled.Value(); }
bool AdsManagerBase::IsRewardVideoRemotelyEnabled() const { return AdsAlwaysAvailableInEditor || remote().IsRewardVideosEnabled.Value(); }
bool AdsManagerBase::IsRemovedAds() const { return StorageManager::Instance()->RemovedAds(); }

// The editor flag answers true even before initialisation, so ShowRewardVideo tests IsInit and the
// adapter for itself.
bool AdsManagerBase::IsRewardVideoLoaded() const {
    if (AdsAlwaysAvailableInEditor) return true;
    auto* mediation = Mediation();
    return IsAdsMediationRemotelyEnabled() && IsInit && mediation && mediation->IsRewardVideoAvailable();
}

bool AdsManagerBase::IsInterstitialLoaded() const {
    if (AdsAlwaysAvailableInEditor) return true;
    auto* mediation = Mediation();
    return IsAdsMediationRemotelyEnabled() && IsInit && mediation && mediation->IsInterstitialAvailable();
}

// --------------------------------------------------------------------------------- requests

bool AdsManagerBase::ShowRewardVideo(RewardVideoEvents::SuccessCallback i_Success, const std::string& i_PlacementId,
                                     RewardVideoEvents::OpenCallback i_Open, RewardVideoEvents::CloseCallback i_Close,
                                     RewardVideoEvents::FailCallback i_Fail) {
    AdRequestListeners.raise(k_KindReward, i_PlacementId);
    auto* mediation = Mediation();
    if (!IsAdsMediationRemotelyEnabled() || !IsRewardVideoRemotelyEnabled()) {
        reportResult(k_KindReward, i_PlacementId, "disabled");
        return false;
    }
    if (!IsInit || !mediation || !IsRewardVideoLoaded()) {
        reportResult(k_KindReward, i_PlacementId, "not-loaded");
        return false;
    }
    m_RewardVideoCallbacksDummy->Reset(RewardVideoEventsGlobal, i_PlacementId, std::move(i_Success), std::move(i_Open), std::move(i_Close),
                                       std::move(i_Fail));
    mediation->ShowRewardVideo(m_RewardVideoCallbacksDummy);
    return true;
}

bool AdsManagerBase::ShowRewardVideo(std::function<void()> i_CloseWithSuccessCallback, std::function<void()> i_CloseWithFailCallback,
                                     const std::string& i_PlacementName) {
    // Folds the close flag into two callbacks. A video that fails instead of closing calls
    // neither, as no fail callback is passed on.
    auto close = [success = std::move(i_CloseWithSuccessCallback), fail = std::move(i_CloseWithFailCallback)](const std::string&,
                                                                                                              bool i_IsSuccess) {
        if (i_IsSuccess && success) success();
        if (!i_IsSuccess && fail) fail();
    };
    return ShowRewardVideo(nullptr, i_PlacementName, nullptr, close, nullptr);
}

void AdsManagerBase::ShowInterstitial(InterstitialEvents::Callback i_Shown, const std::string& i_PlacementId, InterstitialEvents::Callback i_Open,
                                      InterstitialEvents::Callback i_Close, InterstitialEvents::FailCallback i_ShownFail) {
    AdRequestListeners.raise(k_KindInterstitial, i_PlacementId);
    auto* mediation = Mediation();
    // Removed adverts stop interstitials and banners; ShowRewardVideo has no such test, so
    // rewarded videos stay on offer.
    if (!IsAdsMediationRemotelyEnabled() || !IsInterstitialRemotelyEnabled() || IsRemovedAds()) {
        reportResult(k_KindInterstitial, i_PlacementId, "disabled");
        return;
    }
    if (!IsInit || !mediation) {
        reportResult(k_KindInterstitial, i_PlacementId, "not-loaded");
        return;
    }
    // Unlike the rewarded path, the bundle is refilled before the loaded check, so it holds this
    // placement and these callbacks even when the request ends in a load.
    m_InterstitialEventsDummy->Reset(InterstitialEventsGlobal, i_PlacementId, std::move(i_Shown), std::move(i_Open), std::move(i_Close),
                                     std::move(i_ShownFail));
    if (!IsInterstitialLoaded()) {
        mediation->LoadInterstitial();
        reportResult(k_KindInterstitial, m_InterstitialEventsDummy->PlacementId, "not-loaded");
        return;
    }
    auto* preview = AdsInterstitialPreview.get();
    if (ShowInterstitialPreview && preview) {
        // The preview calls back later, so manager and adapter are looked up afresh then, and the
        // bundle passed on is the one as it stands at that moment.
        engine::Ref<AdsManagerBase> self(this);
        preview->Show(
            [self] {
                auto* manager = self.get();
                if (auto* adapter = manager ? manager->Mediation() : nullptr) adapter->ShowInterstitial(manager->m_InterstitialEventsDummy);
            },
            nullptr);
    } else {
        mediation->ShowInterstitial(m_InterstitialEventsDummy);
    }
}

void AdsManagerBase::LoadInterstitial() {
    if (auto* mediation = Mediation(); mediation && IsInit) mediation->LoadInterstitial();
}

void AdsManagerBase::ShowBanner(BannerEvents::Callback i_Shown, const std::string& i_PlacementId, BannerEvents::Callback i_Hidden,
                                BannerEvents::FailCallback i_Failed, BannerEvents::Callback i_Destroyed) {
    AdRequestListeners.raise(k_KindBanner, i_PlacementId);
    auto* mediation = Mediation();
    if (!IsAdsMediationRemotelyEnabled() || !IsBannerRemotelyEnabled() || IsRemovedAds()) {
        reportResult(k_KindBanner, i_PlacementId, "disabled");
        return;
    }
    if (!IsInit || !mediation) {
        reportResult(k_KindBanner, i_PlacementId, "not-loaded");
        return;
    }
    m_BannerEventsDummy->Reset(BannerEventsGlobal, i_PlacementId, std::move(i_Shown), std::move(i_Hidden), std::move(i_Failed),
                               std::move(i_Destroyed));
    mediation->ShowBanner(m_BannerEventsDummy);
}

void AdsManagerBase::HideBanner() {
    if (auto* mediation = Mediation(); mediation && IsInit) mediation->HideBanner();
}

void AdsManagerBase::DestroyBanner() {
    if (auto* mediation = Mediation(); mediation && IsInit) mediation->DestroyBanner();
}

// Writes nothing to storage; later banners and interstitials are refused because IsRemovedAds
// reads StorageManager.
void AdsManagerBase::RemoveAds() { HideBanner(); }

void AdsManagerBase::OnApplicationPause(bool i_IsPaused) {
    if (s_IsDesignMode) return;
    if (auto* mediation = Mediation()) mediation->OnApplicationPause(i_IsPaused);
}

// ----------------------------------------------------------------------------- bookkeeping

void AdsManagerBase::rewardVideoClosedCallback(bool i_IsSuccess) {
    // A video closed early earns nothing: no count, no new cool-down, and the level flag stays as
    // it was.
    if (!i_IsSuccess) return;
    auto* storage = StorageManager::Instance();
    storage->SetTotalVideosWatched(engine::saturatingAdd(storage->TotalVideosWatched(), 1));
    storage->InterstitialCoolDownCounter = remote().RewardVideoCoolDown.Value();
    m_IsRewardVideoShownOnThisLevel = true;
}

void AdsManagerBase::interstitialShownCallback() {
    auto* storage = StorageManager::Instance();
    storage->SetTotalInterstitialsWatched(engine::saturatingAdd(storage->TotalInterstitialsWatched(), 1));
    storage->InterstitialCoolDownCounter = remote().InterstitialCoolDown.Value();
}

// ------------------------------------------------------------------------------ level hooks

// Levels are won on the board in play and no level load follows a win, so a won level counts for
// the pacing where it completes; a final failure counts at the level load of the new game, with
// the minimum-level rule looking at the level that was lost.
void AdsManagerBase::LevelCompleted() {
    m_IsLevelCompleted = true;
    // A win cancels a failure still waiting for a level load, so one level is not counted both
    // ways.
    m_IsFailureToCount = false;
    // The flag is read before it is cleared, so one rewarded video holds back the interstitial of
    // its own level and not the next.
    if (!m_IsRewardVideoShownOnThisLevel) TryShowInterstitial(true);
    m_IsRewardVideoShownOnThisLevel = false;
}

// Shows nothing itself; it leaves the level number for LevelLoaded, which passes it on when the
// new game loads.
void AdsManagerBase::LevelFailed() {
    m_IsLevelCompleted = false;
    m_IsFailureToCount = true;
    m_FailedLevel = InterstitialHandler::CurrentLevel();
}

void AdsManagerBase::LevelLoaded() {
    auto* storage = StorageManager::Instance();
    if (m_IsFailureToCount && !storage->IsFirstAttempt() && !m_IsRewardVideoShownOnThisLevel) {
        using Type = InterstitialHandler::InterstitialType;
        InterstitialHandler.TryShowInterstitial(remote().IsInterstitialTimeBased() ? Type::TimeBased : Type::LevelFailed, m_FailedLevel);
    }
    // Cleared whether or not an interstitial was tried, so a failure counts at one load at most.
    m_IsFailureToCount = false;
    m_IsRewardVideoShownOnThisLevel = false;
}

void AdsManagerBase::TryShowInterstitial(bool i_IsLevelCompleted) {
    using Type = InterstitialHandler::InterstitialType;
    // Time-based pacing wins over the level outcome: when on, a completed level gives TimeBased,
    // when off LevelCompleted.
    const Type type = remote().IsInterstitialTimeBased() ? Type::TimeBased : i_IsLevelCompleted ? Type::LevelCompleted : Type::LevelFailed;
    InterstitialHandler.TryShowInterstitial(type);
}

// ---------------------------------------------------------------------------------- polling

double AdsManagerBase::wakeUpIn() const {
    // The check is due once the counter is down to zero.
    return IsInit ? std::max(0.0, double(m_RVAvailbilityCounterChecker)) + engine::k_WakeSlack : k_NeverWakes;
}

void AdsManagerBase::update() {
    if (!IsInit) return;
    m_RVAvailbilityCounterChecker -= engine::Time::deltaTime();
    if (m_RVAvailbilityCounterChecker > 0) return;
    // Any overshoot is dropped: 0.1 left and a frame of 0.5 gives -0.4, and the next wait is again
    // a full 2 seconds.
    m_RVAvailbilityCounterChecker = k_RVAvailbilityCounterCheckerTimer;
    const bool loaded = IsRewardVideoLoaded();
    // The state starts as false, so the first check raises the event only if a video is loaded;
    // after that only a change does.
    if (loaded == m_RVAvailabilityState) return;
    m_RVAvailabilityState = loaded;
    OnRewardVideoAvailabilityChange.raise(loaded);
}

}  // namespace VarnokSDKSlim
