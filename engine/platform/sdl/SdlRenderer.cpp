/*
 * Draws through an SDL_Renderer, into the texture m_Frame where that is possible and straight to
 * the current target otherwise. beginFrame and beginFrameFrom select the texture through
 * startFrame, the draw calls add to it, and endFrame copies it to the window. m_FrameId identifies
 * the finished picture, so a caller can tell whether it may redraw just some rectangles. applyClip
 * merges the clip and repaint rectangles and sets m_ClipEmpty, on which draw calls return early.
 * Texts and pictures are kept as textures in two caches that drop the least recently used entry.
 */
#include "engine/platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlTextRuns.h"
#include "engine/services/PngFile.h"

namespace engine {

namespace {

// Rounds to nearest: 0.5 becomes 127.5 and then 128.
Uint8 toByte(float i_Value) { return Uint8(std::lround(clamp01(i_Value) * 255.f)); }

// Whole pixel in 0..i_Limit; not-a-number lands on 0.
int clampPixel(float i_Value, int i_Limit) {
    if (!(i_Value > 0.f)) return 0;
    // Both limits are tested before the cast, since converting an infinite or huge float to int is
    // undefined.
    if (!(i_Value < float(i_Limit))) return i_Limit;
    return int(i_Value);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* i_Renderer, std::string i_FontPath, std::string i_BoldFontPath,
                         size_t i_TextCacheEntries, size_t i_TextCacheBytes)
    : m_Renderer(i_Renderer),
      m_Fonts(std::move(i_FontPath), std::move(i_BoldFontPath)),
      m_TextCapacity(std::max<size_t>(i_TextCacheEntries, 1)),
      m_TextByteBudget(i_TextCacheBytes) {}

// Destroys the textures but not m_Renderer, which belongs to the caller and must still exist at
// this point.
SdlRenderer::~SdlRenderer() {
    for (CachedText& entry : m_TextLru) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    }
    for (CachedImage& entry : m_Images)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    if (m_Frame) SDL_DestroyTexture(m_Frame);
}

Vec2i SdlRenderer::size() const {
    int w = 0, h = 0;
    // A failed query gives 0 x 0, which startFrame and writePng treat as having nothing to draw
    // on.
    if (SDL_GetRendererOutputSize(m_Renderer, &w, &h) != 0) return {};
    return {w, h};
}

// Makes m_Frame the render target, creating it again when the output size has changed. On false
// the target is left as it was and m_InFrame stays unset, so endFrame knows that there is no
// texture to copy.
bool SdlRenderer::startFrame() {
    m_InFrame = false;
    if (m_CaptureSurface || m_FrameUnavailable) return false;
    if (!SDL_RenderTargetSupported(m_Renderer)) {
        m_FrameUnavailable = true;
        return false;
    }
    const Vec2i target = size();
    // An empty output may be temporary, so m_FrameUnavailable is not set and the next frame tries
    // again.
    if (target.x <= 0 || target.y <= 0) return false;
    if (!m_Frame || m_FrameSize != target) {
        if (m_Frame) SDL_DestroyTexture(m_Frame);
        m_Frame = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, target.x, target.y);
        m_FrameSize = target;
        // Skips the id that keptFrame may have given out as m_FrameId + 1. If the id was 5, a
        // caller may hold 5 or 6; it now becomes 7, and 8 when the frame ends, so neither old
        // value matches.
        m_FrameId += 2;
        if (!m_Frame) {
            Log::warn(std::string("Frames are drawn straight to the window: no frame texture (") + SDL_GetError() + ")");
            m_FrameUnavailable = true;
            return false;
        }
        // Copying the frame to the window then replaces the pixels there instead of mixing with
        // them by alpha.
        SDL_SetTextureBlendMode(m_Frame, SDL_BLENDMODE_NONE);
    }
    if (SDL_SetRenderTarget(m_Renderer, m_Frame) != 0) {
        Log::warn(std::string("Frames are drawn straight to the window: ") + SDL_GetError());
        // With m_FrameUnavailable set, later frames do not try the texture again, so the warning
        // is not repeated each frame.
        SDL_DestroyTexture(m_Frame);
        m_Frame = nullptr;
        m_FrameUnavailable = true;
        return false;
    }
    m_InFrame = true;
    return true;
}

