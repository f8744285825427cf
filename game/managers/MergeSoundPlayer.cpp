/*
 * Plays a clip through the SoundManager on each combo update, building each step's clip on first
 * use and reusing it afterwards.
 */
#include "game/managers/MergeSoundPlayer.h"

#include <algorithm>

#include "game/frame/SoundManager.h"
#include "game/objects/Field.h"

namespace VN::Game::Managers {

const std::shared_ptr<const engine::AudioClip>& MergeSoundPlayer::MergeClip(int i_Combo) {
    // Keeps the array index valid: combo 0 uses step 1 in slot 0, and combos past the maximum
    // repeat the last clip.
    const int step = std::clamp(i_Combo, 1, VarnokSDKSlim::k_MergeClipMaxStep);
    auto& clip = m_MergeClips[static_cast<size_t>(step - 1)];
    if (!clip) clip = VarnokSDKSlim::MakeMergeClip(step);
    return clip;
}

void MergeSoundPlayer::onEnable() {
    m_Connections += VN::Game::Objects::Field::ComboUpdatedListeners.connect([this](int c) { comboUpdatedCallback(c); });
}

void MergeSoundPlayer::comboUpdatedCallback(int i_Combo) {
    if (auto* sound = VarnokSDKSlim::SoundManager::Instance()) sound->PlaySFX(MergeClip(i_Combo), m_MergeVolume);
}

}  // namespace VN::Game::Managers
