#pragma once
// Renderer over the engine's scanline Rasterizer, with text from SDL_ttf kept as coverage masks.
// It draws headless pictures and, on a window whose SDL renderer has no GPU behind it, the window:
// the finished frame is then copied once into a streaming texture and presented. Text masks are
// made once per (text, size, weight) in a least-recently-used cache bounded in entries and bytes.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/sdl/SdlFontCache.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlRasterRenderer final : public Renderer {
public:
    static constexpr size_t k_DefaultTextCacheEntries = 256;
    static constexpr size_t k_DefaultTextCacheBytes = 8u << 20;
    static constexpr size_t k_FontCacheEntries = SdlFontCache::k_Entries;

    // A target of i_Size pixels. Fonts open on first use; an empty or unreadable bold path falls
    // back to the regular face with synthetic bold; a missing regular font is logged once and text
    // then draws nothing.
    SdlRasterRenderer(Vec2i i_Size, std::string i_FontPath, std::string i_BoldFontPath = {},
                      size_t i_TextCacheEntries = k_DefaultTextCacheEntries,
                      size_t i_TextCacheBytes = k_DefaultTextCacheBytes);
    ~SdlRasterRenderer() override;
    SdlRasterRenderer(const SdlRasterRenderer&) = delete;
    SdlRasterRenderer& operator=(const SdlRasterRenderer&) = delete;

    // Presents every finished frame through i_Renderer (not owned; null: keep frames in memory).
    // The target follows the renderer's output size from the next frame on.
    void setPresentTarget(SDL_Renderer* i_Renderer);

    Vec2i size() const override { return m_Raster.size(); }
    void beginFrame(Color i_Clear) override;
    void drawTriangles(std::span<const Vertex> i_Vertices) override;
    void drawText(std::string_view i_Text, Vec2 i_Anchor, const TextStyle& i_Style) override;
    Vec2 measureText(std::string_view i_Text, float i_PixelSize, bool i_Bold) override;
    void drawImage(const Image& i_Image, const Rect& i_Pixels, Color i_Tint) override { m_Raster.blendImage(i_Image, i_Pixels, i_Tint); }
    void setClipRect(const Rect* i_Pixels) override;
    void endFrame() override;
    // The pixel buffer always holds the last frame, until the window's size changes. A window is
    // sent only the rectangles drawn again.
    uint64_t keptFrame() const override;
    void beginFrameFrom(Color i_Clear, std::span<const Rect> i_Repaint) override;
    void setRepaintRect(const Rect* i_Pixels) override { m_Raster.setRepaint(i_Pixels); }
    bool writePng(const std::string& i_Path) override;

    const Rasterizer& raster() const { return m_Raster; }
    size_t textCacheSize() const { return m_TextLru.size(); }
    size_t textCacheBytes() const { return m_TextBytes; }

private:
    struct CachedText {
        std::string key;
        std::vector<uint8_t> mask;
        int w = 0;
        int h = 0;
    };
    const CachedText* text(std::string_view i_Text, int i_PixelSize, bool i_Bold);
    void evictText();

    Rasterizer m_Raster;
    SDL_Renderer* m_Present = nullptr;
    SDL_Texture* m_PresentTexture = nullptr;
    Vec2i m_PresentSize;
    uint64_t m_FrameId = 1;
    // Of the frame being drawn: whether it began from the kept one, and what it draws again.
    bool m_Partial = false;
    // The window's texture does not hold the kept frame (new, or the target changed).
    bool m_PresentTextureStale = true;
    std::vector<Rect> m_Repaint;
    SdlFontCache m_Fonts;
    std::list<CachedText> m_TextLru;  // front: most recently used
    std::unordered_map<std::string, std::list<CachedText>::iterator> m_TextIndex;
    size_t m_TextCapacity;
    size_t m_TextByteBudget;
    size_t m_TextBytes = 0;
    std::string m_Key;
    std::string m_CString;
};

}  // namespace engine