void SdlRenderer::beginFrame(Color i_Clear) {
    // The result is not needed: on false the same drawing goes straight to the current target.
    startFrame();
    m_FrameTouched = true;
    // Must follow startFrame, because changing the render target also changes the clip that SDL
    // applies.
    applyClip();
    SDL_SetRenderDrawColor(m_Renderer, toByte(i_Clear.r), toByte(i_Clear.g), toByte(i_Clear.b), toByte(i_Clear.a));
    // SDL_RenderClear ignores the clip, so the whole target is cleared.
    SDL_RenderClear(m_Renderer);
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_BLEND);
}

uint64_t SdlRenderer::keptFrame() const {
    // 0 tells the caller that frames cannot be kept at all, so each one has to be drawn in full.
    if (m_FrameUnavailable || m_CaptureSurface || !SDL_RenderTargetSupported(m_Renderer)) return 0;
    int w = 0, h = 0;
    // No texture yet, or one of another size: an id no finished frame had.
    if (!m_Frame || SDL_GetRendererOutputSize(m_Renderer, &w, &h) != 0 || Vec2i{w, h} != m_FrameSize) return m_FrameId + 1;
    return m_FrameId;
}

void SdlRenderer::beginFrameFrom(Color i_Clear, std::span<const Rect> i_Repaint) {
    const uint64_t kept = keptFrame();
    // An id other than m_FrameId means the texture is absent or has the wrong size. startFrame
    // comes last because it changes the render target.
    if (kept == 0 || kept != m_FrameId || !startFrame()) {
        beginFrame(i_Clear);
        return;
    }
    // With no rectangles and no later draw call the flag stays false, and endFrame can skip the
    // present.
    m_FrameTouched = !i_Repaint.empty();
    // The clip is lifted so that each rectangle is cleared in full; applyClip puts it back below.
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    // Without blending, a translucent clear colour replaces the old pixels instead of tinting
    // them.
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_Renderer, toByte(i_Clear.r), toByte(i_Clear.g), toByte(i_Clear.b), toByte(i_Clear.a));
    for (const Rect& r : i_Repaint) {
        const SDL_FRect area{r.x, r.y, r.w, r.h};
        SDL_RenderFillRectF(m_Renderer, &area);
    }
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_BLEND);
    applyClip();
}

void SdlRenderer::drawTriangles(std::span<const Vertex> i_Vertices) {
    if (m_ClipEmpty) return;
    // Drops an incomplete last triangle: 8 vertices become 6.
    const size_t count = i_Vertices.size() - i_Vertices.size() % 3;
    if (count == 0) return;
    m_FrameTouched = true;
    // The buffer is a member, so its memory is reused from call to call.
    m_SdlVertices.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Vertex& v = i_Vertices[i];
        m_SdlVertices[i].position = {v.pos.x, v.pos.y};
        m_SdlVertices[i].color = {toByte(v.color.r), toByte(v.color.g), toByte(v.color.b), toByte(v.color.a)};
        m_SdlVertices[i].tex_coord = {0.f, 0.f};
    }
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_BLEND);
    if (SDL_RenderGeometry(m_Renderer, nullptr, m_SdlVertices.data(), int(count), nullptr, 0) != 0) {
        // The flag is static, so a failure that repeats every frame is logged once for all
        // renderers together.
        static bool s_Reported = false;
        if (!s_Reported) Log::error(std::string("SDL_RenderGeometry failed: ") + SDL_GetError());
        s_Reported = true;
    }
}

