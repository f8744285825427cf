#pragma once
// The advertising section of the configuration record. It holds nothing of its own: each
// property reads the remote value of the same name, and writing one makes the value the remote
// value's default and stored value.
namespace VarnokSDKSlim {

class AdsMediation {
public:
    bool IsAdsEnabled() const;
    void SetIsAdsEnabled(bool i_Value);
    bool IsBannerEnabled() const;
    void SetIsBannerEnabled(bool i_Value);
    bool IsInterstitialEnabled() const;
    void SetIsInterstitialEnabled(bool i_Value);
    bool IsRewardVideosEnabled() const;
    void SetIsRewardVideosEnabled(bool i_Value);
    int InterstitialMinLevel() const;
    void SetInterstitialMinLevel(int i_Value);
    int RewardVideoCoolDown() const;
    void SetRewardVideoCoolDown(int i_Value);
    int InterstitialCoolDown() const;
    void SetInterstitialCoolDown(int i_Value);

    void SelectRemoteConfig() {}
};

}  // namespace VarnokSDKSlim
