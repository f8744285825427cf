#include "engine/platform/sdl/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

// A stall longer than this (debugger, dragged window) is not caught up sample by sample.
constexpr double k_MaxSilentStepSeconds = 0.25;

}  // namespace

SdlAudioOutput::SdlAudioOutput(const SdlAudioConfig& i_Config) : m_Config(i_Config) {
    m_Config.sampleRate = std::clamp(m_Config.sampleRate, 8000, 192000);
    m_Config.leadSeconds = std::clamp(m_Config.leadSeconds, 0.02, 0.5);
    m_SilentClock = std::chrono::steady_clock::now();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warn(std::string("No audio (") + SDL_GetError() + "); sound is off");
        return;
    }
    m_AudioStarted = true;
    SDL_AudioSpec want{};
    want.freq = m_Config.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = nullptr;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the device really plays.
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_Device == 0) {
        // The subsystem stays up until this output goes: shutting it down can take a tenth of a
        // second on some drivers, and start-up is no time to wait for it.
        Log::warn(std::string("No audio device (") + SDL_GetError() + "); sound is off");
        return;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::info(std::string("Audio: ") + (driver ? driver : "?") + ", " + std::to_string(m_Config.sampleRate) + " Hz");
    SDL_PauseAudioDevice(m_Device, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    if (m_Device != 0) SDL_CloseAudioDevice(m_Device);
    if (m_AudioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::setPaused(bool i_Paused) {
    if (m_Device != 0) SDL_PauseAudioDevice(m_Device, i_Paused ? 1 : 0);
}

double SdlAudioOutput::queuedSeconds() const {
    if (m_Device == 0) return 0;
    return double(SDL_GetQueuedAudioSize(m_Device)) / double(sizeof(float)) / m_Config.sampleRate;
}

void SdlAudioOutput::mixFrames(size_t i_Frames) {
    m_Buffer.resize(i_Frames);
    mix(m_Buffer.data(), i_Frames);
}

void SdlAudioOutput::pump() {
    const size_t lead = size_t(std::lround(m_Config.leadSeconds * m_Config.sampleRate));
    if (m_Device == 0) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point now = Clock::now();
        double elapsed = std::chrono::duration<double>(now - m_SilentClock).count();
        if (elapsed > k_MaxSilentStepSeconds) {
            elapsed = k_MaxSilentStepSeconds;
            m_SilentClock = now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(elapsed));
        }
        const size_t frames = size_t(elapsed * m_Config.sampleRate);
        if (frames == 0) return;
        // Advance by whole frames only, so the fractional rest carries into the next pump.
        m_SilentClock += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(frames) / m_Config.sampleRate));
        // Nobody hears it: the sounds run their course without a sample being made or mixed.
        advance(frames);
        return;
    }
    const size_t queued = SDL_GetQueuedAudioSize(m_Device) / sizeof(float);
    if (queued >= lead) return;
    const size_t frames = lead - queued;
    mixFrames(frames);
    if (SDL_QueueAudio(m_Device, m_Buffer.data(), Uint32(frames * sizeof(float))) != 0 && !m_QueueFailureLogged) {
        m_QueueFailureLogged = true;
        Log::warn(std::string("Audio could not be queued: ") + SDL_GetError());
    }
}

}  // namespace engine
