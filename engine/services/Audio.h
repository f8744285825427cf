#pragma once
// Audio channels and the output that mixes them. Main thread only: a backend calls mix() once
// per frame and queues the samples with its device.
//
// A channel plays one-shot clips (dropped while muted) and one looping clip (kept silent while
// muted, so unmuting resumes it). Channels belong to the output that made them; the output must
// outlive every channel handle.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Mono PCM samples in -1..1, given at once or made by a function the first time they are needed
// (main thread only), so a sound that is never heard is never synthesised.
class AudioClip {
public:
    AudioClip(std::string i_Name, std::vector<float> i_Samples, int i_SampleRate = 44100)
        : m_Name(std::move(i_Name)), m_Samples(std::move(i_Samples)), m_Frames(m_Samples.size()), m_Made(true), m_SampleRate(i_SampleRate) {}
    // A clip of i_Frames samples from i_Make; what it returns is cut or padded with silence to that.
    AudioClip(std::string i_Name, size_t i_Frames, std::function<std::vector<float>()> i_Make, int i_SampleRate = 44100)
        : m_Name(std::move(i_Name)), m_Make(std::move(i_Make)), m_Frames(i_Frames), m_SampleRate(i_SampleRate) {}

    const std::string& name() const { return m_Name; }
    // Makes the samples on first use.
    const std::vector<float>& samples() const;
    size_t frameCount() const { return m_Frames; }
    bool isMade() const { return m_Made; }
    int sampleRate() const { return m_SampleRate; }
    float lengthSeconds() const { return m_SampleRate > 0 ? static_cast<float>(m_Frames) / m_SampleRate : 0.f; }

private:
    std::string m_Name;
    mutable std::vector<float> m_Samples;
    std::function<std::vector<float>()> m_Make;
    size_t m_Frames = 0;
    mutable bool m_Made = false;
    int m_SampleRate;
};

class AudioOutput;

class AudioChannel {
public:
    AudioChannel(AudioOutput& i_Output, std::string i_Name) : m_Output(i_Output), m_Name(std::move(i_Name)) {}
    AudioChannel(const AudioChannel&) = delete;
    AudioChannel& operator=(const AudioChannel&) = delete;

    const std::string& name() const { return m_Name; }

    // Plays the clip once at volume() * i_VolumeScale; nothing while muted or without a clip.
    void play(std::shared_ptr<const AudioClip> i_Clip, float i_VolumeScale = 1.f);
    // The clip playLooping() plays.
    void setClip(std::shared_ptr<const AudioClip> i_Clip) { m_Clip = std::move(i_Clip); }
    const std::shared_ptr<const AudioClip>& clip() const { return m_Clip; }
    // Starts the set clip from its beginning, repeating.
    void playLooping();
    // Stops the looping clip and every one-shot.
    void stop();
    bool isPlaying() const { return m_Looping || !m_Voices.empty(); }

    void setMute(bool i_Mute) { m_Muted = i_Mute; }
    bool isMuted() const { return m_Muted; }
    void setVolume(float i_Volume) { m_Volume = i_Volume < 0 ? 0 : i_Volume; }
    float volume() const { return m_Volume; }

    // Adds i_Frames samples of this channel to io_Mix and advances its voices.
    void mixInto(float* io_Mix, size_t i_Frames);
    // Advances its voices by i_Frames as mixInto would, without reading a sample.
    void advance(size_t i_Frames);

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        size_t position = 0;
        float volume = 1;
    };
    AudioOutput& m_Output;
    std::string m_Name;
    std::shared_ptr<const AudioClip> m_Clip;
    std::vector<Voice> m_Voices;
    size_t m_LoopPosition = 0;
    bool m_Looping = false;
    bool m_Muted = false;
    float m_Volume = 1;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // A new channel that plays through this output.
    std::shared_ptr<AudioChannel> createChannel(const std::string& i_Name);
    // Sum of every channel's next i_Frames samples, clipped to -1..1.
    void mix(float* o_Samples, size_t i_Frames);
    // Lets i_Frames samples of time pass with nothing to hear: sounds run their course unmixed.
    void advance(size_t i_Frames);

    // Hooks for backends and recorders, called as channels start and stop sounds.
    virtual void onPlay(const AudioChannel& i_Channel, const AudioClip& i_Clip, float i_Volume, bool i_Looping) {
        (void)i_Channel, (void)i_Clip, (void)i_Volume, (void)i_Looping;
    }
    virtual void onStop(const AudioChannel& i_Channel) { (void)i_Channel; }

private:
    std::vector<std::weak_ptr<AudioChannel>> m_Channels;
};

// Sends nothing to a device and remembers what was played (tests, headless runs).
class NullAudioOutput final : public AudioOutput {
public:
    struct Played {
        std::string channel;
        std::string clip;
        float volume = 1;
        bool looping = false;
        bool muted = false;
    };
    void onPlay(const AudioChannel& i_Channel, const AudioClip& i_Clip, float i_Volume, bool i_Looping) override {
        // A long headless run keeps only the recent history.
        if (m_Played.size() >= k_MaxPlayed) m_Played.erase(m_Played.begin(), m_Played.begin() + k_MaxPlayed / 2);
        m_Played.push_back({i_Channel.name(), i_Clip.name(), i_Volume, i_Looping, i_Channel.isMuted()});
    }
    static constexpr size_t k_MaxPlayed = 4096;
    const std::vector<Played>& played() const { return m_Played; }
    void clear() { m_Played.clear(); }

private:
    std::vector<Played> m_Played;
};

}  // namespace engine
