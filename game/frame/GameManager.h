/*
 * Splits the flow into a general base, GameManagerBase, and the game's own GameManager, which
 * overrides the steps it extends and calls the base version from them. GameState and
 * m_ExtraGameState are kept side by side, and the guards on the final screens read both. Usual
 * order: LevelLoaded, StartGame, then completion or failure, with LevelContinue leading back from
 * a failure.
 */
#pragma once
// The level flow: when a level starts, completes, fails, continues and when the whole game is
// reset, announced through static game events.
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/frame/ExecutionOrder.h"
#include "game/frame/Singleton.h"

namespace VarnokSDKSlim {

// The base names this class as the Singleton's argument before it is defined, and the qualified
// name there needs this declaration first.
class GameManager;

// GamePreOver is a failure that can still be continued; GameOver is the final one.
enum class eGameState { Idle = 0, Playing = 1, Paused = 2, GamePreOver = 3, GameOver = 4, Finished = 5, IsReloading = 6 };

namespace GameManagerV1 {

// Identifiers of tweens that survive a reset.
struct TweenIDsBase {
    static constexpr int RateUsRays = -100;
    // A further tween is spared by adding its identifier to this array, which is copied at each
    // kill.
    static inline const int IdsBase[] = {RateUsRays};
};

class GameManagerBase : public Singleton<class ::VarnokSDKSlim::GameManager> {
public:
    eGameState GameState = eGameState::Idle;
    // Compared with MaxContinueAmount to decide whether another continue may be offered.
    int CurrContinueAmount = 0;

    // The events are static, so listeners can connect without an instance, and a game reset does
    // not disconnect them.
    static inline engine::Event<> OnGameReset;
    static inline engine::Event<> OnGamePause;
    static inline engine::Event<> OnGameUnPause;
    static inline engine::Event<> OnLevelReset;
    static inline engine::Event<> OnLevelContinue;
    static inline engine::Event<> OnLevelStarted;
    static inline engine::Event<> OnLevelCompleted;
    static inline engine::Event<> OnLevelLoaded;
    static inline engine::Event<> OnLevelFailed;
    static inline engine::Event<> OnLevelFailedNoContinue;

    int MaxContinueAmount() const;
    void SetMaxContinueAmount(int i_Value);

    int startupPriority() const override { return eExecutionOrderBase::GameManager; }

    virtual void OnFirebaseRemotConfigUpdated(bool i_IsUpdated);
    virtual void GameOver(bool i_ForceNoContinue);
    virtual void ResetGame();
    virtual void ResetLevel();
    virtual void KillAllTweensWithExclusionsList();
    virtual void PauseGame();
    virtual void UnPauseGame();
    virtual void LevelLoaded();
    virtual void StartGame();
    virtual void LevelStarted();
    virtual void LevelCompleted();
    virtual void LevelContinue();
    virtual void LevelFailed();
    virtual void LevelFailedNoContinue();
    // Raises the event alone: no state change, counter, analytics or ads, unlike LevelCompleted.
    void RaiseOnLevelCompleted() { OnLevelCompleted.raise(); }
    void RaiseOnLevelContinue() { OnLevelContinue.raise(); }

protected:
    void OnAwakeEvent() override;
    void onEnable() override;
};

}  // namespace GameManagerV1

class GameManager : public GameManagerV1::GameManagerBase {
public:
    enum class eExtraGameState { Idle = 0, Playing = 1, GameOver = 2, Finished = 3 };

    static inline engine::Event<> PreLevelFailedNoContinueListeners;
    static inline engine::Event<> PreLevelCompletedListeners;
    static inline engine::Event<> StartFailAnimationListeners;

    // Covers the screen and then calls back, or answers false when there is no cover (the level
    // gives it the full-screen fade); without it a reset goes ahead at once.
    std::function<bool(std::function<void()>)> m_CoverScreen;
    // Ensures the final screens are announced from suitable states only. Pausing does not touch
    // it.
    eExtraGameState m_ExtraGameState = eExtraGameState::Idle;

    void ResetGame() override;
    void LevelCompleted() override;
    void LevelContinue() override;
    void LevelStarted() override;
    void LevelFailed() override;
    void SendStartFailAnimation();
    // Repeated calls after a failure from Playing raise nothing, because the state is then already
    // GameOver.
    void SetExtraStateFail();
    void SetExtraStateFinished();

    void mergeFinishedCallback(int i_Combo, bool i_IsItem, int i_MaxMergeCount, int i_OldMaxIndex, int i_NewMaxIndex);
    void noTimesLeftCompletedCallback();
    void fieldFailAnimationCompletedCallback();
    // Being a member routine, it uses this after each wait, so the manager must stay alive while
    // it runs.
    engine::Routine levelCompleSequence(int i_Count);
    engine::Routine fadeOnCompleteCallbackSequence();

protected:
    void OnAwakeEvent() override;
    void onEnable() override;
    void start() override;
};

}  // namespace VarnokSDKSlim
