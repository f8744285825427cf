/*
 * Mixes the sounds of several channels into one mono buffer. A channel keeps a position and volume
 * per one-shot voice, beside one loop position; the output zeroes the buffer, lets each living
 * channel add to it, then clamps the sum. advance moves the same positions without making samples,
 * so time passes alike whether sounds are mixed or not. The output holds channels weakly, so one
 * leaves the mix when its last handle goes.
 */
#include "engine/services/Audio.h"

#include <algorithm>

namespace engine {

const std::vector<float>& AudioClip::samples() const {
    if (!m_Made) {
        m_Made = true;
        if (m_Make) m_Samples = m_Make();
        // Keeps samples().size() equal to frameCount(): mixInto uses the first and advance the
        // second to end and wrap sounds.
        m_Samples.resize(m_Frames, 0.f);
    }
    return m_Samples;
}

void AudioChannel::play(std::shared_ptr<const AudioClip> i_Clip, float i_VolumeScale) {
    if (!i_Clip || m_Muted) return;
    const float volume = m_Volume * i_VolumeScale;
    m_Output.onPlay(*this, *i_Clip, volume, false);
    // The volume is fixed here, so a later setVolume changes the loop but not one-shots under way.
    // The move must follow onPlay, which still needs the clip.
    m_Voices.push_back({std::move(i_Clip), 0, volume});
}

void AudioChannel::playLooping() {
    if (!m_Clip) return;
    m_Looping = true;
    m_LoopPosition = 0;
    m_Output.onPlay(*this, *m_Clip, m_Volume, true);
}

void AudioChannel::stop() {
    const bool wasPlaying = isPlaying();
    m_Looping = false;
    m_LoopPosition = 0;
    m_Voices.clear();
    if (wasPlaying) m_Output.onStop(*this);
}

void AudioChannel::mixInto(float* io_Mix, size_t i_Frames) {
    for (Voice& voice : m_Voices) {
        const auto& samples = voice.clip->samples();
        for (size_t i = 0; i < i_Frames && voice.position < samples.size(); ++i, ++voice.position)
            if (!m_Muted) io_Mix[i] += samples[voice.position] * voice.volume;
    }
    std::erase_if(m_Voices, [](const Voice& v) { return v.position >= v.clip->samples().size(); });
    if (m_Looping && m_Clip && !m_Clip->samples().empty()) {
        const auto& samples = m_Clip->samples();
        for (size_t i = 0; i < i_Frames; ++i) {
            if (!m_Muted) io_Mix[i] += samples[m_LoopPosition] * m_Volume;
            m_LoopPosition = (m_LoopPosition + 1) % samples.size();
        }
    }
}

void AudioChannel::advance(size_t i_Frames) {
    for (Voice& voice : m_Voices) voice.position = std::min(voice.position + i_Frames, voice.clip->frameCount());
    std::erase_if(m_Voices, [](const Voice& v) { return v.position >= v.clip->frameCount(); });
    // Position 90 in a clip of 100 frames, advanced by 30, becomes 120 % 100 = 20.
    if (m_Looping && m_Clip && m_Clip->frameCount() > 0) m_LoopPosition = (m_LoopPosition + i_Frames) % m_Clip->frameCount();
}

std::shared_ptr<AudioChannel> AudioOutput::createChannel(const std::string& i_Name) {
    auto channel = std::make_shared<AudioChannel>(*this, i_Name);
    std::erase_if(m_Channels, [](const std::weak_ptr<AudioChannel>& c) { return c.expired(); });
    m_Channels.push_back(channel);
    return channel;
}

void AudioOutput::mix(float* o_Samples, size_t i_Frames) {
    std::fill(o_Samples, o_Samples + i_Frames, 0.f);
    for (auto& weak : m_Channels)
        if (auto channel = weak.lock()) channel->mixInto(o_Samples, i_Frames);
    // Clamped only after the last channel: 0.8 + 0.7 - 0.6 gives 0.9, where clamping midway would
    // give 0.4.
    for (size_t i = 0; i < i_Frames; ++i) o_Samples[i] = std::clamp(o_Samples[i], -1.f, 1.f);
}

void AudioOutput::advance(size_t i_Frames) {
    for (auto& weak : m_Channels)
        if (auto channel = weak.lock()) channel->advance(i_Frames);
}

}  // namespace engine
