#pragma once
// Progress of the long-running tasks (score and combo goals). Every change goes straight to the
// settings store, so it survives level changes, resets and a killed process.
#include <string>

#include "engine/core/Event.h"
#include "game/frame/Singleton.h"

namespace VarnokSDKSlim {
struct TaskData;
}

namespace VN::Game::Managers {

class TasksManager : public VarnokSDKSlim::Singleton<TasksManager> {
public:
    // Raised once per score gain or combo step that completed at least one task.
    static inline engine::Event<> NewCompletedListeners;
    // (task index, stored progress) after each change of a task's progress.
    static inline engine::Event<int, int> TaskProgressListeners;
    // (task index, "Coins" or "PayPal", amount) when a claim is paid.
    static inline engine::Event<int, std::string, int> TaskClaimedListeners;

    void fieldComboUpdatedCallback(int i_Combo);
    void scoreUpdatedCallback(int i_Score, int i_ScoreAdd);
    // Prices the cash rewards of every task with one lookup (-1 while the cash feature is off).
    static void InitPayPal();
    // Whether any task is completed and not yet claimed.
    static bool HasUnclaimed();

protected:
    void onEnable() override;

private:
    template <class F>
    void addProgress(int i_Kind, F i_Add);
};

}  // namespace VN::Game::Managers
