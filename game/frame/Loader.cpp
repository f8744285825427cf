/*
 * Runs the level load, the creeping bar and the final delay as separate routines. loadSequence
 * polls the load and starts stopSequence once it reaches the hold point; stopSequence later sets
 * the flag that lets loadSequence activate the level.
 */
#include "game/frame/Loader.h"

#include "engine/core/LevelLoading.h"
#include "engine/core/Log.h"
#include "engine/ui/Slider.h"

namespace VarnokSDKSlim {

namespace {
constexpr float k_Hold = 0.9f;
constexpr float k_Step = 0.01f;
}  // namespace

void Loader::awake() {
    startRoutine(loadSequence());
    m_Progress = startRoutine(progressSequence());
}

engine::Routine Loader::loadSequence() {
    co_await engine::NextFrame{};
    m_Operation = engine::LevelLoading::loadAsync(SceneName);
    if (!m_Operation) {
        engine::Log::error("Loader: the level '" + SceneName + "' cannot be loaded");
        co_return;
    }
    while (!m_Operation->isDone()) {
        if (m_Operation->progress() >= k_Hold) {
            // The load is polled every frame, so this flag keeps the delay from being started
            // again.
            if (!m_IsInitStop) {
                m_IsInitStop = true;
                startRoutine(stopSequence());
            }
            if (m_IsSwitchAllowed) m_Operation->allowSceneActivation = true;
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine Loader::progressSequence() {
    while (auto* bar = Slider.get()) {
        if (bar->value() >= k_Hold) co_return;
        // From 0 the bar needs about 90 frames to reach the hold value.
        bar->setValue(std::min(k_Hold, bar->value() + k_Step));
        co_await engine::NextFrame{};
    }
}

engine::Routine Loader::stopSequence() {
    // Stops the creep first, so the bar stands still during the delay before it jumps to full.
    stopRoutine(m_Progress);
    co_await engine::Seconds{DelayToSwitchScene};
    if (auto* bar = Slider.get()) bar->setValue(1.f);
    m_IsSwitchAllowed = true;
}

}  // namespace VarnokSDKSlim
