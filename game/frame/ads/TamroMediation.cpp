/*
 * Passes show requests from the mediation component to the banner, interstitial and rewarded-video
 * adapters, which call the advertising kit and keep the caller's event bundle. The kit later calls
 * back into the interstitial and video adapters, which raise the matching events on the bundle
 * kept from the latest show. Init has to run before such callbacks can arrive, because it
 * registers the adapters as listeners. The video adapter also silences the game's sounds while a
 * video plays.
 */
#include "game/frame/ads/TamroMediation.h"

#include "game/frame/Grant.h"

#include "engine/core/Scene.h"
#include "engine/services/Audio.h"
#include "game/frame/AdsManager.h"
#include "game/frame/SoundManager.h"

namespace VarnokSDKSlim {

namespace {

using engine::sdk::BasaltSDKAd;

const IAdNetworkError k_SimulatedError{100, "Simulated Editor Error, this is just a test"};

// Remembers a real placement and returns the remembered one. After a show for "Shop", a show for
// "None" returns "Shop" again. The result refers to io_GameEntry itself, so it changes with the
// next real placement.
const std::string& entryFor(const std::string& i_PlacementId, std::string& io_GameEntry) {
    if (i_PlacementId != k_PlacementNone) io_GameEntry = i_PlacementId;
    return io_GameEntry;
}

// A development bundle carrying the manager's global handlers.
template <class TEvents>
std::shared_ptr<TEvents> globalBundle(const TEvents& i_Global) {
    auto bundle = std::make_shared<TEvents>();
    bundle->Reset(i_Global, k_PlacementNone, nullptr, nullptr, nullptr, nullptr);
    return bundle;
}

}  // namespace

// ------------------------------------------------------------------------------- TamroBanner

void TamroBanner::ShowBanner(std::shared_ptr<BannerEvents> i_Events) {
    // The newest bundle replaces the kept one even when the kit is not asked again, so shown and
    // the later hide events go to the latest caller.
    m_BannerEventsDummy = std::move(i_Events);
    if (!m_IsBannerRequested) {
        m_IsBannerRequested = true;
        BasaltSDKAd::instance().ShowBanner(engine::sdk::BannerPos::BOTTOM);
    }
    if (m_BannerEventsDummy) m_BannerEventsDummy->OnShown();
}

void TamroBanner::HideBanner() {
    BasaltSDKAd::instance().HideBanner();
    if (!m_BannerEventsDummy) return;
    // Held: a callback may hand the adapter a new bundle.
    const auto events = m_BannerEventsDummy;
    events->OnDestroyed();
    events->OnHidden();
}

// ------------------------------------------------------------------------- TamroInterstitial

void TamroInterstitial::Initialize() { BasaltSDKAd::instance().SetBasaltSDKInterstitialAdListener(this); }

// Clears the kit's listener only while it is still this component. The kit is not left pointing at
// a destroyed object, and a listener registered later by another adapter stays in place.
void TamroInterstitial::onDestroy() {
    auto& sdk = BasaltSDKAd::instance();
    if (sdk.interstitialListener() == this) sdk.SetBasaltSDKInterstitialAdListener(nullptr);
}

// Design mode reports an advert as ready without asking the kit.
bool TamroInterstitial::IsInterstitialAvailable() const { return AdsManagerBase::s_IsDesignMode || BasaltSDKAd::instance().HasInterstitial(); }

void TamroInterstitial::ShowInterstitial(std::shared_ptr<InterstitialEvents> i_Events) {
    // Leaves without raising an event and keeps the earlier bundle, so a caller that needs an
    // answer has to check availability first.
    if (!IsInterstitialAvailable()) return;
    m_InterstitialEventsDummy = std::move(i_Events);
    // Read through the member because i_Events has been moved from. A null bundle counts as
    // placement "None".
    const std::string placement = m_InterstitialEventsDummy ? m_InterstitialEventsDummy->PlacementId : k_PlacementNone;
    BasaltSDKAd::instance().ShowInterstitial(entryFor(placement, m_GameEntry));
}

// Gives the simulate calls a bundle even before the first show. The global bundle made here is
// kept, so it also receives kit callbacks until a show replaces it.
InterstitialEvents& TamroInterstitial::events() {
    if (!m_InterstitialEventsDummy) m_InterstitialEventsDummy = globalBundle(AdsManagerBase::InterstitialEventsGlobal);
    return *m_InterstitialEventsDummy;
}

void TamroInterstitial::onInterstitialAdShow(const std::string&, const engine::sdk::AdCallbackInfo&) {
    if (!m_InterstitialEventsDummy) return;
    // The local copy keeps the bundle alive for the second event if the opened handler starts
    // another show and replaces the member.
    const auto events = m_InterstitialEventsDummy;
    events->OnOpened();
    events->OnShownSuccess();
}

void TamroInterstitial::onInterstitialAdClose(const std::string&, const engine::sdk::AdCallbackInfo&) {
    if (const auto events = m_InterstitialEventsDummy) events->OnClosed();
}

void TamroInterstitial::SimulateShownSuccessAndClose() { events().OnClosed(); }

void TamroInterstitial::SimulateFailedInterstitialLoad() { events().OnShownFailed(k_SimulatedError); }

// -------------------------------------------------------------------------- TamroRewardVideo

void TamroRewardVideo::Initialize() { BasaltSDKAd::instance().SetBasaltSDKRewardedVideoListener(this); }

void TamroRewardVideo::onDestroy() {
    auto& sdk = BasaltSDKAd::instance();
    if (sdk.rewardedVideoListener() == this) sdk.SetBasaltSDKRewardedVideoListener(nullptr);
}

bool TamroRewardVideo::IsRewardVideoAvailable() const { return AdsManagerBase::s_IsDesignMode || BasaltSDKAd::instance().HasReward(); }

void TamroRewardVideo::ShowRewardVideo(std::shared_ptr<RewardVideoEvents> i_Events) {
    if (!IsRewardVideoAvailable()) return;
    m_RewardVideoEventsDummy = std::move(i_Events);
    const std::string placement = m_RewardVideoEventsDummy ? m_RewardVideoEventsDummy->PlacementId : k_PlacementNone;
    BasaltSDKAd::instance().ShowReward(entryFor(placement, m_GameEntry));
}

RewardVideoEvents& TamroRewardVideo::events() {
    if (!m_RewardVideoEventsDummy) m_RewardVideoEventsDummy = globalBundle(AdsManagerBase::RewardVideoEventsGlobal);
    return *m_RewardVideoEventsDummy;
}

// Records just the sources this call mutes. One that was already muted or not playing stays off
// the list, so unmuteAudio does not turn on a sound that was silenced for another reason.
void TamroRewardVideo::muteAudio() {
    m_MutedSources.clear();
    if (SoundManager::IsInstanceNull()) return;
    auto* sound = SoundManager::Instance();
    for (const auto& source : {sound->MusicSource, sound->SFXGameAudioSource, sound->SFXUIAudioSource})
        if (source && source->isPlaying() && !source->isMuted()) {
            source->setMute(true);
            m_MutedSources.push_back(source);
        }
}

void TamroRewardVideo::unmuteAudio() {
    // The list holds weak references, so a source destroyed during the video is skipped. With an
    // empty list nothing happens, which covers a failure that comes before any muting.
    for (auto& weak : m_MutedSources)
        if (auto source = weak.lock()) source->setMute(false);
    m_MutedSources.clear();
}

void TamroRewardVideo::onRewardedVideoAdPlayStart(const std::string&, const engine::sdk::AdCallbackInfo&) {
    // Runs before the event and without needing a bundle. Sounds that the opened handler starts
    // are therefore not muted by this call.
    muteAudio();
    if (const auto events = m_RewardVideoEventsDummy) events->OnOpened();
}

void TamroRewardVideo::onRewardedVideoAdPlayFail(const std::string&, const std::string& i_Code, const std::string& i_Message) {
    if (const auto events = m_RewardVideoEventsDummy) events->OnFailed(IAdNetworkError(i_Code, i_Message));
    // Outside the bundle test, so the sound comes back even when nobody listens for the failure.
    unmuteAudio();
}

void TamroRewardVideo::onRewardedVideoAdPlayClosed(const std::string&, bool i_IsReward, const engine::sdk::AdCallbackInfo&) {
    unmuteAudio();
    // Stored before the events, so a handler that reads IsRVSuccess gets the result of this video
    // and not of the previous one.
    m_IsRVSuccess = i_IsReward;
    const auto events = m_RewardVideoEventsDummy;
    if (!events) return;
    // The watched video is counted in the same store commit as the reward its callback pays.
    StoreTransaction transaction;
    // Success comes before closed. A video closed without a reward raises closed alone, with
    // false.
    if (i_IsReward) events->OnSuccess();
    events->OnClosed(i_IsReward);
}

void TamroRewardVideo::SimulateShownSuccessAndClose() {
    auto& bundle = events();
    // Groups both events in one transaction, as the real close does. Muting and m_IsRVSuccess are
    // left untouched.
    StoreTransaction transaction;
    bundle.OnSuccess();
    bundle.OnClosed(true);
}

void TamroRewardVideo::SimulateFailedRewardVideoLoad() { events().OnFailed(k_SimulatedError); }

// ---------------------------------------------------------------------------- TamroMediation

void TamroMediation::SetRefs() {
    // Fills just the empty references, so adapters that were assigned directly are kept when awake
    // or Init calls this.
    if (!CorvelBanner) CorvelBanner = gameObject().getComponentInChildren<TamroBanner>(true);
    if (!CorvelInterstitial) CorvelInterstitial = gameObject().getComponentInChildren<TamroInterstitial>(true);
    if (!CorvelRewardVideo) CorvelRewardVideo = gameObject().getComponentInChildren<TamroRewardVideo>(true);
}

void TamroMediation::Init(std::function<void()> i_InitializedCallback) {
    // Connected before the raise below, which happens within this same call; connected later, the
    // callback would miss it.
    if (i_InitializedCallback) m_OnInitializedCallback.connectForever(std::move(i_InitializedCallback));
    SetRefs();
    // A missing adapter is skipped and initialisation still completes; its availability query then
    // answers false and its show calls do nothing.
    if (auto* banner = CorvelBanner.get()) banner->Initialize();
    if (auto* interstitial = CorvelInterstitial.get()) interstitial->Initialize();
    if (auto* video = CorvelRewardVideo.get()) video->Initialize();
    // Set before the raise so that handlers already see IsInit as true.
    m_IsInit = true;
    m_OnInitializedCallback.raise();
}

bool TamroMediation::IsInterstitialAvailable() const {
    auto* interstitial = CorvelInterstitial.get();
    return interstitial && interstitial->IsInterstitialAvailable();
}

bool TamroMediation::IsRewardVideoAvailable() const {
    auto* video = CorvelRewardVideo.get();
    return video && video->IsRewardVideoAvailable();
}

void TamroMediation::ShowBanner(std::shared_ptr<BannerEvents> i_Events) {
    if (auto* banner = CorvelBanner.get()) banner->ShowBanner(std::move(i_Events));
}

void TamroMediation::ShowInterstitial(std::shared_ptr<InterstitialEvents> i_Events) {
    // Without an adapter the bundle is dropped and none of its events is raised.
    if (auto* interstitial = CorvelInterstitial.get()) interstitial->ShowInterstitial(std::move(i_Events));
}

void TamroMediation::ShowRewardVideo(std::shared_ptr<RewardVideoEvents> i_Events) {
    if (auto* video = CorvelRewardVideo.get()) video->ShowRewardVideo(std::move(i_Events));
}

void TamroMediation::HideBanner() {
    if (auto* banner = CorvelBanner.get()) banner->HideBanner();
}

void TamroMediation::DestroyBanner() {
    if (auto* banner = CorvelBanner.get()) banner->DestroyBanner();
}

void TamroMediation::LoadInterstitial() {
    if (auto* interstitial = CorvelInterstitial.get()) interstitial->LoadInterstitial();
}

// Only builds the objects. The listeners are not registered until Init is called on the returned
// mediation.
TamroMediation* BuildTamroMediation(engine::GameObject* i_AdsManagerObject) {
    engine::Scene& scene = i_AdsManagerObject->scene();
    engine::GameObject* root = scene.createObject("TamroMediation", i_AdsManagerObject);
    auto* mediation = root->addComponent<TamroMediation>();
    // The adapters are created after the mediation component, so they are assigned here. Placing
    // them under root also lets SetRefs find them as children.
    mediation->CorvelBanner = scene.createObject("TamroBanner", root)->addComponent<TamroBanner>();
    mediation->CorvelInterstitial = scene.createObject("TamroInterstitial", root)->addComponent<TamroInterstitial>();
    mediation->CorvelRewardVideo = scene.createObject("TamroRewardVideo", root)->addComponent<TamroRewardVideo>();
    return mediation;
}

}  // namespace VarnokSDKSlim
