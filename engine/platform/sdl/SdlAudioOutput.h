#pragma once
// Sound through an SDL audio device in queue mode: no audio callback thread, so every channel is
// only ever touched on the main thread. pump() once per frame tops the device queue up to a
// short lead.
//
// Without a device (no sound card, headless, unknown SDL_AUDIODRIVER) it logs one line and runs
// silent: pump() still advances the channels by wall-clock time, so one-shots end as they would.
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/services/Audio.h"

namespace engine {

struct SdlAudioConfig {
    int sampleRate = 44100;
    double leadSeconds = 0.07;  // how much is kept queued ahead of the device
};

class SdlAudioOutput final : public AudioOutput {
public:
    // Opens the default device, or runs silent when there is none; never fails.
    explicit SdlAudioOutput(const SdlAudioConfig& i_Config = {});
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Mixes and queues just enough samples to keep the lead; main thread, once per frame.
    void pump();
    // Holds the device (what is queued stays queued) while the app is in the background.
    void setPaused(bool i_Paused);

    bool hasDevice() const { return m_Device != 0; }
    int sampleRate() const { return m_Config.sampleRate; }
    // Seconds of sound queued and not yet handed to the device; 0 when silent.
    double queuedSeconds() const;

private:
    void mixFrames(size_t i_Frames);

    SdlAudioConfig m_Config;
    uint32_t m_Device = 0;
    bool m_AudioStarted = false;
    bool m_QueueFailureLogged = false;
    std::vector<float> m_Buffer;
    std::chrono::steady_clock::time_point m_SilentClock;
};

}  // namespace engine