void SdlRenderer::drawText(std::string_view i_Text, Vec2 i_Anchor, const TextStyle& i_Style) {
    const int pixels = SdlFontCache::pixels(i_Style.pixelSize);
    if (m_ClipEmpty || i_Text.empty() || pixels == 0 || i_Style.color.a <= 0.f) return;
    const CachedText* entry = text(i_Text, pixels, i_Style.bold);
    if (!entry || !entry->texture) return;
    m_FrameTouched = true;
    float x = i_Anchor.x;
    if (i_Style.align == TextAlign::Center) x -= float(entry->w) * 0.5f;
    if (i_Style.align == TextAlign::Right) x -= float(entry->w);
    // Whole-pixel placement keeps glyph edges as sharp as they were rasterised.
    const SDL_Rect dst{int(std::lround(x)), int(std::lround(i_Anchor.y - float(entry->h) * 0.5f)), entry->w, entry->h};
    // The text was rasterised in white, so multiplying by the style's colour lets one texture
    // serve every colour. SDL keeps these values on the texture, so they are set before each copy.
    SDL_SetTextureColorMod(entry->texture, toByte(i_Style.color.r), toByte(i_Style.color.g), toByte(i_Style.color.b));
    SDL_SetTextureAlphaMod(entry->texture, toByte(i_Style.color.a));
    SDL_RenderCopy(m_Renderer, entry->texture, nullptr, &dst);
}

Vec2 SdlRenderer::measureText(std::string_view i_Text, float i_PixelSize, bool i_Bold) { return m_Fonts.measure(i_Text, i_PixelSize, i_Bold); }

void SdlRenderer::drawImage(const Image& i_Image, const Rect& i_Pixels, Color i_Tint) {
    if (m_ClipEmpty || i_Image.empty() || i_Tint.a <= 0.f) return;
    CachedImage* entry = nullptr;
    for (CachedImage& e : m_Images)
        if (e.id == i_Image.id) entry = &e;
    // A texture cannot change its size, so a picture with new dimensions gets a new one while its
    // cache entry stays.
    if (entry && (entry->w != i_Image.width || entry->h != i_Image.height)) {
        SDL_DestroyTexture(entry->texture);
        entry->texture = nullptr;
    }
    if (!entry) {
        if (m_Images.size() >= k_ImageTextures) {
            // The entry with the smallest lastUse was drawn longest ago.
            auto oldest = std::min_element(m_Images.begin(), m_Images.end(), [](const CachedImage& a, const CachedImage& b) { return a.lastUse < b.lastUse; });
            if (oldest->texture) SDL_DestroyTexture(oldest->texture);
            m_Images.erase(oldest);
        }
        m_Images.push_back({});
        entry = &m_Images.back();
        entry->id = i_Image.id;
    }
    if (!entry->texture) {
        entry->texture = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, i_Image.width, i_Image.height);
        if (!entry->texture) {
            static bool s_Reported = false;
            if (!s_Reported) Log::error(std::string("a picture texture could not be made: ") + SDL_GetError());
            s_Reported = true;
            return;
        }
        SDL_SetTextureBlendMode(entry->texture, SDL_BLENDMODE_BLEND);
        entry->w = i_Image.width;
        entry->h = i_Image.height;
        // Any value other than the picture's version forces the first upload below: version 3 is
        // stored as 4, differs, and becomes 3 once the pixels are copied.
        entry->version = i_Image.version + 1;
    }
    if (entry->version != i_Image.version) {
        // The picture's rows are read as tightly packed, 4 bytes a pixel.
        SDL_UpdateTexture(entry->texture, nullptr, i_Image.rgba.data(), i_Image.width * 4);
        entry->version = i_Image.version;
    }
    entry->lastUse = ++m_ImageClock;
    m_FrameTouched = true;
    SDL_SetTextureColorMod(entry->texture, toByte(i_Tint.r), toByte(i_Tint.g), toByte(i_Tint.b));
    SDL_SetTextureAlphaMod(entry->texture, toByte(i_Tint.a));
    const SDL_FRect dst{i_Pixels.x, i_Pixels.y, i_Pixels.w, i_Pixels.h};
    SDL_RenderCopyF(m_Renderer, entry->texture, nullptr, &dst);
}

void SdlRenderer::setClipRect(const Rect* i_Pixels) {
    m_HasClip = i_Pixels != nullptr;
    if (i_Pixels) m_Clip = *i_Pixels;
    applyClip();
}

void SdlRenderer::setRepaintRect(const Rect* i_Pixels) {
    // The repaint limit is held apart from the clip, so that either can change without losing the
    // other. endFrame drops it after a frame drawn into the texture.
    m_HasRepaint = i_Pixels != nullptr;
    if (i_Pixels) m_Repaint = *i_Pixels;
    applyClip();
}

