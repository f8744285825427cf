/*
 * Gives typed access to tuning values kept in PlayerPrefs: each read goes to the store, so a write
 * shows at the next read. When the manager wakes it calls Start, which builds a table of keys and
 * values and discards the stored values if the flush marker differs. Once analytics reports
 * Firebase ready, the manager calls Fetch and starts a timeout. Fetch drops its handler, so it is
 * the timeout that raises the update event.
 */
#include "game/frame/RemoteSettings.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "game/frame/AnalyticsEvents.h"
#include "game/frame/Assets.h"
#include "game/frame/GameConfig.h"
#include "game/frame/PlayerPrefs.h"

namespace VarnokSDKSlim {

namespace {

// The bool overload keeps a switch from converting to int, which would print 1 instead of True.
std::string valueText(const FirebaseRemoteConfigBase::ConfigValue& i_Value) {
    struct Visitor {
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(int v) const { return std::to_string(v); }
        std::string operator()(float v) const { return engine::ShortestText(v); }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, i_Value);
}

}  // namespace

// The default takes the same 1 / 0 form as a stored value, so one comparison serves both cases; a
// stored 2 reads as false.
bool FirebaseRemoteConfigBase::FirebaseBoolValue::Value() const {
    return PlayerPrefs::GetInt(Key, m_DefaultValue ? 1 : 0) == 1;
}
void FirebaseRemoteConfigBase::FirebaseBoolValue::SetValue(const bool& i_Value) { PlayerPrefs::SetInt(Key, i_Value ? 1 : 0); }
int FirebaseRemoteConfigBase::FirebaseIntValue::Value() const { return PlayerPrefs::GetInt(Key, m_DefaultValue); }
void FirebaseRemoteConfigBase::FirebaseIntValue::SetValue(const int& i_Value) { PlayerPrefs::SetInt(Key, i_Value); }
float FirebaseRemoteConfigBase::FirebaseFloatValue::Value() const { return PlayerPrefs::GetFloat(Key, m_DefaultValue); }
void FirebaseRemoteConfigBase::FirebaseFloatValue::SetValue(const float& i_Value) { PlayerPrefs::SetFloat(Key, i_Value); }
std::string FirebaseRemoteConfigBase::FirebaseStringValue::Value() const { return PlayerPrefs::GetString(Key, m_DefaultValue); }
void FirebaseRemoteConfigBase::FirebaseStringValue::SetValue(const std::string& i_Value) {
    PlayerPrefs::SetString(Key, i_Value);
}

// Appends without clearing, so a caller that rebuilds the table must empty it first or the 15 keys
// appear twice.
void FirebaseRemoteConfigBase::SetDefaults() {
    // Value() is read once here, so an entry is a snapshot that a later SetValue does not change.
    auto add = [this](const auto& i_Value) { ConfigDefaults.emplace_back(i_Value.Key, ConfigValue(i_Value.Value())); };
    add(ConfigVersion);
    add(MaxContinueAmount);
    add(ABTestVersion);
    add(IsAdsEnabled);
    add(IsBannerEnabled);
    add(IsInterstitialEnabled);
    add(InterstitalSessionStartEnabled);
    add(InterstitialLevelCompleteCounter);
    add(InterstitialLevelFailedCounter);
    add(InterstitialMinLevel);
    add(IsRewardVideosEnabled);
    add(RewardVideoCoolDown);
    add(InterstitialCoolDown);
    add(IsTestSuiteEnabled);
    add(IsRateUsEnabled);
}

void FirebaseRemoteConfigBase::Start() {
    SetDefaults();
    // A store without the marker reads as "-1", which differs from "1", so the very first start
    // flushes too.
    if (PlayerPrefs::GetString("FlushDeviceConfig", "-1") != FlushDeviceConfig) {
        PlayerPrefs::SetString("FlushDeviceConfig", FlushDeviceConfig);
        // The table doubles as the list of keys to delete, so it has to be built before this
        // point. The marker is not in it and survives.
        for (const auto& [key, value] : ConfigDefaults) PlayerPrefs::DeleteKey(key);
        // The entries still hold the values read before the deletion; the rebuild picks up the
        // defaults.
        ConfigDefaults.clear();
        SetDefaults();
    }
    // A listing of every value at every start is for development only.
    const GameConfig* config = GameConfig::Instance();
    if (config && config->Debug.DebugMode()) engine::Log::info(DefaultValuesListing());
}

// Nobody may wait on the handler alone; the manager relies on timeoutRoutine to settle.
void FirebaseRemoteConfigBase::Fetch(std::function<void(bool)> i_CompletionHandler) { (void)i_CompletionHandler; }

std::string FirebaseRemoteConfigBase::DefaultValuesListing() const {
    std::string text = "Firebase-RemoteConfig-DefaultValues (Vars: " + std::to_string(ConfigDefaults.size()) + "):\n";
    for (const auto& [key, value] : ConfigDefaults) text += key + " = " + valueText(value) + "\n";
    return text;
}

void RemoteSettingsManager::DeletePlayerPrefs() { PlayerPrefs::DeleteAll(); }

void RemoteSettingsManager::OnAwakeEvent() {
    Singleton<RemoteSettingsManager>::OnAwakeEvent();
    FirebaseRemoteConfig.Start();
}

void RemoteSettingsManager::onEnable() {
    m_Connections += AnalyticsNotifications::OnFirebaseInitializedEvent.connect([this] { firebaseInitializedCallback(); });
}

void RemoteSettingsManager::firebaseInitializedCallback() {
    FirebaseRemoteConfig.OnFirebaseInitialized();
    if (!(BuildEnvironment::IsDevelopment() && IgnoreRemoteConfigInEditor)) {
        engine::Ref<RemoteSettingsManager> self(this);
        FirebaseRemoteConfig.Fetch([self](bool i_IsUpdated) {
            if (auto* manager = self.get()) manager->firebaseRemoteConfigCompletedCallback(i_IsUpdated);
        });
    }
    // Starts even when the fetch was skipped. A repeated initialized event starts no second
    // timeout while one is pending, and none after the settings have settled.
    if (!m_IsFirebaseRemoteCalled && !m_TimeoutHandle) m_TimeoutHandle = startRoutine(timeoutRoutine());
}

engine::Routine RemoteSettingsManager::timeoutRoutine() {
    co_await engine::Seconds{FirebaseRemoteConfigTimeout};
    // Cleared first, so that stopRoutine in the callback is not handed the routine that is still
    // running.
    m_TimeoutHandle = {};
    firebaseRemoteConfigCompletedCallback(false);
}

void RemoteSettingsManager::firebaseRemoteConfigCompletedCallback(bool i_IsUpdated) {
    if (m_IsFirebaseRemoteCalled) return;
    m_IsFirebaseRemoteCalled = true;
    stopRoutine(m_TimeoutHandle);
    OnFirebaseRemotConfigUpdated.raise(i_IsUpdated);
}

}  // namespace VarnokSDKSlim
