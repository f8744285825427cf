#pragma once
// Renderer over an SDL_Renderer: triangles through SDL_RenderGeometry, text through SDL_ttf.
// Text is rasterised once per (text, size, weight) in white and tinted at draw time; the cache
// of those textures is least-recently-used and bounded, so changing texts cannot grow memory.
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/sdl/SdlFontCache.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Vertex;

namespace engine {

class SdlRenderer final : public Renderer {
public:
    static constexpr size_t k_DefaultTextCacheEntries = 256;
    static constexpr size_t k_DefaultTextCacheBytes = 32u << 20;
    static constexpr size_t k_FontCacheEntries = SdlFontCache::k_Entries;

    // Draws through i_Renderer, which must outlive this object. Fonts are opened on first use; an
    // empty or unreadable bold path falls back to the regular face with synthetic bold. A missing
    // regular font is logged once and text then draws nothing.
    SdlRenderer(SDL_Renderer* i_Renderer, std::string i_FontPath, std::string i_BoldFontPath = {},
                size_t i_TextCacheEntries = k_DefaultTextCacheEntries,
                size_t i_TextCacheBytes = k_DefaultTextCacheBytes);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    Vec2i size() const override;
    void beginFrame(Color i_Clear) override;
    void drawTriangles(std::span<const Vertex> i_Vertices) override;
    void drawText(std::string_view i_Text, Vec2 i_Anchor, const TextStyle& i_Style) override;
    Vec2 measureText(std::string_view i_Text, float i_PixelSize, bool i_Bold) override;
    // One streaming texture per picture id (at most k_ImageTextures; the least recently drawn
    // goes first), uploaded again only when the picture's version or size changes.
    void drawImage(const Image& i_Image, const Rect& i_Pixels, Color i_Tint) override;
    static constexpr size_t k_ImageTextures = 4;
    // Rounds outward to whole pixels and keeps to the target; a clip with nothing left inside the
    // target draws nothing (some SDL versions take an empty rectangle to mean no clip).
    void setClipRect(const Rect* i_Pixels) override;
    void endFrame() override;
    // Where the renderer can draw into textures, frames are drawn into one kept between frames
    // and copied to the window, so a frame may redraw only what changed.
    uint64_t keptFrame() const override;
    void beginFrameFrom(Color i_Clear, std::span<const Rect> i_Repaint) override;
    void setRepaintRect(const Rect* i_Pixels) override;
    // The window lost what it showed (uncovered, restored) or the driver lost its textures: the
    // next frame is presented even if nothing in it changed, and a lost frame texture is drawn
    // again whole.
    void windowExposed() { m_WindowShowsFrame = false; }
    void texturesLost();
    // Saves the capture surface if one is set, otherwise reads back the current target (on a
    // window that is whatever the driver left in the back buffer after the last present).
    bool writePng(const std::string& i_Path) override;

    // Surface the target renders into, saved directly by writePng; not owned.
    void setCaptureSurface(SDL_Surface* i_Surface) { m_CaptureSurface = i_Surface; }

    // A face for texts the regular one cannot show (Chinese, Japanese, Korean): a text holding any
    // such character is drawn whole with it. Applies to every renderer; empty: none.
    static void setFallbackFontPath(std::string i_Path);

    size_t textCacheSize() const { return m_TextLru.size(); }
    size_t textCacheBytes() const { return m_TextBytes; }
    size_t fontCacheSize() const { return m_Fonts.size(); }
    bool isTextCached(std::string_view i_Text, float i_PixelSize, bool i_Bold);

private:
    struct CachedText {
        std::string key;
        SDL_Texture* texture = nullptr;
        int w = 0;
        int h = 0;
    };
    const CachedText* text(std::string_view i_Text, int i_PixelSize, bool i_Bold);
    void buildKey(std::string_view i_Text, int i_PixelSize, bool i_Bold);
    void evictText();

    SDL_Renderer* m_Renderer;
    SDL_Surface* m_CaptureSurface = nullptr;
    // Declared before the texts: the faces close (and SDL_ttf is released) after every texture.
    SdlFontCache m_Fonts;
    bool m_ClipEmpty = false;
    // The clip and the repaint rectangle as set; what SDL gets is their intersection.
    bool m_HasClip = false;
    Rect m_Clip;
    bool m_HasRepaint = false;
    Rect m_Repaint;
    void applyClip();
    // The frame texture, when in use; m_InFrame while a frame draws into it.
    bool startFrame();
    SDL_Texture* m_Frame = nullptr;
    Vec2i m_FrameSize;
    // Counts frames drawn into it and textures made, so no two hold the same id.
    uint64_t m_FrameId = 1;
    bool m_FrameUnavailable = false;
    bool m_InFrame = false;
    // Whether the frame being drawn put anything into the frame texture, and whether the window
    // already shows the frame texture as it is; a frame that changed nothing is then not copied
    // to the window or presented (under vsync a present also waits for the display).
    bool m_FrameTouched = false;
    bool m_WindowShowsFrame = false;

    // Front is the most recently used text.
    std::list<CachedText> m_TextLru;
    std::unordered_map<std::string, std::list<CachedText>::iterator> m_TextIndex;
    size_t m_TextCapacity;
    size_t m_TextByteBudget;
    size_t m_TextBytes = 0;
    std::string m_Key;

    struct CachedImage {
        uint64_t id = 0;
        uint64_t version = 0;
        int w = 0;
        int h = 0;
        SDL_Texture* texture = nullptr;
        unsigned long long lastUse = 0;
    };
    std::vector<CachedImage> m_Images;
    unsigned long long m_ImageClock = 0;

    std::vector<SDL_Vertex> m_SdlVertices;
    std::string m_CString;
};

}  // namespace engine
