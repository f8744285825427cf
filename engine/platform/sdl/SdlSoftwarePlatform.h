#pragma once
// Headless platform: frames drawn into an in-memory RGBA target, by default with the engine's
// scanline rasteriser, or through SDL's own software renderer (the path a window takes, kept for
// comparing pictures). Needs no display and no video subsystem; the clock and input are driven by
// the caller, so runs are reproducible.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlRasterRenderer.h"
#include "engine/platform/sdl/SdlRenderer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};

class SdlSoftwarePlatform final : public Platform {
public:
    enum class eBackend { Raster, SdlRenderer };
    // Creates a target of i_Size pixels; returns null with a log line if SDL cannot provide one.
    static std::unique_ptr<SdlSoftwarePlatform> create(Vec2i i_Size, const std::string& i_FontPath,
                                                       const std::string& i_BoldFontPath = {},
                                                       eBackend i_Backend = eBackend::Raster);
    ~SdlSoftwarePlatform() override;
    SdlSoftwarePlatform(const SdlSoftwarePlatform&) = delete;
    SdlSoftwarePlatform& operator=(const SdlSoftwarePlatform&) = delete;

    Renderer& renderer() override;
    // The backend's own renderer; only the one it was created with exists.
    SdlRenderer& sdlRenderer() { return *m_Renderer; }
    SdlRasterRenderer& rasterRenderer() { return *m_Raster; }
    // Hands over the events queued with pushEvent.
    void pollEvents(std::vector<InputEvent>& o_Events) override;
    double nowSeconds() override { return m_Now; }
    bool isHeadless() const override { return true; }
    void delayUntilNextFrame(double) override {}

    void advanceClock(double i_Seconds) { m_Now += i_Seconds; }
    void pushEvent(const InputEvent& i_Event) { m_Pending.push_back(i_Event); }
    // Pixel of the last drawn frame; transparent black outside the target.
    Rgba8 pixel(int i_X, int i_Y) const;

private:
    SdlSoftwarePlatform() = default;

    SDL_Surface* m_Surface = nullptr;
    SDL_Renderer* m_SdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> m_Renderer;
    std::unique_ptr<SdlRasterRenderer> m_Raster;
    std::vector<InputEvent> m_Pending;
    double m_Now = 0;
};

}  // namespace engine
