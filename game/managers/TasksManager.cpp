/*
 * Advances the stored tasks from combo and score events and puts a cash price on them. onEnable
 * subscribes to both events; their handlers drop input that does not count and pass the rest to
 * addProgress. That works directly on the task list inside GameConfig's settings, so the manager
 * holds no progress of its own.
 */
#include "game/managers/TasksManager.h"

#include "game/frame/KeptOffer.h"

#include <climits>

#include "game/frame/GameConfig.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/managers/CongratulationManager.h"
#include "game/managers/ScoreManager.h"
#include "game/objects/Field.h"

namespace VN::Game::Managers {

using VarnokSDKSlim::eTypeTarget;
using VarnokSDKSlim::GameConfig;

namespace {
std::vector<VarnokSDKSlim::TaskData>& tasks() { return GameConfig::Instance()->Settings.Tasks.Tasks; }
}  // namespace

void TasksManager::onEnable() {
    m_Connections += VN::Game::Objects::Field::ComboUpdatedListeners.connect([this](int c) { fieldComboUpdatedCallback(c); });
    m_Connections += ScoreManager::ScoreUpdatedListeners.connect([this](int s, int a) { scoreUpdatedCallback(s, a); });
}

// Feeds i_Add to the uncompleted tasks of one kind. Completed tasks are skipped, so their value no
// longer moves and they cannot announce completion again.
template <class F>
void TasksManager::addProgress(int i_Kind, F i_Add) {
    bool completedNow = false;
    auto& list = tasks();
    for (size_t i = 0; i < list.size(); ++i) {
        auto& task = list[i];
        if (static_cast<int>(task.TypeTarget) != i_Kind || task.IsCompleted()) continue;
        // Summed in long long and capped, since int overflow is undefined: 2147483640 + 50 is
        // stored as 2147483647.
        const long long next = static_cast<long long>(task.Value()) + i_Add;
        task.SetValue(static_cast<int>(next > INT_MAX ? INT_MAX : next));
        TaskProgressListeners.raise(static_cast<int>(i), task.Value());
        if (task.IsCompleted()) completedNow = true;
    }
    // Raised after the loop, so listeners find the whole list updated.
    if (completedNow) NewCompletedListeners.raise();
}

void TasksManager::fieldComboUpdatedCallback(int i_Combo) {
    // A combo step counts as one, whatever its length: reports of 1, 2 and 3 add two in total.
    if (i_Combo < 2) return;
    addProgress(static_cast<int>(eTypeTarget::Combo), 1);
}

void TasksManager::scoreUpdatedCallback(int, int i_ScoreAdd) {
    if (i_ScoreAdd <= 0) return;
    addProgress(static_cast<int>(eTypeTarget::Score), i_ScoreAdd);
}

void TasksManager::InitPayPal() {
    int price = -1;
    if (VarnokSDKSlim::Tamro::PPWrapper::IsWork()) {
        // An amount shown once stands until a cash task is claimed or the day ends.
        if (auto kept = VarnokSDKSlim::KeptOffer::Read(VarnokSDKSlim::KeptOffer::k_Task, 0)) {
            price = kept->Amount;
        } else {
            if (auto* congratulations = CongratulationManager::Instance()) price = congratulations->InitTask();
            VarnokSDKSlim::KeptOffer::Write(VarnokSDKSlim::KeptOffer::k_Task, 0, price, false);
        }
    }
    for (auto& task : tasks()) task.PayPalReward = price;
}

bool TasksManager::HasUnclaimed() {
    for (const auto& task : tasks())
        if (task.IsCompleted() && !task.IsDone()) return true;
    return false;
}

}  // namespace VN::Game::Managers
