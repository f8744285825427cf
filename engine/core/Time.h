#pragma once
// Frame timing as the game sees it. Only the scene advances it; nothing outside the platform
// backends reads a system clock.
#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime() { return s_DeltaTime; }
    static float unscaledDeltaTime() { return s_UnscaledDeltaTime; }
    // Game time in seconds since start (scaled by timeScale).
    static double time() { return s_Time; }
    // Real time in seconds since start (never scaled).
    static double unscaledTime() { return s_UnscaledTime; }
    static float timeScale() { return s_TimeScale; }
    static void setTimeScale(float i_Scale) { s_TimeScale = i_Scale < 0 ? 0 : i_Scale; }
    static int64_t frameCount() { return s_FrameCount; }
    static int targetFrameRate() { return s_TargetFrameRate; }
    static void setTargetFrameRate(int i_Fps) { s_TargetFrameRate = i_Fps; }

    // Advances one frame of i_RealSeconds. Called by the scene only.
    static void advance(double i_RealSeconds);
    // Back to zero (tests and scene reset).
    static void reset();

private:
    static inline float s_DeltaTime = 0;
    static inline float s_UnscaledDeltaTime = 0;
    static inline double s_Time = 0;
    static inline double s_UnscaledTime = 0;
    static inline float s_TimeScale = 1;
    static inline int64_t s_FrameCount = 0;
    static inline int s_TargetFrameRate = 60;
};

inline void Time::advance(double i_RealSeconds) {
    s_UnscaledDeltaTime = static_cast<float>(i_RealSeconds);
    s_DeltaTime = static_cast<float>(i_RealSeconds * s_TimeScale);
    s_Time += i_RealSeconds * s_TimeScale;
    s_UnscaledTime += i_RealSeconds;
    ++s_FrameCount;
}

inline void Time::reset() {
    s_DeltaTime = s_UnscaledDeltaTime = 0;
    s_Time = s_UnscaledTime = 0;
    s_TimeScale = 1;
    s_FrameCount = 0;
}

}  // namespace engine
