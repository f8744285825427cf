/*
 * Draws frames in memory with m_Raster and, when a present target is set, copies them into a
 * streaming texture and shows that. A frame starts with beginFrame or beginFrameFrom, takes draw
 * calls and finishes in endFrame, which uploads either the whole picture or just the rectangles in
 * m_Repaint. Text is looked up by key in m_TextIndex, which points into the list m_TextLru; the
 * masks hold coverage only, and the colour is applied when they are drawn.
 */
#include "engine/platform/sdl/SdlRasterRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/platform/sdl/SdlTextRuns.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/services/PngFile.h"

namespace engine {

SdlRasterRenderer::SdlRasterRenderer(Vec2i i_Size, std::string i_FontPath, std::string i_BoldFontPath,
                                     size_t i_TextCacheEntries, size_t i_TextCacheBytes)
    : m_Raster(i_Size),
      m_Fonts(std::move(i_FontPath), std::move(i_BoldFontPath)),
      m_TextCapacity(std::max<size_t>(i_TextCacheEntries, 1)),
      m_TextByteBudget(i_TextCacheBytes) {}

// SDL frees a renderer's textures along with it, so the present target must still exist here, or
// have been replaced through setPresentTarget first.
SdlRasterRenderer::~SdlRasterRenderer() {
    if (m_PresentTexture) SDL_DestroyTexture(m_PresentTexture);
}

void SdlRasterRenderer::setPresentTarget(SDL_Renderer* i_Renderer) {
    // A texture works only with the SDL renderer that created it, so it cannot be carried over to
    // the new target.
    if (m_PresentTexture) SDL_DestroyTexture(m_PresentTexture);
    m_PresentTexture = nullptr;
    m_Present = i_Renderer;
    m_PresentTextureStale = true;
}

void SdlRasterRenderer::beginFrame(Color i_Clear) {
    if (m_Present) {
        int w = 0, h = 0;
        // A failed query or an empty output keeps the raster at its present size.
        if (SDL_GetRendererOutputSize(m_Present, &w, &h) == 0 && w > 0 && h > 0 && Vec2i{w, h} != m_Raster.size())
            m_Raster.resize({w, h});
    }
    m_Raster.clear(i_Clear);
    m_Partial = false;
}

uint64_t SdlRasterRenderer::keptFrame() const {
    if (m_Present) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(m_Present, &w, &h) != 0 || Vec2i{w, h} != m_Raster.size()) return 0;
    }
    return m_FrameId;
}

void SdlRasterRenderer::beginFrameFrom(Color i_Clear, std::span<const Rect> i_Repaint) {
    if (keptFrame() == 0) {
        beginFrame(i_Clear);
        return;
    }
    m_Partial = true;
    // Copied because endFrame needs the rectangles after the caller's span may be gone.
    m_Repaint.assign(i_Repaint.begin(), i_Repaint.end());
    for (const Rect& r : m_Repaint) m_Raster.fillRect(r, i_Clear);
}

void SdlRasterRenderer::drawTriangles(std::span<const Vertex> i_Vertices) { m_Raster.fillTriangles(i_Vertices); }

void SdlRasterRenderer::drawText(std::string_view i_Text, Vec2 i_Anchor, const TextStyle& i_Style) {
    const int pixels = SdlFontCache::pixels(i_Style.pixelSize);
    if (i_Text.empty() || pixels == 0 || i_Style.color.a <= 0.f) return;
    const CachedText* entry = text(i_Text, pixels, i_Style.bold);
    if (!entry || entry->mask.empty()) return;
    float x = i_Anchor.x;
    // With the anchor at (100, 50) and a centred mask of 31 x 20, x is 84.5 and rounds to 85, and
    // the top is 40.
    if (i_Style.align == TextAlign::Center) x -= float(entry->w) * 0.5f;
    if (i_Style.align == TextAlign::Right) x -= float(entry->w);
    // Whole-pixel placement keeps glyph edges as sharp as they were rasterised.
    const float left = std::round(x), top = std::round(i_Anchor.y - float(entry->h) * 0.5f);
    // Keeps the conversions to int within range; the negated form also rejects not-a-number.
    if (!(std::fabs(left) < 1e8f && std::fabs(top) < 1e8f)) return;
    m_Raster.blendMask(entry->mask.data(), entry->w, entry->w, entry->h, int(left), int(top), i_Style.color);
}

Vec2 SdlRasterRenderer::measureText(std::string_view i_Text, float i_PixelSize, bool i_Bold) { return m_Fonts.measure(i_Text, i_PixelSize, i_Bold); }

void SdlRasterRenderer::setClipRect(const Rect* i_Pixels) { m_Raster.setClip(i_Pixels); }

