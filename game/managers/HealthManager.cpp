/*
 * Keeps the health value in PlayerPrefs and changes it on board and game events. Access goes
 * through Health(), which first refills the bar once per instance, and SetHealth(), which stops at
 * zero. Listeners hear of losses, gains and revives, but not of a reset.
 */
#include "game/managers/HealthManager.h"

#include <algorithm>

#include "engine/core/Saturating.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameManager.h"
#include "game/frame/PlayerPrefs.h"
#include "game/objects/Field.h"

namespace VN::Game::Managers {

using VarnokSDKSlim::PlayerPrefs;

int HealthManager::fullHealth() const { return VarnokSDKSlim::GameConfig::Instance()->GamePlay.Health; }

int HealthManager::Health() {
    initIfNeed();
    return PlayerPrefs::GetInt("Health", fullHealth());
}

void HealthManager::SetHealth(int i_Health) { PlayerPrefs::SetInt("Health", std::max(0, i_Health)); }

void HealthManager::initIfNeed() {
    if (m_WasInit) return;
    // From here on the stored value counts; the first read replaces whatever an earlier run had
    // saved with the full bar.
    m_WasInit = true;
    SetHealth(fullHealth());
}

void HealthManager::onEnable() {
    using VarnokSDKSlim::GameManagerV1::GameManagerBase;
    using VN::Game::Objects::Field;
    m_Connections += GameManagerBase::OnLevelContinue.connect([this] { levelContinueCallback(); });
    m_Connections += GameManagerBase::OnGameReset.connect([this] { gameResetCallback(); });
    m_Connections += Field::MergeFinishedListeners.connect(
        [this](int c, bool i, int m, int o, int n) { fieldMergeFinishedCallback(c, i, m, o, n); });
    m_Connections += Field::ComboUpdatedListeners.connect([this](int c) { fieldComboUpdatedCallback(c); });
}

void HealthManager::fieldMergeFinishedCallback(int i_Combo, bool i_IsItem, int, int, int) {
    // Only a tap with combo 0 costs health, and using an item never does. At 0 health the
    // subtraction gives -1, which SetHealth stores as 0, and the event is still raised.
    if (i_Combo != 0 || i_IsItem) return;
    SetHealth(engine::saturatingSub(Health(), 1));
    UpdatedListeners.raise(Health(), -1);
}

void HealthManager::fieldComboUpdatedCallback(int i_Combo) {
    // With a full bar of 5 and health 4, combo step 2 gives 5 and step 3 then changes nothing.
    if (i_Combo < 2 || Health() >= fullHealth()) return;
    SetHealth(engine::saturatingAdd(Health(), 1));
    UpdatedListeners.raise(Health(), +1);
}

void HealthManager::levelContinueCallback() {
    SetHealth(fullHealth());
    // The +1 marks a gain, not its size: a refill from 0 to 5 also reports +1.
    UpdatedListeners.raise(Health(), +1);
}

void HealthManager::gameResetCallback() { SetHealth(fullHealth()); }

}  // namespace VN::Game::Managers
