/*
 * Opens SDL_ttf faces on demand and uses them to measure and rasterise text. font searches m_Fonts
 * first and calls openFont only on a miss; a file that fails to open sets a flag, so it is not
 * tried again. measure and render hand font to the run helpers as a callback, through which they
 * get the regular or the fallback face.
 */
#include "engine/platform/sdl/SdlFontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/platform/sdl/SdlTextRuns.h"

namespace engine {

namespace {

constexpr int k_MaxFontPixels = 1024;

}  // namespace

SdlFontCache::SdlFontCache(std::string i_FontPath, std::string i_BoldFontPath)
    : m_FontPath(std::move(i_FontPath)), m_BoldFontPath(std::move(i_BoldFontPath)) {
    if (TTF_Init() == 0) {
        m_TtfReady = true;
    } else {
        Log::error(std::string("SDL_ttf could not start, text will not be drawn: ") + TTF_GetError());
    }
    // An empty path counts as already missing, so openFont goes straight to synthetic bold without
    // a warning.
    m_BoldMissing = m_BoldFontPath.empty();
}

SdlFontCache::~SdlFontCache() {
    for (CachedFont& entry : m_Fonts) TTF_CloseFont(entry.font);
    // Fonts must be closed before the library reference is released.
    if (m_TtfReady) TTF_Quit();
}

int SdlFontCache::pixels(float i_PixelSize) {
    // The negated test also sends not-a-number to 0. A size of 0.5 rounds to 1, while 0.4 gives 0.
    if (!(i_PixelSize >= 0.5f)) return 0;
    return std::min(int(std::lround(i_PixelSize)), k_MaxFontPixels);
}

Vec2 SdlFontCache::measure(std::string_view i_Text, float i_PixelSize, bool i_Bold) {
    const int px = pixels(i_PixelSize);
    if (px == 0) return {};
    _TTF_Font* face = font(px, i_Bold);
    if (!face) return roughTextSize(i_Text, float(px));
    // Empty text has no width but keeps the height of a line.
    if (i_Text.empty()) return {0.f, float(TTF_FontHeight(face))};
    const Vec2i size = sdltext::measureRuns(i_Text, fallbackUsable(), [&](bool i_Fallback) { return font(px, i_Bold, i_Fallback); });
    return {float(size.x), float(size.y ? size.y : TTF_FontHeight(face))};
}

SDL_Surface* SdlFontCache::render(std::string_view i_Text, int i_PixelSize, bool i_Bold) {
    return sdltext::renderRuns(i_Text, fallbackUsable(), [&](bool i_Fallback) { return font(i_PixelSize, i_Bold, i_Fallback); });
}

bool SdlFontCache::fallbackUsable() const { return !sdltext::fallbackFontPath().empty() && !m_FallbackMissing; }

_TTF_Font* SdlFontCache::font(int i_PixelSize, bool i_Bold, bool i_Fallback) {
    // Done before the lookup, so that the regular face is not cached a second time under a
    // fallback key.
    if (i_Fallback && !fallbackUsable()) i_Fallback = false;
    ++m_FontClock;
    for (CachedFont& entry : m_Fonts) {
        if (entry.pixelSize == i_PixelSize && entry.bold == i_Bold && entry.fallback == i_Fallback) {
            entry.lastUse = m_FontClock;
            return entry.font;
        }
    }
    _TTF_Font* opened = openFont(i_PixelSize, i_Bold, i_Fallback);
    // The second call asks for the regular face, so it cannot recurse again.
    if (!opened && i_Fallback) return font(i_PixelSize, i_Bold, false);
    if (!opened) return nullptr;
    // Room is made only after the new face has opened, so a failed open costs no cached one. The
    // faces used for one text carry the newest stamps and are not the ones closed here.
    if (m_Fonts.size() >= k_Entries) {
        auto oldest = std::min_element(m_Fonts.begin(), m_Fonts.end(),
                                       [](const CachedFont& a, const CachedFont& b) { return a.lastUse < b.lastUse; });
        TTF_CloseFont(oldest->font);
        m_Fonts.erase(oldest);
    }
    m_Fonts.push_back({i_PixelSize, i_Bold, i_Fallback, opened, m_FontClock});
    return opened;
}

_TTF_Font* SdlFontCache::openFont(int i_PixelSize, bool i_Bold, bool i_Fallback) {
    // A missing regular font turns off the bold and fallback faces as well.
    if (!m_TtfReady || m_RegularMissing) return nullptr;
    if (i_Fallback) {
        TTF_Font* face = TTF_OpenFont(sdltext::fallbackFontPath().c_str(), i_PixelSize);
        if (!face) {
            Log::warn("Fallback font " + sdltext::fallbackFontPath() + " could not be opened (" + TTF_GetError() + "); such texts use the regular face");
            m_FallbackMissing = true;
            return nullptr;
        }
        if (i_Bold) TTF_SetFontStyle(face, TTF_STYLE_BOLD);
        return face;
    }
    if (i_Bold && !m_BoldMissing) {
        if (TTF_Font* bold = TTF_OpenFont(m_BoldFontPath.c_str(), i_PixelSize)) return bold;
        Log::warn("Bold font " + m_BoldFontPath + " could not be opened (" + TTF_GetError() + "); using synthetic bold");
        m_BoldMissing = true;
    }
    TTF_Font* regular = TTF_OpenFont(m_FontPath.c_str(), i_PixelSize);
    if (!regular) {
        Log::error("Font " + m_FontPath + " could not be opened (" + TTF_GetError() + "); text will not be drawn");
        m_RegularMissing = true;
        return nullptr;
    }
    if (i_Bold) TTF_SetFontStyle(regular, TTF_STYLE_BOLD);
    return regular;
}

}  // namespace engine