void SdlRenderer::applyClip() {
    if (!m_HasClip && !m_HasRepaint) {
        m_ClipEmpty = false;
        SDL_RenderSetClipRect(m_Renderer, nullptr);
        return;
    }
    const Vec2i target = size();
    int x0 = 0, y0 = 0, x1 = target.x, y1 = target.y;
    // Narrows the box to its overlap with r, rounded outwards to whole pixels. A clip from 10.5 to
    // 20.2 gives 10 to 21; a repaint rectangle from 15 to 40 then leaves 15 to 21.
    auto keepTo = [&](const Rect& r) {
        x0 = std::max(x0, clampPixel(std::floor(r.x), target.x));
        y0 = std::max(y0, clampPixel(std::floor(r.y), target.y));
        x1 = std::min(x1, clampPixel(std::ceil(r.x + r.w), target.x));
        y1 = std::min(y1, clampPixel(std::ceil(r.y + r.h), target.y));
    };
    if (m_HasClip) keepTo(m_Clip);
    if (m_HasRepaint) keepTo(m_Repaint);
    m_ClipEmpty = x1 <= x0 || y1 <= y0;
    // SDL's own clip is left unchanged here, so every draw call has to check m_ClipEmpty itself.
    if (m_ClipEmpty) return;
    const SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(m_Renderer, &clip);
}

void SdlRenderer::endFrame() {
    bool present = true;
    if (m_InFrame) {
        m_InFrame = false;
        m_HasRepaint = false;
        // The target must be the window again before m_Frame can be copied, and the window's clip
        // is lifted so that the whole frame arrives.
        SDL_SetRenderTarget(m_Renderer, nullptr);
        SDL_RenderSetClipRect(m_Renderer, nullptr);
        // If nothing was drawn and the window already shows this picture, both the copy and the
        // present are skipped.
        present = m_FrameTouched || !m_WindowShowsFrame;
        if (present) SDL_RenderCopy(m_Renderer, m_Frame, nullptr, nullptr);
        m_WindowShowsFrame = true;
        ++m_FrameId;
    } else {
        // A frame drawn directly is not in m_Frame, so the next frame that uses the texture must
        // be presented even if nothing is drawn in it.
        m_WindowShowsFrame = false;
    }
    m_FrameTouched = false;
    if (present) SDL_RenderPresent(m_Renderer);
    // The clip outlives the frame; it belongs to the frame texture's next frame.
    applyClip();
}

void SdlRenderer::texturesLost() {
    // Forces the next frame drawn into the texture to be presented.
    m_WindowShowsFrame = false;
    // Its pixels are gone: a new id makes the next frame whole.
    m_FrameId += 2;
}

