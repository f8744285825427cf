/*
 * Forwards every advertising property to the remote configuration record owned by the settings
 * manager. Nothing is cached here, so a getter gives whatever the remote value holds at that
 * moment, and all instances of the class see the same settings.
 */
#include "game/frame/ads/AdsMediation.h"

#include "game/frame/RemoteSettings.h"

namespace VarnokSDKSlim {

namespace {
// Returns a reference, so the setters change the manager's own record and not a copy. The manager
// must exist before any property is used, because its instance is dereferenced directly.
FirebaseRemoteConfig& remote() { return RemoteSettingsManager::Instance()->FirebaseRemoteConfig; }
}  // namespace

bool AdsMediation::IsAdsEnabled() const { return remote().IsAdsEnabled.Value(); }
// The setters change no member of this object; the new value is visible to the getter through the
// shared record.
void AdsMediation::SetIsAdsEnabled(bool i_Value) { remote().IsAdsEnabled.SetToDefaultValue(i_Value, true); }
bool AdsMediation::IsBannerEnabled() const { return remote().IsBannerEnabled.Value(); }
void AdsMediation::SetIsBannerEnabled(bool i_Value) { remote().IsBannerEnabled.SetToDefaultValue(i_Value, true); }
bool AdsMediation::IsInterstitialEnabled() const { return remote().IsInterstitialEnabled.Value(); }
void AdsMediation::SetIsInterstitialEnabled(bool i_Value) { remote().IsInterstitialEnabled.SetToDefaultValue(i_Value, true); }
bool AdsMediation::IsRewardVideosEnabled() const { return remote().IsRewardVideosEnabled.Value(); }
void AdsMediation::SetIsRewardVideosEnabled(bool i_Value) { remote().IsRewardVideosEnabled.SetToDefaultValue(i_Value, true); }
int AdsMediation::InterstitialMinLevel() const { return remote().InterstitialMinLevel.Value(); }
// The integer settings are passed on as given, with no range check here, so callers choose
// sensible values.
void AdsMediation::SetInterstitialMinLevel(int i_Value) { remote().InterstitialMinLevel.SetToDefaultValue(i_Value, true); }
int AdsMediation::RewardVideoCoolDown() const { return remote().RewardVideoCoolDown.Value(); }
void AdsMediation::SetRewardVideoCoolDown(int i_Value) { remote().RewardVideoCoolDown.SetToDefaultValue(i_Value, true); }
int AdsMediation::InterstitialCoolDown() const { return remote().InterstitialCoolDown.Value(); }
void AdsMediation::SetInterstitialCoolDown(int i_Value) { remote().InterstitialCoolDown.SetToDefaultValue(i_Value, true); }

}  // namespace VarnokSDKSlim
