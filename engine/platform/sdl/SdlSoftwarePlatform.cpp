/*
 * Draws into an in-memory target through one of two backends and lets the caller feed input and
 * read pixels back. create fills either m_Raster, or the surface, its SDL renderer and m_Renderer;
 * renderer and pixel then choose by whether m_Raster is set. Input goes in through pushEvent and
 * is handed over once by pollEvents.
 */
#include "engine/platform/sdl/SdlSoftwarePlatform.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<SdlSoftwarePlatform> SdlSoftwarePlatform::create(Vec2i i_Size, const std::string& i_FontPath,
                                                                  const std::string& i_BoldFontPath, eBackend i_Backend) {
    if (i_Size.x <= 0 || i_Size.y <= 0) {
        Log::error("Headless target needs a positive size, got " + std::to_string(i_Size.x) + "x" +
                   std::to_string(i_Size.y));
        return nullptr;
    }
    // Every early return below destroys this object, so the destructor must cope with members that
    // are still null.
    std::unique_ptr<SdlSoftwarePlatform> platform(new SdlSoftwarePlatform());
    if (i_Backend == eBackend::Raster) {
        platform->m_Raster = std::make_unique<SdlRasterRenderer>(i_Size, i_FontPath, i_BoldFontPath);
        return platform;
    }
    // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which is what pixel
    // reads back.
    platform->m_Surface = SDL_CreateRGBSurfaceWithFormat(0, i_Size.x, i_Size.y, 32, SDL_PIXELFORMAT_RGBA32);
    if (!platform->m_Surface) {
        Log::error(std::string("Headless surface could not be created: ") + SDL_GetError());
        return nullptr;
    }
    platform->m_SdlRenderer = SDL_CreateSoftwareRenderer(platform->m_Surface);
    if (!platform->m_SdlRenderer) {
        Log::error(std::string("Software renderer could not be created: ") + SDL_GetError());
        return nullptr;
    }
    platform->m_Renderer = std::make_unique<SdlRenderer>(platform->m_SdlRenderer, i_FontPath, i_BoldFontPath);
    platform->m_Renderer->setCaptureSurface(platform->m_Surface);
    return platform;
}

SdlSoftwarePlatform::~SdlSoftwarePlatform() {
    // Cached textures belong to the SDL renderer, which draws into the surface: release in that order.
    m_Renderer.reset();
    m_Raster.reset();
    if (m_SdlRenderer) SDL_DestroyRenderer(m_SdlRenderer);
    if (m_Surface) SDL_FreeSurface(m_Surface);
}

Renderer& SdlSoftwarePlatform::renderer() {
    if (m_Raster) return *m_Raster;
    return *m_Renderer;
}

void SdlSoftwarePlatform::pollEvents(std::vector<InputEvent>& o_Events) {
    o_Events.insert(o_Events.end(), m_Pending.begin(), m_Pending.end());
    m_Pending.clear();
}

// Rows are stepped by the pitch, as they may be wider than the width times 4: with a pitch of 48,
// pixel (3, 2) starts at byte 2 * 48 + 3 * 4 = 108.
Rgba8 SdlSoftwarePlatform::pixel(int i_X, int i_Y) const {
    const Vec2i size = m_Raster ? m_Raster->size() : Vec2i{m_Surface->w, m_Surface->h};
    if (i_X < 0 || i_Y < 0 || i_X >= size.x || i_Y >= size.y) return {};
    const uint8_t* pixels = m_Raster ? m_Raster->raster().data() : static_cast<const uint8_t*>(m_Surface->pixels);
    const int pitch = m_Raster ? m_Raster->raster().pitch() : m_Surface->pitch;
    const auto* row = pixels + size_t(i_Y) * size_t(pitch);
    const uint8_t* p = row + size_t(i_X) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine
