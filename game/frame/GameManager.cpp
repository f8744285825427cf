/*
 * Moves the game between its states and, on each change, updates the stored counters, tells
 * analytics and ads, and raises the matching event. The base methods do the common part;
 * GameManager's overrides add a second state, the current level and the automatic start of the
 * next level. Merges, spent moves and finished fail animations arrive as LevelFlowEvents,
 * connected in onEnable. A reset runs as a routine behind an optional screen cover. State is set
 * before events are raised, so listeners read the new GameState.
 */
#include "game/frame/GameManager.h"

#include <vector>

#include "engine/core/Saturating.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/frame/AdsManager.h"
#include "game/frame/AnalyticsManager.h"
#include "game/frame/GameConfig.h"
#include "game/frame/RemoteSettings.h"
#include "game/frame/StorageManager.h"
#include "game/frame/LevelFlowEvents.h"

namespace VarnokSDKSlim {

namespace GameManagerV1 {

// Read afresh from the remote settings at each call, so a changed value counts from the next
// failure on.
int GameManagerBase::MaxContinueAmount() const {
    return RemoteSettingsManager::Instance()->FirebaseRemoteConfig.MaxContinueAmount.Value();
}

void GameManagerBase::SetMaxContinueAmount(int i_Value) {
    RemoteSettingsManager::Instance()->FirebaseRemoteConfig.MaxContinueAmount.SetValue(i_Value);
}

void GameManagerBase::OnAwakeEvent() {
    engine::Time::setTargetFrameRate(60);
    GameConfig::Instance()->Debug.InitOnGameManagerAwakeEvent();
    // The session counters are cleared only here, so they keep counting across ResetGame and
    // ResetLevel.
    if (!StorageManager::IsInstanceNull()) {
        StorageManager::Instance()->SetGameOverSessionAttempts(0);
        StorageManager::Instance()->SetGameWonSessionAttempts(0);
    }
    GameState = eGameState::Idle;
    CurrContinueAmount = 0;
    KillAllTweensWithExclusionsList();
    engine::Time::setTimeScale(1);
}

void GameManagerBase::onEnable() {
    // The callback holds a bare this, so the connection must not outlive the manager.
    m_Connections += RemoteSettingsManager::OnFirebaseRemotConfigUpdated.connect([this](bool i_IsUpdated) { OnFirebaseRemotConfigUpdated(i_IsUpdated); });
}

void GameManagerBase::OnFirebaseRemotConfigUpdated(bool) {}

void GameManagerBase::GameOver(bool i_ForceNoContinue) {
    // With a maximum of 1, the first failure goes to LevelFailed; after one LevelContinue the
    // count is 1 and the next failure is final.
    if (CurrContinueAmount >= MaxContinueAmount() || i_ForceNoContinue)
        LevelFailedNoContinue();
    else
        LevelFailed();
}

void GameManagerBase::ResetGame() {
    GameState = eGameState::Idle;
    CurrContinueAmount = 0;
    KillAllTweensWithExclusionsList();
    engine::Time::setTimeScale(1);
    // Raised after the state, tweens and time scale are restored, and before LevelLoaded announces
    // the level.
    OnGameReset.raise();
    LevelLoaded();
}

void GameManagerBase::ResetLevel() {
    GameState = eGameState::Idle;
    CurrContinueAmount = 0;
    KillAllTweensWithExclusionsList();
    engine::Time::setTimeScale(1);
    OnLevelReset.raise();
    LevelLoaded();
}

void GameManagerBase::KillAllTweensWithExclusionsList() {
    // Tweens listed in IdsBase keep running; the others are killed.
    std::vector<engine::TweenId> exclusions(std::begin(TweenIDsBase::IdsBase), std::end(TweenIDsBase::IdsBase));
    engine::Tweens::killAll(false, exclusions);
}

void GameManagerBase::PauseGame() {
    // Only a running game becomes Paused, so pausing during GamePreOver keeps that state for
    // UnPauseGame to leave alone. The event is raised either way.
    if (GameState == eGameState::Playing) GameState = eGameState::Paused;
    OnGamePause.raise();
}

void GameManagerBase::UnPauseGame() {
    if (GameState == eGameState::Paused) GameState = eGameState::Playing;
    OnGameUnPause.raise();
}

void GameManagerBase::LevelLoaded() {
    AdsManager::Instance()->LevelLoaded();
    AnalyticsManager::Instance()->LevelLoaded();
    OnLevelLoaded.raise();
}

void GameManagerBase::StartGame() { LevelStarted(); }

void GameManagerBase::LevelStarted() {
    GameState = eGameState::Playing;
    CurrContinueAmount = 0;
    AnalyticsManager::Instance()->LevelStarted();
    OnLevelStarted.raise();
}

void GameManagerBase::LevelCompleted() {
    GameState = eGameState::Finished;
    // The saturating add holds the counter at the largest int where a plain + 1 would overflow.
    StorageManager::Instance()->SetGameWonSessionAttempts(engine::saturatingAdd(StorageManager::Instance()->GameWonSessionAttempts(), 1));
    AnalyticsManager::Instance()->LevelCompleted();
    AdsManager::Instance()->LevelCompleted();
    OnLevelCompleted.raise();
}

void GameManagerBase::LevelContinue() {
    GameState = eGameState::Playing;
    ++CurrContinueAmount;
    AnalyticsManager::Instance()->LevelContinued();
    OnLevelContinue.raise();
}

void GameManagerBase::LevelFailed() {
    // Not final yet: the counter, analytics and ads are left for LevelFailedNoContinue, since
    // LevelContinue may still return to Playing.
    GameState = eGameState::GamePreOver;
    OnLevelFailed.raise();
}

void GameManagerBase::LevelFailedNoContinue() {
    GameState = eGameState::GameOver;
    StorageManager::Instance()->SetGameOverSessionAttempts(engine::saturatingAdd(StorageManager::Instance()->GameOverSessionAttempts(), 1));
    AnalyticsManager::Instance()->LevelFailed();
    AdsManager::Instance()->LevelFailed();
    OnLevelFailedNoContinue.raise();
}

}  // namespace GameManagerV1

void GameManager::OnAwakeEvent() {
    GameManagerBase::OnAwakeEvent();
    m_ExtraGameState = eExtraGameState::Idle;
    StorageManager::Instance()->SetCurrentLevel(1);
    GameConfig::Instance();
}

void GameManager::onEnable() {
    GameManagerBase::onEnable();
    m_Connections += LevelFlowEvents::FailAnimationCompleted.connect([this] { fieldFailAnimationCompletedCallback(); });
    m_Connections += LevelFlowEvents::NoTimesLeftAnimationCompleted.connect([this] { noTimesLeftCompletedCallback(); });
    m_Connections += LevelFlowEvents::MergeFinished.connect(
        [this](int c, bool i, int m, int o, int n) { mergeFinishedCallback(c, i, m, o, n); });
}

void GameManager::start() { LevelLoaded(); }

void GameManager::mergeFinishedCallback(int, bool, int, int i_OldMaxIndex, int i_NewMaxIndex) {
    // One completed level per step of the highest index: going from 4 to 6 completes two, and no
    // rise starts nothing.
    if (i_NewMaxIndex - i_OldMaxIndex > 0) startRoutine(levelCompleSequence(i_NewMaxIndex - i_OldMaxIndex));
}

engine::Routine GameManager::levelCompleSequence(int i_Count) {
    co_await engine::Seconds{0.1f};
    for (int i = 0; i < i_Count; ++i) {
        LevelCompleted();
        // Gives each completed level its own frame, so listeners handle one before the next
        // begins.
        co_await engine::NextFrame{};
    }
}

void GameManager::LevelCompleted() {
    GameManagerBase::LevelCompleted();
    // Raised after the base call, so completion listeners still see the finished level's number,
    // while LevelStarted below reports the new one.
    StorageManager::Instance()->SetCurrentLevel(engine::saturatingAdd(StorageManager::Instance()->CurrentLevel(), 1));
    // LevelStarted clears the count, but continues are limited per game and not per level, so the
    // count is put back. OnLevelStarted listeners see 0 meanwhile.
    const int continues = CurrContinueAmount;
    LevelStarted();
    CurrContinueAmount = continues;
}

void GameManager::LevelStarted() {
    GameManagerBase::LevelStarted();
    m_ExtraGameState = eExtraGameState::Playing;
}

void GameManager::noTimesLeftCompletedCallback() {
    // A continue is offered only when one is left and a reward video is ready; otherwise the fail
    // animation leads on to SetExtraStateFail.
    if (CurrContinueAmount < MaxContinueAmount() && AdsManager::Instance()->IsRewardVideoLoaded())
        LevelFailed();
    else
        SendStartFailAnimation();
}

void GameManager::LevelFailed() {
    // Set before the base call, so that OnLevelFailed listeners already find it.
    m_ExtraGameState = eExtraGameState::GameOver;
    GameManagerBase::LevelFailed();
}

void GameManager::LevelContinue() {
    GameManagerBase::LevelContinue();
    m_ExtraGameState = eExtraGameState::Playing;
}

void GameManager::SendStartFailAnimation() { StartFailAnimationListeners.raise(); }

void GameManager::fieldFailAnimationCompletedCallback() { SetExtraStateFail(); }

void GameManager::SetExtraStateFail() {
    // The second state is already GameOver after a continue was offered, so this case lets the
    // refusal through. Without it the guard below would swallow the final failure.
    const bool declined = m_ExtraGameState == eExtraGameState::GameOver && GameState == eGameState::GamePreOver;
    if (m_ExtraGameState == eExtraGameState::Idle || m_ExtraGameState == eExtraGameState::Playing || declined) {
        m_ExtraGameState = eExtraGameState::GameOver;
        PreLevelFailedNoContinueListeners.raise();
    }
}

void GameManager::SetExtraStateFinished() {
    if (m_ExtraGameState == eExtraGameState::Idle || m_ExtraGameState == eExtraGameState::Playing) {
        m_ExtraGameState = eExtraGameState::Finished;
        PreLevelCompletedListeners.raise();
    }
}

void GameManager::ResetGame() {
    auto afterCover = [this] {
        // Old routines stop first, including pending level completions; in the other order the new
        // routine would be stopped as well.
        stopAllRoutines();
        startRoutine(fadeOnCompleteCallbackSequence());
    };
    // A cover that answers true must call back, or the reset never happens.
    if (!m_CoverScreen || !m_CoverScreen(afterCover)) afterCover();
}

engine::Routine GameManager::fadeOnCompleteCallbackSequence() {
    co_await engine::NextFrame{};
    StorageManager::Instance()->SetCurrentLevel(1);
    m_ExtraGameState = eExtraGameState::Idle;
    engine::Time::setTimeScale(1);
    GameConfig::Instance()->InitNewGame();
    StorageManager::Instance()->SetCurrentScore(0);
    // Comes last so that OnGameReset listeners find level 1 and score 0. The qualified name avoids
    // the override, which would start another cover and reset again.
    GameManagerBase::ResetGame();
}

}  // namespace VarnokSDKSlim
