#pragma once
// Remotely tunable values. Each value wraps a key of the settings store and falls back to the
// default declared here; the fetch hook contacts no service, so the values in force are the
// stored ones or the defaults. A change of the FlushDeviceConfig marker discards the stored
// values once.
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/frame/Singleton.h"

namespace VarnokSDKSlim {

class FirebaseRemoteConfigBase {
public:
    template <class T>
    class FirebaseGenericValueType {
    public:
        FirebaseGenericValueType(std::string i_Key, T i_DefaultValue)
            : Key(std::move(i_Key)), m_DefaultValue(std::move(i_DefaultValue)) {}
        virtual ~FirebaseGenericValueType() = default;

        // The stored value, or the default when the key is absent.
        virtual T Value() const = 0;
        virtual void SetValue(const T& i_Value) = 0;
        // Replaces the default; with i_UpdateValue also stores it.
        void SetToDefaultValue(const T& i_DefaultValue, bool i_UpdateValue) {
            m_DefaultValue = i_DefaultValue;
            if (i_UpdateValue) SetValue(i_DefaultValue);
        }
        const T& DefaultValue() const { return m_DefaultValue; }

        std::string Key;

    protected:
        T m_DefaultValue;
    };

    // Stored as 1 / 0; true exactly when the stored integer is 1.
    class FirebaseBoolValue : public FirebaseGenericValueType<bool> {
    public:
        using FirebaseGenericValueType<bool>::FirebaseGenericValueType;
        bool Value() const override;
        void SetValue(const bool& i_Value) override;
    };
    class FirebaseIntValue : public FirebaseGenericValueType<int> {
    public:
        using FirebaseGenericValueType<int>::FirebaseGenericValueType;
        int Value() const override;
        void SetValue(const int& i_Value) override;
    };
    class FirebaseFloatValue : public FirebaseGenericValueType<float> {
    public:
        using FirebaseGenericValueType<float>::FirebaseGenericValueType;
        float Value() const override;
        void SetValue(const float& i_Value) override;
    };
    class FirebaseStringValue : public FirebaseGenericValueType<std::string> {
    public:
        using FirebaseGenericValueType<std::string>::FirebaseGenericValueType;
        std::string Value() const override;
        void SetValue(const std::string& i_Value) override;
    };

    using ConfigValue = std::variant<bool, int, float, std::string>;

    virtual ~FirebaseRemoteConfigBase() = default;

    int FetchTimeSpanHours = 6;
    // Marker of this release's stored values; a different stored marker flushes them.
    std::string FlushDeviceConfig = "1";

    FirebaseStringValue ConfigVersion{"ConfigVersion", "0.1"};
    FirebaseIntValue MaxContinueAmount{"MaxContinueAmount", 1};
    FirebaseStringValue ABTestVersion{"ABTestVersion", ""};
    FirebaseBoolValue IsAdsEnabled{"IsAdsEnabled", true};
    FirebaseBoolValue IsBannerEnabled{"IsBannerEnabled", false};
    FirebaseBoolValue IsInterstitialEnabled{"IsInterstitialEnabled", false};
    FirebaseBoolValue IsRewardVideosEnabled{"IsRewardVideosEnabled", true};
    FirebaseBoolValue InterstitalSessionStartEnabled{"InterstitalSessionStartEnabled", false};
    FirebaseIntValue InterstitialLevelCompleteCounter{"InterstitialLevelCompleteCounter", 0};
    FirebaseIntValue InterstitialLevelFailedCounter{"InterstitialLevelFailedCounter", 0};
    FirebaseIntValue InterstitialMinLevel{"InterstitialMinLevel", 0};
    FirebaseIntValue RewardVideoCoolDown{"RewardVideoCoolDown", 0};
    FirebaseIntValue InterstitialCoolDown{"InterstitialCoolDown", 0};
    FirebaseBoolValue IsTestSuiteEnabled{"IsTestSuiteEnabled", false};
    FirebaseBoolValue IsRateUsEnabled{"IsRateUsEnabled", true};

    // Key and value in force of every value, in SetDefaults order.
    std::vector<std::pair<std::string, ConfigValue>> ConfigDefaults;

    bool IsInterstitialTimeBased() const { return RewardVideoCoolDown.Value() > 0 || InterstitialCoolDown.Value() > 0; }
    bool IsInterstitialOrRewardVideoDisabled() const {
        return RewardVideoCoolDown.Value() <= 0 || InterstitialCoolDown.Value() <= 0;
    }

    // Builds the defaults table, flushes the stored values when the marker changed, and logs
    // the listing. Called by the remote settings manager when it is created.
    virtual void Start();
    virtual void SetDefaults();
    virtual void OnFirebaseInitialized() {}
    virtual void RefrectPropertiesSafe() {}

    // Would ask the remote service for fresh values; not connected: never calls the handler.
    void Fetch(std::function<void(bool)> i_CompletionHandler);

    void SetProductionMode() { FetchTimeSpanHours = 6; }
    void SetTestMode() { FetchTimeSpanHours = 0; }

    // "Firebase-RemoteConfig-DefaultValues (Vars: n):\n" then "key = value\n" per entry.
    std::string DefaultValuesListing() const;
};

class FirebaseRemoteConfig : public FirebaseRemoteConfigBase {};

class RemoteSettingsManager : public Singleton<RemoteSettingsManager> {
public:
    // Raised at most once per run, when the remote configuration has settled.
    static inline engine::Event<bool> OnFirebaseRemotConfigUpdated;

    float FirebaseRemoteConfigTimeout = 3;  // seconds of game time
    bool IgnoreRemoteConfigInEditor = false;
    ::VarnokSDKSlim::FirebaseRemoteConfig FirebaseRemoteConfig;

    // Development command: deletes every key of the settings store.
    void DeletePlayerPrefs();

protected:
    void OnAwakeEvent() override;
    void onEnable() override;

private:
    void firebaseInitializedCallback();
    void firebaseRemoteConfigCompletedCallback(bool i_IsUpdated);
    engine::Routine timeoutRoutine();

    bool m_IsFirebaseRemoteCalled = false;
    engine::RoutineHandle m_TimeoutHandle;
};

}  // namespace VarnokSDKSlim
