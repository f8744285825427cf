#pragma once
// One music channel and two sound-effect channels (game and interface), muted by the stored
// switches "IsMusicMuted" and "IsSFXMuted". The channels only mirror the switches.
#include <memory>

#include "engine/services/Audio.h"
#include "game/frame/ExecutionOrder.h"
#include "game/frame/Singleton.h"

namespace VarnokSDKSlim {

class SoundManager;

namespace SoundManagerV1 {

class SoundManagerBase : public Singleton<::VarnokSDKSlim::SoundManager> {
public:
    std::shared_ptr<engine::AudioChannel> MusicSource;
    std::shared_ptr<engine::AudioChannel> SFXGameAudioSource;
    std::shared_ptr<engine::AudioChannel> SFXUIAudioSource;
    std::shared_ptr<const engine::AudioClip> UIClickSFX;

    int startupPriority() const override { return eExecutionOrderBase::SoundManager; }

    // The stored switches, read on every call.
    bool IsMusicMuted() const;
    void SetIsMusicMuted(bool i_Value);
    bool IsSFXMuted() const;
    void SetIsSFXMuted(bool i_Value);

    virtual void OnGameReset() {}
    // The interface click, once, on the interface channel.
    virtual void PlayUIClickSound();
    // The clip once on the game channel; nothing unless i_VolumeScale > 0.
    virtual void PlaySFX(std::shared_ptr<const engine::AudioClip> i_Clip, float i_VolumeScale);
    virtual void PlayMusic(std::shared_ptr<const engine::AudioClip> i_Clip);
    // Starts the music channel with its clip.
    virtual void PlayMusic();
    virtual void ToggleMusicMute();
    // Stores the switch, then applies the mute states.
    virtual void SetMusicMute(bool i_Mute);
    virtual void ToggleSFXMute();
    virtual void SetSFXMute(bool i_Mute);

    // Mirrors the stored switches on the channels. Without the interface channel neither
    // sound-effect channel is touched.
    void ApplyMuteStates();
    // Silences the music channel while held (a rewarded video), without the stored switch; holds nest.
    void HoldMusicMute(bool i_Hold);

protected:
    void OnAwakeEvent() override;
    void onEnable() override;

private:
    int m_MusicMuteHolds = 0;
};

}  // namespace SoundManagerV1

class SoundManager : public SoundManagerV1::SoundManagerBase {};

}  // namespace VarnokSDKSlim