namespace {

// The game's own PNG writer (no image library to load); a surface of another pixel layout is
// converted to RGBA bytes first.
bool savePng(SDL_Surface* i_Surface, const std::string& i_Path) {
    // The surface stays the caller's; only a converted copy is freed below.
    SDL_Surface* rgba = i_Surface->format->format == SDL_PIXELFORMAT_RGBA32 ? i_Surface
                                                                            : SDL_ConvertSurfaceFormat(i_Surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        Log::error("Could not write " + i_Path + ": " + SDL_GetError());
        return false;
    }
    std::string error;
    const bool locked = SDL_MUSTLOCK(rgba) ? SDL_LockSurface(rgba) == 0 : true;
    const bool written = locked && WritePngFile(i_Path, static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch, error);
    if (locked && SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    // When the lock fails, WritePngFile has not run and error is empty, so the reason is taken
    // from SDL.
    if (!written) Log::error("Could not write " + i_Path + ": " + (locked ? error : std::string(SDL_GetError())));
    if (rgba != i_Surface) SDL_FreeSurface(rgba);
    return written;
}

}  // namespace

bool SdlRenderer::writePng(const std::string& i_Path) {
    if (m_CaptureSurface) return savePng(m_CaptureSurface, i_Path);
    // The frame texture holds the last frame; the window's buffer after a present may not.
    const bool fromFrame = m_Frame && !m_InFrame && SDL_SetRenderTarget(m_Renderer, m_Frame) == 0;
    // Its destructor points rendering back at the window on every return path below, and does
    // nothing if the target was not switched.
    struct Restore {
        SDL_Renderer* renderer;
        bool active;
        ~Restore() {
            if (active) SDL_SetRenderTarget(renderer, nullptr);
        }
    } restore{m_Renderer, fromFrame};
    const Vec2i target = size();
    if (target.x <= 0 || target.y <= 0) {
        Log::error("Could not write " + i_Path + ": render target has no size");
        return false;
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, target.x, target.y, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        Log::error("Could not write " + i_Path + ": " + SDL_GetError());
        return false;
    }
    // Asking for RGBA32 here spares savePng a conversion.
    bool ok = SDL_RenderReadPixels(m_Renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    if (!ok) Log::error("Could not read back the frame for " + i_Path + ": " + SDL_GetError());
    if (ok) ok = savePng(shot, i_Path);
    SDL_FreeSurface(shot);
    return ok;
}

bool SdlRenderer::isTextCached(std::string_view i_Text, float i_PixelSize, bool i_Bold) {
    // Only looks the key up: the order of use stays the same, but m_Key is overwritten.
    buildKey(i_Text, SdlFontCache::pixels(i_PixelSize), i_Bold);
    return m_TextIndex.contains(m_Key);
}

// The path is passed to a free function, so it is not held by this renderer alone.
void SdlRenderer::setFallbackFontPath(std::string i_Path) { sdltext::setFallbackFontPath(std::move(i_Path)); }

void SdlRenderer::buildKey(std::string_view i_Text, int i_PixelSize, bool i_Bold) {
    m_Key.clear();
    m_Key += std::to_string(i_PixelSize);
    m_Key += i_Bold ? 'b' : 'r';
    m_Key += ':';
    m_Key += i_Text;
}

const SdlRenderer::CachedText* SdlRenderer::text(std::string_view i_Text, int i_PixelSize, bool i_Bold) {
    buildKey(i_Text, i_PixelSize, i_Bold);
    if (auto found = m_TextIndex.find(m_Key); found != m_TextIndex.end()) {
        m_TextLru.splice(m_TextLru.begin(), m_TextLru, found->second);
        return &*found->second;
    }
    if (!m_Fonts.font(i_PixelSize, i_Bold)) return nullptr;

    // A failed rasterisation is cached as an empty entry so it is not retried (and logged) every frame.
    CachedText entry;
    entry.key = m_Key;
    if (SDL_Surface* surface = m_Fonts.render(i_Text, i_PixelSize, i_Bold)) {
        entry.texture = SDL_CreateTextureFromSurface(m_Renderer, surface);
        // The size is read before the surface is freed, and is kept even if the texture could not
        // be made.
        entry.w = surface->w;
        entry.h = surface->h;
        SDL_FreeSurface(surface);
        if (entry.texture) {
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        } else {
            Log::warn(std::string("Text texture could not be created: ") + SDL_GetError());
        }
    } else {
        Log::warn(std::string("Text could not be rendered: ") + TTF_GetError());
    }
    // Counted as 4 bytes a pixel, so 100 x 20 adds 8000. evictText must subtract by the same
    // formula, or the unsigned total would drift and could wrap.
    m_TextBytes += size_t(entry.w) * size_t(entry.h) * 4;
    m_TextLru.push_front(std::move(entry));
    // The index holds list iterators, which stay valid when other entries are moved or removed.
    m_TextIndex.emplace(m_TextLru.front().key, m_TextLru.begin());
    evictText();
    return &m_TextLru.front();
}

void SdlRenderer::evictText() {
    // The newest entry always survives, even when it alone is over the byte budget.
    while (m_TextLru.size() > 1 && (m_TextLru.size() > m_TextCapacity || m_TextBytes > m_TextByteBudget)) {
        CachedText& oldest = m_TextLru.back();
        // The entry holds a plain pointer, so its texture has to be destroyed by hand before
        // pop_back.
        if (oldest.texture) SDL_DestroyTexture(oldest.texture);
        m_TextBytes -= size_t(oldest.w) * size_t(oldest.h) * 4;
        m_TextIndex.erase(oldest.key);
        m_TextLru.pop_back();
    }
}

}  // namespace engine
