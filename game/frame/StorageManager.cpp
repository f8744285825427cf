/*
 * Keeps the player's progress, switches and item counts in PlayerPrefs, reading the store at each
 * call. The current level, score and session attempts live in members instead, and their setters
 * update the stored records and totals when a value rises. StorageManager adds counts that are
 * clamped at 0, with events raised after ticket and item writes. Waking adds one to the launch
 * count, and update runs a countdown in steps of about a second.
 */
#include "game/frame/StorageManager.h"
#include "engine/core/WakeUp.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/core/Time.h"
#include "engine/services/SettingsStore.h"
#include "game/frame/PlayerPrefs.h"

namespace VarnokSDKSlim {

namespace {

bool getFlag(const char* i_Key, bool i_Default) { return PlayerPrefs::GetInt(i_Key, i_Default ? 1 : 0) == 1; }
void setFlag(const char* i_Key, bool i_Value) { PlayerPrefs::SetInt(i_Key, i_Value ? 1 : 0); }
// The write half of the clamp: -3 is stored as 0.
void setClamped(const char* i_Key, int i_Value) { PlayerPrefs::SetInt(i_Key, std::max(0, i_Value)); }

// A count that is never written below 0: a stored negative value (another program, an old
// file) is out of range and reads as 0, said once per key and run.
int getClamped(const char* i_Key, int i_Default) {
    // The default passes through the same check as a stored value. The store itself is not
    // corrected here: a stored -5 stays until the next write and reads as 0 each time.
    const int value = PlayerPrefs::GetInt(i_Key, i_Default);
    if (value >= 0) return value;
    static std::set<std::string> s_Reported;
    // insert reports true only for a key not yet in the set, which limits the warning to the first
    // bad read of that key.
    if (s_Reported.insert(i_Key).second)
        engine::Log::warn(std::string("stored ") + i_Key + " is " + std::to_string(value) + ", below 0; it reads as 0");
    return 0;
}

}  // namespace

// The counters from here to TotalInterstitialsWatched are stored and returned as given, without
// the clamp that StorageManager's counts use.
int StorageManagerBase::GameLaunchCount() const { return PlayerPrefs::GetInt("GameLaunchCount", 0); }
void StorageManagerBase::SetGameLaunchCount(int i_Value) { PlayerPrefs::SetInt("GameLaunchCount", i_Value); }
int StorageManagerBase::CurrentLevelAttempts() const { return PlayerPrefs::GetInt("CurrentLevelAttempts", 0); }
void StorageManagerBase::SetCurrentLevelAttempts(int i_Value) { PlayerPrefs::SetInt("CurrentLevelAttempts", i_Value); }
int StorageManagerBase::TotalAttempts() const { return PlayerPrefs::GetInt("TotalAttempts", 0); }
void StorageManagerBase::SetTotalAttempts(int i_Value) { PlayerPrefs::SetInt("TotalAttempts", i_Value); }
int StorageManagerBase::TotalGameWins() const { return PlayerPrefs::GetInt("TotalGameWins", 0); }
void StorageManagerBase::SetTotalGameWins(int i_Value) { PlayerPrefs::SetInt("TotalGameWins", i_Value); }
int StorageManagerBase::HighScore() const { return PlayerPrefs::GetInt("HighScore", 0); }
void StorageManagerBase::SetHighScore(int i_Value) { PlayerPrefs::SetInt("HighScore", i_Value); }
// With nothing stored, the record is the start level rather than 0.
int StorageManagerBase::HighScoreLevel() const { return PlayerPrefs::GetInt("HighScoreLevel", DefaultStartlevel); }
void StorageManagerBase::SetHighScoreLevel(int i_Value) { PlayerPrefs::SetInt("HighScoreLevel", i_Value); }
// SoundManagerBase uses the same two mute keys. Writing them here changes what it reads, but its
// channels follow only at its next ApplyMuteStates.
bool StorageManagerBase::IsSFXMuted() const { return getFlag("IsSFXMuted", false); }
void StorageManagerBase::SetIsSFXMuted(bool i_Value) { setFlag("IsSFXMuted", i_Value); }
bool StorageManagerBase::IsMusicMuted() const { return getFlag("IsMusicMuted", false); }
void StorageManagerBase::SetIsMusicMuted(bool i_Value) { setFlag("IsMusicMuted", i_Value); }
bool StorageManagerBase::IsVibrationOn() const { return getFlag("IsVibrationOn", true); }
void StorageManagerBase::SetIsVibrationOn(bool i_Value) { setFlag("IsVibrationOn", i_Value); }
// Read and written through SettingsBool, unlike the other switches; both halves must keep using
// the same helper.
bool StorageManagerBase::RemovedAds() const { return SettingsBool::GetBool("RemovedAds", false); }
void StorageManagerBase::SetRemovedAds(bool i_Value) { SettingsBool::SetBool("RemovedAds", i_Value); }
int StorageManagerBase::TotalVideosWatched() const { return PlayerPrefs::GetInt("TotalVideosWatched", 0); }
void StorageManagerBase::SetTotalVideosWatched(int i_Value) { PlayerPrefs::SetInt("TotalVideosWatched", i_Value); }
int StorageManagerBase::TotalInterstitialsWatched() const { return PlayerPrefs::GetInt("TotalInterstitialsWatched", 0); }
void StorageManagerBase::SetTotalInterstitialsWatched(int i_Value) {
    PlayerPrefs::SetInt("TotalInterstitialsWatched", i_Value);
}

int StorageManagerBase::CurrentLevel() const { return m_CurrentLevel; }

// Setting the same level again, as on a retry, keeps its attempt count; a different level starts
// from 0. The level record only rises: with a record of 5, setting 3 leaves 5 and setting 7 stores
// 7.
void StorageManagerBase::SetCurrentLevel(int i_Value) {
    if (i_Value != m_CurrentLevel) SetCurrentLevelAttempts(0);
    m_CurrentLevel = i_Value;
    if (HighScoreLevel() < i_Value) SetHighScoreLevel(i_Value);
}

// The current score may fall freely; the stored high score is written only when it is beaten, so
// an equal score causes no write.
void StorageManagerBase::SetCurrentScore(int i_Value) {
    m_CurrentScore = i_Value;
    if (HighScore() < i_Value) SetHighScore(i_Value);
}

// A rise counts as one attempt whatever its size: going from 2 to 5 adds 1 to both stored
// counters. An equal or lower value, such as a reset to 0, only replaces the session count. The
// saturating add stops at the int limit instead of overflowing.
void StorageManagerBase::SetGameOverSessionAttempts(int i_Value) {
    if (i_Value > m_GameOverSessionAttempts) {
        SetCurrentLevelAttempts(engine::saturatingAdd(CurrentLevelAttempts(), 1));
        SetTotalAttempts(engine::saturatingAdd(TotalAttempts(), 1));
        m_IsFirstAttempt = false;
    }
    m_GameOverSessionAttempts = i_Value;
}

// Follows the same rule for rises, but adds to the wins and leaves both attempt counters alone.
void StorageManagerBase::SetGameWonSessionAttempts(int i_Value) {
    if (i_Value > m_GameWonSessionAttempts) {
        m_IsFirstAttempt = false;
        SetTotalGameWins(engine::saturatingAdd(TotalGameWins(), 1));
    }
    m_GameWonSessionAttempts = i_Value;
}

void StorageManagerBase::DeletePlayerPrefs() { PlayerPrefs::DeleteAll(); }

void StorageManagerBase::OpenPersistentPath() {
    // No bound store means the settings have no file to name.
    const engine::SettingsStore* store = PlayerPrefs::Bound();
    engine::Log::info(std::string("Persistent data: ") + (store ? store->filePath() : std::string("(memory only)")));
}

void StorageManagerBase::OnAwakeEvent() {
    Singleton<StorageManager>::OnAwakeEvent();
    // Singleton::awake returns before this step for a duplicate instance, so a duplicate does not
    // add to the count.
    SetGameLaunchCount(engine::saturatingAdd(GameLaunchCount(), 1));
}

// Asks for a wake-up only while the countdown runs. The 1.0 must match the threshold in update().
double StorageManagerBase::wakeUpIn() const {
    return InterstitialCoolDownCounter > 0 ? engine::wakeUpAfter(m_Timer, 1.0) : k_NeverWakes;
}

void StorageManagerBase::update() {
    if (InterstitialCoolDownCounter <= 0) return;
    m_Timer += engine::Time::deltaTime();
    // Strictly more than one second has to pass, and the timer restarts from 0. A frame of 1.3 s
    // therefore takes off one unit and drops the extra 0.3, and a longer frame still takes off
    // one.
    if (m_Timer > 1.0f) {
        m_Timer = 0;
        --InterstitialCoolDownCounter;
    }
}

int StorageManager::CoinCount() const { return getClamped("CoinCount", 0); }
void StorageManager::SetCoinCount(int i_Value) { setClamped("CoinCount", i_Value); }

int StorageManager::TicketStashCount() const { return getClamped("TicketStashCount", 0); }
void StorageManager::SetTicketStashCount(int i_Value) {
    setClamped("TicketStashCount", i_Value);
    // The count is read back after the write, so listeners get the clamped number: setting -2
    // raises 0.
    GochaTicketCountUpdatedListeners.raise(TicketStashCount());
}

// Each of the three items defaults to 1, so a new player starts with one of each.
int StorageManager::ItemAdd() const { return getClamped("ItemAdd", 1); }
void StorageManager::SetItemAdd(int i_Value) {
    setClamped("ItemAdd", i_Value);
    // The event carries no count or item; listeners have to read the counts themselves, which is
    // why the write comes first.
    ItemCountUpdatedListeners.raise();
}
int StorageManager::ItemMinus() const { return getClamped("ItemMinus", 1); }
void StorageManager::SetItemMinus(int i_Value) {
    setClamped("ItemMinus", i_Value);
    ItemCountUpdatedListeners.raise();
}
int StorageManager::ItemRemove() const { return getClamped("ItemRemove", 1); }
void StorageManager::SetItemRemove(int i_Value) {
    setClamped("ItemRemove", i_Value);
    ItemCountUpdatedListeners.raise();
}

// "UnSet" stands for no stored date, so callers must test for it before treating the text as one.
std::string StorageManager::DateSignInV5() const { return PlayerPrefs::GetString("DateSignInV5", "UnSet"); }
void StorageManager::SetDateSignInV5(const std::string& i_Value) { PlayerPrefs::SetString("DateSignInV5", i_Value); }
int StorageManager::SignInDay() const { return getClamped("SignInDay", 0); }
void StorageManager::SetSignInDay(int i_Value) { setClamped("SignInDay", i_Value); }
int StorageManager::SignInCollectedRows() const { return getClamped("SignInCollectedRows", 0); }
void StorageManager::SetSignInCollectedRows(int i_Value) { setClamped("SignInCollectedRows", i_Value); }
// This value and the claimed step below bypass the clamp, so a negative number comes back as
// stored.
int StorageManager::PPWinProgresssion() const { return PlayerPrefs::GetInt("PPWinProgresssion", 1); }
void StorageManager::SetPPWinProgresssion(int i_Value) { PlayerPrefs::SetInt("PPWinProgresssion", i_Value); }
int StorageManager::PPWinProgressionClaimed() const { return PlayerPrefs::GetInt("PPWinProgressionClaimed", k_NoStepClaimed); }
void StorageManager::SetPPWinProgressionClaimed(int i_Value) { PlayerPrefs::SetInt("PPWinProgressionClaimed", i_Value); }

int StorageManager::GetItemCount(VN::Game::Data::eItem i_Item) const {
    using VN::Game::Data::eItem;
    switch (i_Item) {
        case eItem::Minus: return ItemMinus();
        case eItem::Add: return ItemAdd();
        case eItem::Remove: return ItemRemove();
    }
    // Reached only for a value outside the three items, which counts as none held.
    return 0;
}

// A negative i_Add takes items away, and the setter stops at 0: 2 held with -5 added gives -3,
// stored as 0. Going through the setters also raises the item event, even if the count ends up
// unchanged. A value outside the three items changes nothing.
void StorageManager::AddItem(VN::Game::Data::eItem i_Item, int i_Add) {
    using VN::Game::Data::eItem;
    switch (i_Item) {
        case eItem::Minus: SetItemMinus(engine::saturatingAdd(ItemMinus(), i_Add)); break;
        case eItem::Add: SetItemAdd(engine::saturatingAdd(ItemAdd(), i_Add)); break;
        case eItem::Remove: SetItemRemove(engine::saturatingAdd(ItemRemove(), i_Add)); break;
    }
}

}  // namespace VarnokSDKSlim
