#pragma once
// Turns board events into vibration requests; all requests of one frame collapse into the one
// with the highest priority, played once per frame.
#include "game/frame/HapticManager.h"
#include "game/frame/Singleton.h"

namespace VN::Game::Objects {
class Cell;
}

namespace VN::Game::Managers {

class HapticSpawnManager : public VarnokSDKSlim::Singleton<HapticSpawnManager> {
public:
    enum class eEvent { WrongClick = 0, Click = 1, MergeCompleted = 2 };

    void Haptic(eEvent i_Event);
    void fieldMergeStepCompletedCallback() { Haptic(eEvent::MergeCompleted); }
    void startClickAnimationCallback(VN::Game::Objects::Cell*) { Haptic(eEvent::Click); }
    void startWrongClickAnimationCallback(VN::Game::Objects::Cell*) { Haptic(eEvent::WrongClick); }

    int m_LastPriority = -1;
    VarnokSDKSlim::eHapticTypes m_HapticType = VarnokSDKSlim::eHapticTypes::None;

protected:
    void onEnable() override;
    void update() override;
    double wakeUpIn() const override { return m_LastPriority >= 0 ? 0.0 : k_NeverWakes; }
};

}  // namespace VN::Game::Managers
