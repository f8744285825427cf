#pragma once
// Stand-in for the publisher's advertising and attribution kit. The calls and callbacks the
// game's adapters use keep the kit's published names (ShowReward, HasInterstitial,
// onRewardedVideoAdPlayClosed, ...); the simulation controls are this stand-in's own.
//
// Time moves only through update(), called once per frame on the main thread. Every listener
// call is queued and delivered from update(), never from inside the call that caused it, so
// a listener may call back into the kit freely.
//
// Interstitials and rewarded videos load by themselves once the kit is started: each load takes
// the network's loadDelaySeconds and ends with an advert when the network fills (otherwise the
// load is retried). A shown advert is a state a front end can draw (showing()); it closes by
// itself when its time is up, or early through closeByUser() once closing is allowed. A rewarded
// video grants its reward only when it ran to its end.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdk/SimulatedAdNetwork.h"
#include "engine/services/DataFolder.h"

namespace engine::sdk {

// Where the banner sits.
enum class BannerPos { TOP = 0, BOTTOM = 1 };

enum class eAdKind { Interstitial, RewardedVideo };

// The ad network's record passed with a callback.
struct AdCallbackInfo {
    std::string networkName = "SimulatedNetwork";
    std::string adUnitId;
    double revenue = 0;
};

class BasaltSDKInterstitialAdListener {
public:
    virtual ~BasaltSDKInterstitialAdListener() = default;
    virtual void onInterstitialAdShow(const std::string& i_AdEntry, const AdCallbackInfo& i_Info) = 0;
    virtual void onInterstitialAdClose(const std::string& i_AdEntry, const AdCallbackInfo& i_Info) = 0;
    virtual void onInterstitialAdClick(const std::string& i_AdEntry, const AdCallbackInfo& i_Info) = 0;
};

class BasaltSDKRewardedVideoListener {
public:
    virtual ~BasaltSDKRewardedVideoListener() = default;
    virtual void onRewardedVideoAdPlayStart(const std::string& i_AdEntry, const AdCallbackInfo& i_Info) = 0;
    virtual void onRewardedVideoAdPlayFail(const std::string& i_AdEntry, const std::string& i_Code, const std::string& i_Message) = 0;
    virtual void onRewardedVideoAdPlayClosed(const std::string& i_AdEntry, bool i_IsReward, const AdCallbackInfo& i_Info) = 0;
    virtual void onRewardedVideoAdPlayClicked(const std::string& i_AdEntry, const AdCallbackInfo& i_Info) = 0;
};

// The advert being shown, for drawing it.
struct AdShowState {
    eAdKind kind = eAdKind::RewardedVideo;
    std::string entry;
    float durationSeconds = 0;
    float secondsLeft = 0;
    bool closeAllowed = false;
};

// The kit's ad object.
class BasaltSDKAd {
public:
    explicit BasaltSDKAd(SimulatedAdNetwork i_Network = {});
    BasaltSDKAd(const BasaltSDKAd&) = delete;
    BasaltSDKAd& operator=(const BasaltSDKAd&) = delete;

    // The process's ad object (the one the kit's instance holds).
    static BasaltSDKAd& instance();

    // ---- the kit's calls
    void ShowBanner(BannerPos i_Position);
    void HideBanner();
    bool HasInterstitial() const;
    // Without a ready interstitial (or while another advert shows) nothing happens.
    void ShowInterstitial(const std::string& i_AdEntry);
    bool HasReward() const;
    // Without a ready video (or while another advert shows) the listener hears a play failure.
    void ShowReward(const std::string& i_AdEntry);
    // The listener must stay alive while registered; pass nullptr to unregister.
    void SetBasaltSDKInterstitialAdListener(BasaltSDKInterstitialAdListener* i_Listener) { m_InterstitialListener = i_Listener; }
    void SetBasaltSDKRewardedVideoListener(BasaltSDKRewardedVideoListener* i_Listener) { m_RewardedListener = i_Listener; }
    BasaltSDKInterstitialAdListener* interstitialListener() const { return m_InterstitialListener; }
    BasaltSDKRewardedVideoListener* rewardedVideoListener() const { return m_RewardedListener; }

    // ---- simulation
    const SimulatedAdNetwork& network() const { return m_Network; }
    // Switching fill off also drops the adverts that are ready; loads under way keep their time.
    void setNetwork(const SimulatedAdNetwork& i_Network);
    // Starts loading interstitials and rewarded videos (once).
    void start();
    // Back to unstarted with no advert, listener or queued call.
    void reset(const SimulatedAdNetwork& i_Network);
    bool isStarted() const { return m_Started; }
    // Advances loads and the shown advert by i_Seconds of real time, then delivers the queued
    // listener calls.
    void update(float i_Seconds);
    // Real seconds until update() next does anything: a load or a shown advert ending, a call
    // queued (0). Never when idle.
    double nextWakeUp() const;

