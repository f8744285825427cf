#pragma once
// The root object of the managers. Members left empty are skipped by their users.
#include "engine/core/Object.h"
#include "game/frame/Singleton.h"

namespace VarnokSDKSlim {

class SplashScreenManager;
class AdsManager;
class AnalyticsManager;
class RemoteSettingsManager;
class StorageManager;
class GameManager;
class HapticManager;
class InteractionManager;
class Managers;

class ManagersBase : public Singleton<Managers> {
public:
    // Master switch for haptics.
    bool IsHapticEnabled = true;
    engine::Ref<::VarnokSDKSlim::SplashScreenManager> SplashScreen;
    engine::Ref<::VarnokSDKSlim::AdsManager> Ads;
    engine::Ref<::VarnokSDKSlim::AnalyticsManager> Analytics;
    engine::Ref<::VarnokSDKSlim::RemoteSettingsManager> RemoteSettings;
    engine::Ref<::VarnokSDKSlim::StorageManager> Storage;
    engine::Ref<::VarnokSDKSlim::GameManager> GameManager;
    engine::Ref<::VarnokSDKSlim::HapticManager> HapticManager;
    engine::Ref<::VarnokSDKSlim::InteractionManager> InteractionManager;

    // Development commands.
    void SimulateLevelFailed();
    void SimulateLevelCompleted();

protected:
    // Switches all log output by GameSettings.General.IsDebugEnabled.
    void OnAwakeEvent() override;
};

class Managers : public ManagersBase {};

}  // namespace VarnokSDKSlim
