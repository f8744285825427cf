#pragma once
// The SDL_ttf faces of one renderer: the regular, bold and fallback files opened per pixel size
// on first use, at most k_Entries open at once (the least recently used closes first). Both SDL
// renderers draw their texts through it; each keeps only its own cache of finished texts.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Surface;
struct _TTF_Font;

namespace engine {

class SdlFontCache {
public:
    static constexpr size_t k_Entries = 16;

    // Starts SDL_ttf (logged when it cannot). An empty or unreadable bold path falls back to the
    // regular face with synthetic bold; a missing regular font is logged once and text then draws
    // nothing.
    SdlFontCache(std::string i_FontPath, std::string i_BoldFontPath);
    // Closes the faces, then releases SDL_ttf.
    ~SdlFontCache();
    SdlFontCache(const SdlFontCache&) = delete;
    SdlFontCache& operator=(const SdlFontCache&) = delete;

    // The whole pixel size a style's size is drawn at: 0 below half a pixel, at most 1024.
    static int pixels(float i_PixelSize);

    // The face for the size and weight (i_Fallback: for Chinese, Japanese and Korean texts; the
    // regular face when there is none); null when no font can be opened.
    _TTF_Font* font(int i_PixelSize, bool i_Bold, bool i_Fallback = false);
    // The size a text takes; without a font an estimate from its character count.
    Vec2 measure(std::string_view i_Text, float i_PixelSize, bool i_Bold);
    // The text rasterised in white into a surface the caller frees; null when it could not be.
    SDL_Surface* render(std::string_view i_Text, int i_PixelSize, bool i_Bold);

    size_t size() const { return m_Fonts.size(); }

private:
    struct CachedFont {
        int pixelSize = 0;
        bool bold = false;
        bool fallback = false;
        _TTF_Font* font = nullptr;
        unsigned long long lastUse = 0;
    };

    bool fallbackUsable() const;
    _TTF_Font* openFont(int i_PixelSize, bool i_Bold, bool i_Fallback);

    std::string m_FontPath;
    std::string m_BoldFontPath;
    bool m_TtfReady = false;
    bool m_RegularMissing = false;
    bool m_BoldMissing = false;
    bool m_FallbackMissing = false;
    std::vector<CachedFont> m_Fonts;
    unsigned long long m_FontClock = 0;
};

}  // namespace engine