    // ---- presentation
    bool isShowing() const { return m_Showing.has_value(); }
    // The advert being shown, or none.
    std::optional<AdShowState> showing() const;
    // Closes the shown advert if closing is allowed; a rewarded video closed so gives no reward.
    bool closeByUser();
    // Reports a click on the shown advert.
    void clickByUser();
    bool isBannerShowing() const { return m_BannerShowing; }
    BannerPos bannerPosition() const { return m_BannerPosition; }

private:
    struct Slot {
        enum class eState { Idle, Loading, Ready };
        eState state = eState::Idle;
        float timer = 0;
    };
    struct Showing {
        eAdKind kind;
        std::string entry;
        double elapsed = 0;  // summed over many frames: double, so that a long advert ends on time
        float duration = 0;
        float closeAllowedAfter = 0;
        eAdOutcome outcome = eAdOutcome::Reward;
    };

    Slot& slot(eAdKind i_Kind) { return i_Kind == eAdKind::Interstitial ? m_Interstitial : m_Reward; }
    void beginLoad(Slot& io_Slot);
    void advanceLoad(Slot& io_Slot, float i_Seconds);
    void finishShow(bool i_RanToEnd);
    void queueRewardFail(const std::string& i_Entry, const std::string& i_Code, const std::string& i_Message);

    SimulatedAdNetwork m_Network;
    bool m_Started = false;
    Slot m_Interstitial;
    Slot m_Reward;
    std::optional<Showing> m_Showing;
    bool m_BannerShowing = false;
    BannerPos m_BannerPosition = BannerPos::BOTTOM;
    BasaltSDKInterstitialAdListener* m_InterstitialListener = nullptr;
    BasaltSDKRewardedVideoListener* m_RewardedListener = nullptr;
    std::deque<std::function<void()>> m_Queue;
};

// What the kit reports about the device; fixed values on the desktop.
struct DeviceInfo {
    std::string platform = "desktop";
    std::string model = "Desktop";
    std::string osVersion = "1.0";
    std::string language = "en";
    std::string deviceId = "00000000-0000-0000-0000-000000000000";
    std::string advertisingId = "00000000-0000-0000-0000-000000000000";
    bool limitAdTracking = true;
};

// Where the install came from.
struct AttributionInfo {
    std::string status = "Organic";
    std::string network = "Organic";
    std::string campaign;
    std::string adGroup;
};

// The identifiers the kit reports for this install.
struct StaticInfo {
    std::string gameName;
    std::string idfa;
    std::string deviceid;
};

// One event handed to the kit's event log.
struct LoggedEvent {
    std::string name;
    std::map<std::string, std::string> parameters;
};

class BasaltSDK {
public:
    BasaltSDK();
    BasaltSDK(const BasaltSDK&) = delete;
    BasaltSDK& operator=(const BasaltSDK&) = delete;

    // The process's kit.
    static BasaltSDK& instance();

    BasaltSDKAd& ad() { return m_Ad; }
    const DeviceInfo& deviceInfo() const { return m_DeviceInfo; }

    // Starts the kit: the adverts begin to load and the attribution answer comes after
    // attributionDelaySeconds.
    void start();
    bool isStarted() const { return m_Started; }
    void setAttributionDelaySeconds(float i_Seconds) { m_AttributionDelaySeconds = i_Seconds < 0 ? 0 : i_Seconds; }
    // Called once with the attribution answer, from update(); a listener set after the answer
    // came hears it on the next update.
    void setAttributionListener(std::function<void(const AttributionInfo&)> i_Listener) { m_AttributionListener = std::move(i_Listener); }
    bool isAttributionReady() const { return m_AttributionReady; }
    // The kit's name for setAttributionListener.
    void SetAttributionInfoListener(std::function<void(const AttributionInfo&)> i_Listener) { setAttributionListener(std::move(i_Listener)); }

    // The game's name and this install's identifiers. The identifiers are made once (random) and
    // kept in "basalt_ids.json" of the data folder, so every later start reports the same ones.
    StaticInfo GetStaticInfo();
    void setGameName(std::string i_Name) { m_GameName = std::move(i_Name); }
    // Where the identifiers are kept (none: made anew for this run only).
    void setDataFolder(std::optional<DataFolder> i_Folder);
    // The kit's name for logEvent.
    void Log(const std::string& i_Name, const std::map<std::string, std::string>& i_Parameters) { logEvent(i_Name, i_Parameters); }

    // Records an event (kept in memory and logged).
    void logEvent(const std::string& i_Name, const std::map<std::string, std::string>& i_Parameters = {});
    const std::vector<LoggedEvent>& loggedEvents() const { return m_LoggedEvents; }

    // Advances the attribution wait and the ad object; main thread, once per frame.
    void update(float i_Seconds);
    // Real seconds until update() next does anything (see BasaltSDKAd::nextWakeUp).
    double nextWakeUp() const;

    // Back to a fresh, unstarted kit with the given network: listeners, timers, adverts and the
    // event log are dropped.
    void reset(const SimulatedAdNetwork& i_Network = {});

private:
    BasaltSDKAd m_Ad;
    DeviceInfo m_DeviceInfo;
    bool m_Started = false;
    float m_AttributionDelaySeconds = 1.f;
    float m_AttributionTimer = 0;
    bool m_AttributionReady = false;
    bool m_AttributionDelivered = false;
    std::function<void(const AttributionInfo&)> m_AttributionListener;
    std::vector<LoggedEvent> m_LoggedEvents;
    std::string m_GameName = "merge-game";
    std::optional<DataFolder> m_DataFolder;
    std::optional<StaticInfo> m_StaticInfo;
};

}  // namespace engine::sdk
