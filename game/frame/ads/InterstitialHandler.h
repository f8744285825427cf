#pragma once
// Interstitial pacing: decides at a level load (or a declined offer) whether an interstitial
// is asked for, by the remote switches, the level counters, the advert cool-down and the
// minimum level. The counters and the pending flag live for one launch.
namespace VarnokSDKSlim {

class AdsManagerBase;

class InterstitialHandler {
public:
    enum class InterstitialType { LevelFailed = 0, LevelCompleted = 1, TimeBased = 2 };

    explicit InterstitialHandler(AdsManagerBase& i_Manager) : m_Manager(i_Manager) {}

    // Asks the manager for an interstitial (placement "None") when the pacing allows it.
    void TryShowInterstitial(InterstitialType i_Type) { TryShowInterstitial(i_Type, CurrentLevel()); }
    // As above, with the minimum-level rule applied to i_Level.
    void TryShowInterstitial(InterstitialType i_Type, int i_Level);

    // The counter of the kind as it reads now (-1 re-arms from the remote value on use).
    int Counter(InterstitialType i_Type) const;
    bool IsInterstitialPendingToShow() const { return m_IsInterstitialPendingToShow; }

    // The level the minimum-level rule compares with: the analytics manager's CurrentLevel.
    static int CurrentLevel();
    // The advert cool-down has run out.
    static bool IsCoolDownSatisfied();

private:
    int& counter(InterstitialType i_Type);
    static int remoteCount(InterstitialType i_Type);
    // The counter, first loaded with the remote value when it is negative.
    int readCounter(InterstitialType i_Type);
    void requestInterstitial();

    AdsManagerBase& m_Manager;
    int m_InterstitialLevelFailedCounter = -1;
    int m_InterstitialLevelCompleteCounter = -1;
    bool m_IsInterstitialPendingToShow = false;
};

}  // namespace VarnokSDKSlim
