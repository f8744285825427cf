#pragma once
// The player's progress values. Each property reads the settings store on every get and writes
// it on every set; a few values live only while the app runs.
#include <string>

#include "engine/core/Event.h"
#include "game/data/Items.h"
#include "game/frame/ExecutionOrder.h"
#include "game/frame/Singleton.h"

namespace VarnokSDKSlim {

class StorageManager;

class StorageManagerBase : public Singleton<StorageManager> {
public:
    // Default of HighScoreLevel.
    int DefaultStartlevel = 1;
    // Seconds left before an interstitial may show; counts down by one per second of game time.
    int InterstitialCoolDownCounter = 0;

    int startupPriority() const override { return eExecutionOrderBase::StorageManager; }

    int GameLaunchCount() const;
    void SetGameLaunchCount(int i_Value);
    int CurrentLevelAttempts() const;
    void SetCurrentLevelAttempts(int i_Value);
    int TotalAttempts() const;
    void SetTotalAttempts(int i_Value);
    int TotalGameWins() const;
    void SetTotalGameWins(int i_Value);
    int HighScore() const;
    void SetHighScore(int i_Value);
    int HighScoreLevel() const;
    void SetHighScoreLevel(int i_Value);
    bool IsSFXMuted() const;
    void SetIsSFXMuted(bool i_Value);
    bool IsMusicMuted() const;
    void SetIsMusicMuted(bool i_Value);
    bool IsVibrationOn() const;
    void SetIsVibrationOn(bool i_Value);
    bool RemovedAds() const;
    void SetRemovedAds(bool i_Value);
    int TotalVideosWatched() const;
    void SetTotalVideosWatched(int i_Value);
    int TotalInterstitialsWatched() const;
    void SetTotalInterstitialsWatched(int i_Value);

    // Level being played, 1-based. Setting another level resets CurrentLevelAttempts and may
    // raise HighScoreLevel.
    virtual int CurrentLevel() const;
    virtual void SetCurrentLevel(int i_Value);
    // Score of the running game; raises HighScore when beaten.
    int CurrentScore() const { return m_CurrentScore; }
    void SetCurrentScore(int i_Value);
    // Failed games since launch; an increase counts one attempt (whatever its size).
    int GameOverSessionAttempts() const { return m_GameOverSessionAttempts; }
    void SetGameOverSessionAttempts(int i_Value);
    // Won levels since launch; an increase counts one win.
    int GameWonSessionAttempts() const { return m_GameWonSessionAttempts; }
    void SetGameWonSessionAttempts(int i_Value);

    // No level won or failed yet since launch.
    bool IsFirstAttempt() const { return m_IsFirstAttempt; }
    // True during the first launch (the launch is already counted).
    bool IsFirstLaunch() const { return GameLaunchCount() < 2; }

    // Development command: deletes every key of the settings store.
    void DeletePlayerPrefs();
    // Development command: names the persistent data folder in the log.
    void OpenPersistentPath();

protected:
    // Counts the launch.
    void OnAwakeEvent() override;
    // Advert cool-down countdown.
    void update() override;
    double wakeUpIn() const override;

    int m_CurrentLevel = 0;
    int m_CurrentScore = 0;
    int m_GameOverSessionAttempts = 0;
    int m_GameWonSessionAttempts = 0;
    bool m_IsFirstAttempt = true;
    float m_Timer = 0;
};

class StorageManager : public StorageManagerBase {
public:
    // Raised after every write of ItemAdd, ItemMinus or ItemRemove.
    static inline engine::Event<> ItemCountUpdatedListeners;
    // Raised after every write of TicketStashCount with the count read back from the store.
    static inline engine::Event<int> GochaTicketCountUpdatedListeners;

    int CoinCount() const;
    void SetCoinCount(int i_Value);
    int TicketStashCount() const;
    void SetTicketStashCount(int i_Value);
    int ItemAdd() const;
    void SetItemAdd(int i_Value);
    int ItemMinus() const;
    void SetItemMinus(int i_Value);
    int ItemRemove() const;
    void SetItemRemove(int i_Value);
    // Packed date-time text of the last daily sign-in, "UnSet" before the first.
    std::string DateSignInV5() const;
    void SetDateSignInV5(const std::string& i_Value);
    int SignInDay() const;
    void SetSignInDay(int i_Value);
    // The calendar rows whose day's cash was collected ("SignInCollectedRows"), bit r - 1 for
    // row r; absent reads as none. A row's bit is rewritten each time a day on it is used.
    int SignInCollectedRows() const;
    void SetSignInCollectedRows(int i_Value);
    int PPWinProgresssion() const;
    void SetPPWinProgresssion(int i_Value);
    // The win-progression step whose cash was paid ("PPWinProgressionClaimed"); absent reads as
    // k_NoStepClaimed. Written with the payment, so a step pays once; a declined step is not.
    static constexpr int k_NoStepClaimed = -2147483647 - 1;
    int PPWinProgressionClaimed() const;
    void SetPPWinProgressionClaimed(int i_Value);

    // Stored count of a booster kind; 0 for any other value.
    int GetItemCount(VN::Game::Data::eItem i_Item) const;
    // Adds (or with a negative i_Add takes) boosters through the property, so clamp and event apply.
    void AddItem(VN::Game::Data::eItem i_Item, int i_Add);
};

}  // namespace VarnokSDKSlim
