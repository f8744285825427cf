/*
 * Plays music and effects on three channels and derives their mute state from two PlayerPrefs
 * switches and a hold counter. SetMusicMute and SetSFXMute store a switch and then call
 * ApplyMuteStates, which reads it back; the plain SetIs setters store without touching a channel.
 * A channel that is not set is skipped.
 */
#include "game/frame/SoundManager.h"

#include <algorithm>

#include "game/frame/GameManager.h"
#include "game/frame/PlayerPrefs.h"

namespace VarnokSDKSlim::SoundManagerV1 {

bool SoundManagerBase::IsMusicMuted() const { return PlayerPrefs::GetInt("IsMusicMuted", 0) == 1; }
void SoundManagerBase::SetIsMusicMuted(bool i_Value) { PlayerPrefs::SetInt("IsMusicMuted", i_Value ? 1 : 0); }
bool SoundManagerBase::IsSFXMuted() const { return PlayerPrefs::GetInt("IsSFXMuted", 0) == 1; }
void SoundManagerBase::SetIsSFXMuted(bool i_Value) { PlayerPrefs::SetInt("IsSFXMuted", i_Value ? 1 : 0); }

void SoundManagerBase::PlayUIClickSound() {
    if (SFXUIAudioSource) SFXUIAudioSource->play(UIClickSFX);
}

void SoundManagerBase::PlaySFX(std::shared_ptr<const engine::AudioClip> i_Clip, float i_VolumeScale) {
    if (SFXGameAudioSource && i_VolumeScale > 0) SFXGameAudioSource->play(std::move(i_Clip), i_VolumeScale);
}

void SoundManagerBase::PlayMusic(std::shared_ptr<const engine::AudioClip> i_Clip) {
    if (MusicSource) MusicSource->setClip(std::move(i_Clip));
    PlayMusic();
}

void SoundManagerBase::PlayMusic() {
    if (MusicSource) MusicSource->playLooping();
}

void SoundManagerBase::ToggleMusicMute() { SetMusicMute(!IsMusicMuted()); }

void SoundManagerBase::SetMusicMute(bool i_Mute) {
    SetIsMusicMuted(i_Mute);
    ApplyMuteStates();
}

void SoundManagerBase::ToggleSFXMute() { SetSFXMute(!IsSFXMuted()); }

void SoundManagerBase::SetSFXMute(bool i_Mute) {
    SetIsSFXMuted(i_Mute);
    ApplyMuteStates();
}

void SoundManagerBase::ApplyMuteStates() {
    // Either reason mutes the music, so releasing the last hold does not unmute a player who
    // switched music off.
    if (MusicSource) MusicSource->setMute(IsMusicMuted() || m_MusicMuteHolds > 0);
    if (SFXUIAudioSource) {
        const bool muted = IsSFXMuted();
        if (SFXGameAudioSource) SFXGameAudioSource->setMute(muted);
        SFXUIAudioSource->setMute(muted);
    }
}

void SoundManagerBase::HoldMusicMute(bool i_Hold) {
    // Two holds and one release leave 1, still muted. The floor at 0 matters for a surplus
    // release: at -1, the next hold would only reach 0 and mute nothing.
    m_MusicMuteHolds = i_Hold ? m_MusicMuteHolds + 1 : std::max(0, m_MusicMuteHolds - 1);
    ApplyMuteStates();
}

void SoundManagerBase::OnAwakeEvent() {
    Singleton<::VarnokSDKSlim::SoundManager>::OnAwakeEvent();
    ApplyMuteStates();
}

void SoundManagerBase::onEnable() {
    // The lambda calls the virtual OnGameReset, so an override in a derived manager runs.
    m_Connections += GameManagerV1::GameManagerBase::OnGameReset.connect([this] { OnGameReset(); });
}

}  // namespace VarnokSDKSlim::SoundManagerV1
