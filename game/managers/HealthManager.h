#pragma once
// Health: the move allowance. A tap that merges nothing costs one point, every merge step after
// the first gives one back up to the full bar, a revive refills it.
#include "engine/core/Event.h"
#include "game/frame/Singleton.h"

namespace VN::Game::Managers {

class HealthManager : public VarnokSDKSlim::Singleton<HealthManager> {
public:
    // (i_Health after the change, i_Add +1 or -1)
    static inline engine::Event<int, int> UpdatedListeners;

    int Health();
    void SetHealth(int i_Health);
    void initIfNeed();

    void levelContinueCallback();
    void gameResetCallback();
    void fieldMergeFinishedCallback(int i_Combo, bool i_IsItem, int i_MaxMergeCount, int i_OldMaxIndex, int i_NewMaxIndex);
    void fieldComboUpdatedCallback(int i_Combo);

protected:
    void onEnable() override;

private:
    int fullHealth() const;
    bool m_WasInit = false;
};

}  // namespace VN::Game::Managers
