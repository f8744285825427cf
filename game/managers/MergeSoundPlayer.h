#pragma once
// A rising pluck on every merge step, higher for each step of the combo. Plays through the
// SoundManager, which owns the channels and the mute switches.
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/services/Audio.h"
#include "game/frame/GameSounds.h"

namespace VN::Game::Managers {

class MergeSoundPlayer : public engine::Component {
public:
    // Sound-effect scale of the pluck.
    float m_MergeVolume = 0.8f;

    // The clip for that combo step, made on first use and kept.
    const std::shared_ptr<const engine::AudioClip>& MergeClip(int i_Combo);

protected:
    void onEnable() override;

private:
    void comboUpdatedCallback(int i_Combo);

    std::array<std::shared_ptr<const engine::AudioClip>, VarnokSDKSlim::k_MergeClipMaxStep> m_MergeClips;
};

}  // namespace VN::Game::Managers
