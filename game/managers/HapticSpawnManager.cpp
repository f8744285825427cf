/*
 * Collects vibration requests from board events and plays the strongest one at the next update.
 * Haptic stores the winning priority and type, and update consumes them; a priority of -1 means
 * nothing is pending and lets the component sleep.
 */
#include "game/managers/HapticSpawnManager.h"

#include "game/frame/GameConfig.h"
#include "game/frame/HapticManager.h"
#include "game/frame/Managers.h"
#include "game/objects/Cell.h"
#include "game/objects/Field.h"

namespace VN::Game::Managers {

void HapticSpawnManager::onEnable() {
    using VN::Game::Objects::Cell;
    m_Connections += VN::Game::Objects::Field::MergeStepCompletedListeners.connect([this] { fieldMergeStepCompletedCallback(); });
    m_Connections += Cell::StartClickAnimationListeners.connect([this](Cell* c) { startClickAnimationCallback(c); });
    m_Connections += Cell::StartWrongClickAnimationListeners.connect([this](Cell* c) { startWrongClickAnimationCallback(c); });
}

void HapticSpawnManager::Haptic(eEvent i_Event) {
    auto& haptic = VarnokSDKSlim::GameConfig::Instance()->Settings.Haptic;
    const auto* data = haptic.GetHapticData(static_cast<VarnokSDKSlim::eHapticEvent>(i_Event));
    // The comparison is strict, so on equal priority the first request stays. Priorities 1, 3 and
    // 2 in one frame leave 3; a negative priority can never win.
    if (!data || !data->IsWork || data->Priority <= m_LastPriority || !haptic.IsWork()) return;
    m_LastPriority = data->Priority;
    m_HapticType = data->HapticType;
}

void HapticSpawnManager::update() {
    if (m_LastPriority < 0) return;
    // Cleared before playing, so a missing manager drops the request instead of leaving it
    // pending.
    m_LastPriority = -1;
    if (auto* managers = VarnokSDKSlim::Managers::Instance())
        if (auto* haptics = managers->HapticManager.get()) haptics->Haptic(m_HapticType, false, true);
}

}  // namespace VN::Game::Managers
