#pragma once
// Desktop/phone platform: an SDL window with an accelerated, vsynced renderer; without
// acceleration the engine's rasteriser draws each frame and SDL presents it. Mouse and touch both arrive as pointer events in render-target
// pixels, which on high-DPI screens differ from window coordinates.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlRasterRenderer.h"
#include "engine/platform/sdl/SdlRenderer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

struct SdlWindowConfig {
    std::string title = "Game";
    int width = 720;
    int height = 1280;
    bool resizable = true;
    std::string fontPath;
    std::string boldFontPath;
};

class SdlWindowPlatform final : public Platform {
public:
    // Opens the window; returns null with a log line if SDL cannot provide one.
    static std::unique_ptr<SdlWindowPlatform> create(const SdlWindowConfig& i_Config);
    ~SdlWindowPlatform() override;
    SdlWindowPlatform(const SdlWindowPlatform&) = delete;
    SdlWindowPlatform& operator=(const SdlWindowPlatform&) = delete;

    Renderer& renderer() override;
    void pollEvents(std::vector<InputEvent>& o_Events) override;
    // Seconds since the platform was created.
    double nowSeconds() override;
    bool isHeadless() const override { return false; }
    // Sleeps off whatever vsync did not already wait for.
    void delayUntilNextFrame(double i_TargetFps) override;
    bool isVsynced() const { return m_Vsync; }
    // Shows a message box over the window and waits until the player closes it.
    void showError(const std::string& i_Title, const std::string& i_Message);

private:
    static constexpr int k_MaxFingers = 10;

    SdlWindowPlatform() = default;
    Vec2 windowToTarget(float i_X, float i_Y) const;
    Vec2i renderTargetSize() const;
    int fingerSlot(int64_t i_FingerId, bool i_Claim);

    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_SdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> m_Renderer;
    std::unique_ptr<SdlRasterRenderer> m_Raster;
    bool m_VideoStarted = false;
    bool m_Vsync = false;
    uint64_t m_StartTicks = 0;
    double m_TicksPerSecond = 1;
    double m_NextFrameAt = -1;
    int64_t m_Fingers[k_MaxFingers] = {};
    bool m_FingerUsed[k_MaxFingers] = {};
};

}  // namespace engine
