/*
 * Simulates an advert kit on a clock that callers advance through update(). Two slots load adverts
 * on timers; a show call empties its slot and fills m_Showing, and finishShow() clears that and
 * starts the slot loading again. Listener calls are closures put in m_Queue and run at the end of
 * the ad object's update(), where they use the listener registered by then. BasaltSDK owns the ad
 * object, adds a one-time attribution answer, an event log and stored identifiers, and passes its
 * time step on. nextWakeUp() mirrors the timers in update(), so the two have to change together.
 */
#include "engine/sdk/BasaltSDK.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "engine/services/Json.h"

#include "engine/core/Log.h"

namespace engine::sdk {

namespace {

// A load that found no advert tries again after at least this long.
constexpr float k_MinRetrySeconds = 1.f;

const char* kindName(eAdKind i_Kind) { return i_Kind == eAdKind::Interstitial ? "interstitial" : "rewarded video"; }

}  // namespace

// ------------------------------------------------------------------------------ BasaltSDKAd

BasaltSDKAd::BasaltSDKAd(SimulatedAdNetwork i_Network) : m_Network(std::move(i_Network)) {}

BasaltSDKAd& BasaltSDKAd::instance() { return BasaltSDK::instance().ad(); }

// Calls still queued are dropped without running. When a listener calls this during delivery, the
// rest of that batch still runs from update()'s local deque, but finds null listeners unless new
// ones were set.
void BasaltSDKAd::reset(const SimulatedAdNetwork& i_Network) {
    m_Network = i_Network;
    m_Started = false;
    m_Interstitial = {};
    m_Reward = {};
    m_Showing.reset();
    m_BannerShowing = false;
    m_BannerPosition = BannerPos::BOTTOM;
    m_InterstitialListener = nullptr;
    m_RewardedListener = nullptr;
    m_Queue.clear();
}

void BasaltSDKAd::setNetwork(const SimulatedAdNetwork& i_Network) {
    m_Network = i_Network;
    // With fill on, no slot needs touching: a loading slot asks m_Network.fill when its timer runs
    // out, so the new setting takes effect then.
    if (m_Network.fill) return;
    // A ready advert goes back to loading, so HasInterstitial() and HasReward() turn false at
    // once. An advert on show has already left its slot and plays on.
    for (Slot* s : {&m_Interstitial, &m_Reward})
        if (s->state == Slot::eState::Ready) beginLoad(*s);
}

void BasaltSDKAd::start() {
    // Without this guard a second call would send ready slots back to loading.
    if (m_Started) return;
    m_Started = true;
    beginLoad(m_Interstitial);
    beginLoad(m_Reward);
}

// Overwrites whatever the slot held, so it serves a first load, a reload after a show and the
// dropping of a ready advert. Even with a delay of 0 the slot stays loading until the next
// advanceLoad().
void BasaltSDKAd::beginLoad(Slot& io_Slot) {
    io_Slot.state = Slot::eState::Loading;
    io_Slot.timer = m_Network.loadDelaySeconds;
}

// Time past the end is not carried over: with 0.1 s left and a step of 0.5 s, a retry still starts
// with its full wait.
void BasaltSDKAd::advanceLoad(Slot& io_Slot, float i_Seconds) {
    if (io_Slot.state != Slot::eState::Loading) return;
    io_Slot.timer -= i_Seconds;
    if (io_Slot.timer > 0) return;
    // Without fill the slot stays loading on a new timer. The floor matters for a delay of 0,
    // which would otherwise retry on each update and hold nextWakeUp() at 0.
    if (m_Network.fill)
        io_Slot.state = Slot::eState::Ready;
    else
        io_Slot.timer = std::max(m_Network.loadDelaySeconds, k_MinRetrySeconds);
}

// Loads advance before the shown advert, so a load that finishShow() starts here does not lose
// this step's time. The queue runs last, so the close call of an advert ending in this step goes
// out in the same update.
void BasaltSDKAd::update(float i_Seconds) {
    if (i_Seconds < 0) i_Seconds = 0;
    advanceLoad(m_Interstitial, i_Seconds);
    advanceLoad(m_Reward, i_Seconds);
    if (m_Showing) {
        m_Showing->elapsed += i_Seconds;
        // The early close is tested first: with closing allowed after 5 s and a length of 30 s, a
        // step from 4 s to 31 s still closes without a reward.
        if (m_Showing->outcome == eAdOutcome::CloseEarly && m_Showing->elapsed >= m_Showing->closeAllowedAfter)
            finishShow(false);
        else if (m_Showing->elapsed >= m_Showing->duration)
            finishShow(true);
    }
    // Calls queued by the listeners themselves wait for the next update.
    std::deque<std::function<void()>> due;
    // The swap gives the loop a deque that listeners cannot reach; a push_back on the deque being
    // walked would invalidate its iterators.
    due.swap(m_Queue);
    for (auto& call : due) call();
}

// Takes the nearest pending time, with 1e30 standing for never. For a 30 s advert closable after 5
// s and no load due sooner, it gives 2 at 3 s elapsed (the close button) and 20 at 10 s (the end).
double BasaltSDKAd::nextWakeUp() const {
    if (!m_Queue.empty()) return 0;
    double soonest = 1e30;
    for (const Slot* s : {&m_Interstitial, &m_Reward})
        if (s->state == Slot::eState::Loading) soonest = std::min(soonest, double(s->timer));
    if (m_Showing) {
        const float end = m_Showing->outcome == eAdOutcome::CloseEarly ? std::min(m_Showing->closeAllowedAfter, m_Showing->duration)
                                                                       : m_Showing->duration;
        soonest = std::min(soonest, double(end - m_Showing->elapsed));
        // The close button shows then.
        if (m_Showing->elapsed < m_Showing->closeAllowedAfter) soonest = std::min(soonest, double(m_Showing->closeAllowedAfter - m_Showing->elapsed));
    }
    return std::max(0.0, soonest);
}

void BasaltSDKAd::ShowBanner(BannerPos i_Position) {
    m_BannerShowing = true;
    m_BannerPosition = i_Position;
}

void BasaltSDKAd::HideBanner() { m_BannerShowing = false; }

bool BasaltSDKAd::HasInterstitial() const { return m_Interstitial.state == Slot::eState::Ready; }

bool BasaltSDKAd::HasReward() const { return m_Reward.state == Slot::eState::Ready; }

// The interstitial listener has no failure call, so a refused or failed show reaches the log
// alone.
void BasaltSDKAd::ShowInterstitial(const std::string& i_AdEntry) {
    if (!HasInterstitial() || m_Showing) {
        Log::warn("BasaltSDK: interstitial '" + i_AdEntry + "' not shown: " + (m_Showing ? "another advert is showing" : "none is loaded"));
        return;
    }
    // A simulated failure uses up the loaded advert, so the slot has to load again before the next
    // try.
    if (m_Network.nextOutcome == eAdOutcome::Fail) {
        Log::info("BasaltSDK: interstitial '" + i_AdEntry + "' failed to show (simulated)");
        beginLoad(m_Interstitial);
        return;
    }
    m_Interstitial.state = Slot::eState::Idle;
    // Lengths and outcome are copied here, so a later setNetwork() does not alter the advert on
    // show.
    m_Showing = Showing{eAdKind::Interstitial, i_AdEntry, 0, m_Network.interstitialSeconds, m_Network.closeAllowedAfterSeconds,
                        m_Network.nextOutcome};
    // The entry is captured by value because the caller's string may be gone by delivery. The
    // listener is read at delivery, so unregistering in between silences the call.
    m_Queue.push_back([this, i_AdEntry] {
        if (m_InterstitialListener) m_InterstitialListener->onInterstitialAdShow(i_AdEntry, {});
    });
}

void BasaltSDKAd::queueRewardFail(const std::string& i_Entry, const std::string& i_Code, const std::string& i_Message) {
    m_Queue.push_back([this, i_Entry, i_Code, i_Message] {
        if (m_RewardedListener) m_RewardedListener->onRewardedVideoAdPlayFail(i_Entry, i_Code, i_Message);
    });
}

void BasaltSDKAd::ShowReward(const std::string& i_AdEntry) {
    // Tested before the slot: while a rewarded video plays its own slot is idle, and the other
    // order would report code 1 instead of 3.
    if (m_Showing) return queueRewardFail(i_AdEntry, "3", "another advert is showing");
    if (!HasReward()) return queueRewardFail(i_AdEntry, "1", "no rewarded video is loaded");
    if (m_Network.nextOutcome == eAdOutcome::Fail) {
        beginLoad(m_Reward);
        return queueRewardFail(i_AdEntry, "2", "simulated play failure");
    }
    m_Reward.state = Slot::eState::Idle;
    m_Showing = Showing{eAdKind::RewardedVideo, i_AdEntry, 0, m_Network.rewardVideoSeconds, m_Network.closeAllowedAfterSeconds,
                        m_Network.nextOutcome};
    m_Queue.push_back([this, i_AdEntry] {
        if (m_RewardedListener) m_RewardedListener->onRewardedVideoAdPlayStart(i_AdEntry, {});
    });
}

void BasaltSDKAd::finishShow(bool i_RanToEnd) {
    // Copied because reset() destroys the stored value, while the entry and kind are still needed
    // below.
    const Showing shown = *m_Showing;
    m_Showing.reset();
    if (shown.kind == eAdKind::RewardedVideo) {
        // i_RanToEnd becomes the listener's i_IsReward, so this flag alone decides the reward.
        m_Queue.push_back([this, entry = shown.entry, i_RanToEnd] {
            if (m_RewardedListener) m_RewardedListener->onRewardedVideoAdPlayClosed(entry, i_RanToEnd, {});
        });
    } else {
        m_Queue.push_back([this, entry = shown.entry] {
            if (m_InterstitialListener) m_InterstitialListener->onInterstitialAdClose(entry, {});
        });
    }
    if (m_Started) beginLoad(slot(shown.kind));
}

std::optional<AdShowState> BasaltSDKAd::showing() const {
    if (!m_Showing) return std::nullopt;
    AdShowState state;
    state.kind = m_Showing->kind;
    state.entry = m_Showing->entry;
    state.durationSeconds = m_Showing->duration;
    state.secondsLeft = static_cast<float>(std::max(0.0, m_Showing->duration - m_Showing->elapsed));
    state.closeAllowed = m_Showing->elapsed >= m_Showing->closeAllowedAfter;
    return state;
}

// An elapsed time equal to the limit already allows closing, matching closeAllowed in showing().
// The close call itself waits for the next update().
bool BasaltSDKAd::closeByUser() {
    if (!m_Showing || m_Showing->elapsed < m_Showing->closeAllowedAfter) return false;
    Log::info(std::string("BasaltSDK: ") + kindName(m_Showing->kind) + " closed by the viewer");
    finishShow(false);
    return true;
}

// A click neither ends nor pauses the advert, and repeated clicks each queue a call.
void BasaltSDKAd::clickByUser() {
    if (!m_Showing) return;
    const std::string entry = m_Showing->entry;
    if (m_Showing->kind == eAdKind::RewardedVideo)
        m_Queue.push_back([this, entry] {
            if (m_RewardedListener) m_RewardedListener->onRewardedVideoAdPlayClicked(entry, {});
        });
    else
        m_Queue.push_back([this, entry] {
            if (m_InterstitialListener) m_InterstitialListener->onInterstitialAdClick(entry, {});
        });
}

// -------------------------------------------------------------------------------- BasaltSDK

BasaltSDK::BasaltSDK() = default;

BasaltSDK& BasaltSDK::instance() {
    static BasaltSDK s_Instance;
    return s_Instance;
}

void BasaltSDK::start() {
    if (m_Started) return;
    m_Started = true;
    m_Ad.start();
}

// The map iterates in key order, so event x with b=2 and a=1 logs "BasaltSDK event x a=1 b=2".
void BasaltSDK::logEvent(const std::string& i_Name, const std::map<std::string, std::string>& i_Parameters) {
    m_LoggedEvents.push_back({i_Name, i_Parameters});
    std::string line = "BasaltSDK event " + i_Name;
    for (const auto& [key, value] : i_Parameters) line += " " + key + "=" + value;
    // This resolves to the engine's logger although the class has a member function Log, because
    // name lookup before :: ignores functions.
    Log::info(line);
}

namespace {

// A random version-4 UUID text.
std::string makeIdentifier() {
    std::random_device device;
    std::mt19937_64 bits((uint64_t{device()} << 32) ^ device());
    static const char k_Hex[] = "0123456789abcdef";
    std::string id = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
    for (char& c : id) {
        // Each x takes four random bits. The y takes two, giving 8, 9, a or b, the variant digits
        // of a version-4 UUID; the literal 4 is the version.
        if (c == 'x')
            c = k_Hex[bits() & 15];
        else if (c == 'y')
            c = k_Hex[8 + (bits() & 3)];
    }
    return id;
}

// Tests the shape alone, 32 hex digits and 4 dashes, so any version digit and either letter case
// pass.
bool isIdentifier(const Json& i_Value) {
    if (!i_Value.is_string()) return false;
    const std::string& s = i_Value.get_ref<const std::string&>();
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast is needed because isxdigit is undefined for negative char values other than
        // EOF.
        if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

constexpr const char* k_IdsFile = "basalt_ids.json";

}  // namespace

// Dropping the cached identifiers makes the next GetStaticInfo() read the new folder or make a new
// pair.
void BasaltSDK::setDataFolder(std::optional<DataFolder> i_Folder) {
    m_DataFolder = std::move(i_Folder);
    m_StaticInfo.reset();
}

StaticInfo BasaltSDK::GetStaticInfo() {
    if (!m_StaticInfo) {
        StaticInfo info;
        if (m_DataFolder)
            if (auto text = m_DataFolder->readText(k_IdsFile)) {
                // The false argument turns exceptions off: malformed text gives a discarded value,
                // which is_object() rejects. That test has to come first, as value() throws on
                // anything but an object.
                const Json kept = Json::parse(*text, nullptr, false);
                if (kept.is_object() && isIdentifier(kept.value("idfa", Json())) && isIdentifier(kept.value("deviceid", Json()))) {
                    info.idfa = kept["idfa"].get<std::string>();
                    info.deviceid = kept["deviceid"].get<std::string>();
                }
            }
        // An empty deviceid means nothing usable was read. The identifiers are replaced as a pair,
        // so one damaged value discards both.
        if (info.deviceid.empty()) {
            info.idfa = makeIdentifier();
            info.deviceid = makeIdentifier();
            if (m_DataFolder) m_DataFolder->writeTextAtomic(k_IdsFile, Json{{"idfa", info.idfa}, {"deviceid", info.deviceid}}.dump() + "\n");
        }
        m_StaticInfo = std::move(info);
    }
    StaticInfo out = *m_StaticInfo;
    // Filled in on the copy, so a setGameName() made after the identifiers were cached still
    // shows.
    out.gameName = m_GameName;
    return out;
}

void BasaltSDK::update(float i_Seconds) {
    // Time before start() does not count. With a delay of 0 the answer becomes ready and can be
    // delivered in the same call.
    if (m_Started && !m_AttributionReady) {
        m_AttributionTimer += std::max(0.f, i_Seconds);
        m_AttributionReady = m_AttributionTimer >= m_AttributionDelaySeconds;
    }
    if (m_AttributionReady && !m_AttributionDelivered && m_AttributionListener) {
        // Set before the call, so that a listener calling reset() leaves the flag false and a
        // restarted kit can answer again.
        m_AttributionDelivered = true;
        // A copy: the listener may replace itself.
        auto listener = m_AttributionListener;
        listener(AttributionInfo{});
    }
    m_Ad.update(i_Seconds);
}

double BasaltSDK::nextWakeUp() const {
    double soonest = m_Ad.nextWakeUp();
    if (m_Started && !m_AttributionReady) soonest = std::min(soonest, double(m_AttributionDelaySeconds - m_AttributionTimer));
    // A ready answer with no listener asks for no wake-up, since update() would have nothing to
    // deliver.
    if (m_AttributionReady && !m_AttributionDelivered && m_AttributionListener) soonest = 0;
    return std::max(0.0, soonest);
}

// The data folder, game name and cached identifiers are left alone, so GetStaticInfo() answers the
// same afterwards.
void BasaltSDK::reset(const SimulatedAdNetwork& i_Network) {
    m_Ad.reset(i_Network);
    m_Started = false;
    m_AttributionDelaySeconds = 1.f;
    m_AttributionTimer = 0;
    m_AttributionReady = false;
    m_AttributionDelivered = false;
    m_AttributionListener = nullptr;
    m_LoggedEvents.clear();
}

}  // namespace engine::sdk