void SdlRasterRenderer::endFrame() {
    ++m_FrameId;
    m_Raster.setRepaint(nullptr);
    if (!m_Present) return;
    const Vec2i size = m_Raster.size();
    if (!m_PresentTexture || m_PresentSize != size) {
        if (m_PresentTexture) SDL_DestroyTexture(m_PresentTexture);
        m_PresentTexture = SDL_CreateTexture(m_Present, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, size.x, size.y);
        m_PresentSize = size;
        if (!m_PresentTexture) {
            Log::error(std::string("Frame texture could not be created: ") + SDL_GetError());
            return;
        }
        SDL_SetTextureBlendMode(m_PresentTexture, SDL_BLENDMODE_NONE);
        // A new texture has no defined content, so even a partial frame must be uploaded whole.
        m_PresentTextureStale = true;
    }
    if (!m_Partial || m_PresentTextureStale) {
        SDL_UpdateTexture(m_PresentTexture, nullptr, m_Raster.data(), m_Raster.pitch());
    } else {
        for (const Rect& r : m_Repaint) {
            // Rounds outwards so that partly covered pixels are included: x = 10.4 with w = 5.2
            // covers columns 10 to 15, so x0 = 10 and x1 = 16.
            const int x0 = std::clamp(int(std::floor(r.x)), 0, size.x), y0 = std::clamp(int(std::floor(r.y)), 0, size.y);
            const int x1 = std::clamp(int(std::ceil(r.x + r.w)), 0, size.x), y1 = std::clamp(int(std::ceil(r.y + r.h)), 0, size.y);
            if (x1 <= x0 || y1 <= y0) continue;
            const SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
            // The source pointer moves to the rectangle's first pixel, at 4 bytes a pixel, but the
            // pitch stays that of a full raster row.
            SDL_UpdateTexture(m_PresentTexture, &area, m_Raster.data() + size_t(y0) * size_t(m_Raster.pitch()) + size_t(x0) * 4, m_Raster.pitch());
        }
    }
    m_PresentTextureStale = false;
    // The whole texture is copied even after a partial upload, because SDL does not promise that
    // the back buffer survives a present.
    SDL_RenderCopy(m_Present, m_PresentTexture, nullptr, nullptr);
    SDL_RenderPresent(m_Present);
}

bool SdlRasterRenderer::writePng(const std::string& i_Path) {
    const Vec2i size = m_Raster.size();
    std::string error;
    if (WritePngFile(i_Path, m_Raster.data(), size.x, size.y, m_Raster.pitch(), error)) return true;
    Log::error("Could not write " + i_Path + ": " + error);
    return false;
}

const SdlRasterRenderer::CachedText* SdlRasterRenderer::text(std::string_view i_Text, int i_PixelSize, bool i_Bold) {
    // The key reads like "24b:Play". The text comes last, so nothing in it can be mistaken for the
    // size or weight.
    m_Key.clear();
    m_Key += std::to_string(i_PixelSize);
    m_Key += i_Bold ? 'b' : 'r';
    m_Key += ':';
    m_Key += i_Text;
    if (auto found = m_TextIndex.find(m_Key); found != m_TextIndex.end()) {
        // splice moves the node without copying it, so the iterator held in m_TextIndex stays
        // valid.
        m_TextLru.splice(m_TextLru.begin(), m_TextLru, found->second);
        return &*found->second;
    }
    // Without a font nothing is cached, so no empty entries push out finished masks.
    if (!m_Fonts.font(i_PixelSize, i_Bold)) return nullptr;

    // A failed rasterisation is cached as an empty entry so it is not retried (and logged) every frame.
    CachedText entry;
    entry.key = m_Key;
    if (SDL_Surface* surface = m_Fonts.render(i_Text, i_PixelSize, i_Bold)) {
        if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0)) {
            entry.w = rgba->w;
            entry.h = rgba->h;
            entry.mask.resize(size_t(entry.w) * size_t(entry.h));
            for (int y = 0; y < entry.h; ++y) {
                const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
                // SDL_PIXELFORMAT_RGBA32 means the byte order R, G, B, A on every platform, so
                // offset 3 is alpha.
                for (int x = 0; x < entry.w; ++x) entry.mask[size_t(y) * size_t(entry.w) + size_t(x)] = row[size_t(x) * 4 + 3];
            }
            SDL_FreeSurface(rgba);
        }
        SDL_FreeSurface(surface);
    } else {
        Log::warn(std::string("Text could not be rendered: ") + TTF_GetError());
    }
    m_TextBytes += entry.mask.size();
    m_TextLru.push_front(std::move(entry));
    m_TextIndex.emplace(m_TextLru.front().key, m_TextLru.begin());
    evictText();
    return &m_TextLru.front();
}

void SdlRasterRenderer::evictText() {
    // The newest entry always survives, even when it alone is over the byte budget.
    while (m_TextLru.size() > 1 && (m_TextLru.size() > m_TextCapacity || m_TextBytes > m_TextByteBudget)) {
        CachedText& oldest = m_TextLru.back();
        // With a budget of 100 and masks of 60 (oldest), 30 and 40 bytes, the total of 130 drops
        // to 70 and the loop stops. The size and key must be read before pop_back destroys the
        // entry.
        m_TextBytes -= oldest.mask.size();
        m_TextIndex.erase(oldest.key);
        m_TextLru.pop_back();
    }
}

}  // namespace engine
