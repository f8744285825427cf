/*
 * Cuts UTF-8 text into runs by the face each character needs, then rasterises or measures it run
 * by run with faces the caller supplies. Drawing and measuring both go through splitRuns and both
 * add widths and take the greatest height, so their layouts follow the same rule. The fallback
 * path is one string shared by the whole process.
 */
#include "engine/platform/sdl/SdlTextRuns.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine::sdltext {

namespace {
// A function-local static is built on first use, so a call during static initialisation elsewhere
// still finds it ready.
std::string& pathSlot() {
    static std::string s_Path;
    return s_Path;
}
}  // namespace

void setFallbackFontPath(std::string i_Path) { pathSlot() = std::move(i_Path); }
const std::string& fallbackFontPath() { return pathSlot(); }

// Every range tested lies within the three-byte UTF-8 sequences, so other lead bytes are skipped;
// continuation bytes never look like such a lead. E4 B8 AD decodes to 0x4E2D, in the first range.
// Four-byte characters stay with the regular face.
bool needsFallback(std::string_view i_Text) {
    for (size_t i = 0; i + 2 < i_Text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(i_Text[i]);
        if ((lead & 0xF0) != 0xE0) continue;
        const unsigned cp = (lead & 0x0Fu) << 12 | (static_cast<unsigned char>(i_Text[i + 1]) & 0x3Fu) << 6 |
                            (static_cast<unsigned char>(i_Text[i + 2]) & 0x3Fu);
        if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
            (cp >= 0xFF00 && cp <= 0xFFEF))
            return true;
    }
    return false;
}

std::vector<std::pair<std::string, bool>> splitRuns(std::string_view i_Text, bool i_FallbackUsable) {
    std::vector<std::pair<std::string, bool>> runs;
    if (!i_FallbackUsable || !needsFallback(i_Text)) {
        runs.push_back({std::string(i_Text), false});
        return runs;
    }
    size_t i = 0;
    while (i < i_Text.size()) {
        const auto lead = static_cast<unsigned char>(i_Text[i]);
        // A stray byte counts as one character so that the loop always advances; the min below
        // keeps a truncated last sequence inside the text.
        const size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        const std::string_view one = i_Text.substr(i, std::min(n, i_Text.size() - i));
        const bool fallback = needsFallback(one);
        if (runs.empty() || runs.back().second != fallback) runs.push_back({std::string(), fallback});
        runs.back().first += one;
        i += one.size();
    }
    return runs;
}

SDL_Surface* renderRuns(std::string_view i_Text, bool i_FallbackUsable, const FaceFor& i_Face) {
    std::vector<SDL_Surface*> parts;
    int width = 0, height = 0;
    for (const auto& [run, fallback] : splitRuns(i_Text, i_FallbackUsable)) {
        _TTF_Font* face = i_Face(fallback);
        SDL_Surface* part = face ? TTF_RenderUTF8_Blended(face, run.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
        if (!part) continue;
        parts.push_back(part);
        width += part->w;
        height = std::max(height, part->h);
    }
    if (parts.size() == 1) return parts.front();
    SDL_Surface* whole = parts.empty() ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    int x = 0;
    for (SDL_Surface* part : parts) {
        if (whole) {
            // Blending would multiply the white by its alpha over the empty surface and darken the
            // glyph edges; a plain copy keeps colour and alpha.
            SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
            // Lower runs are centred: a part 20 high in a surface 26 high starts at y = 3.
            SDL_Rect at{x, (height - part->h) / 2, part->w, part->h};
            SDL_BlitSurface(part, nullptr, whole, &at);
        }
        x += part->w;
        // Parts are freed even when the joint surface could not be created.
        SDL_FreeSurface(part);
    }
    return whole;
}

Vec2i measureRuns(std::string_view i_Text, bool i_FallbackUsable, const FaceFor& i_Face) {
    Vec2i size{0, 0};
    for (const auto& [run, fallback] : splitRuns(i_Text, i_FallbackUsable)) {
        _TTF_Font* face = i_Face(fallback);
        int w = 0, h = 0;
        if (!face || TTF_SizeUTF8(face, run.c_str(), &w, &h) != 0) continue;
        size.x += w;
        size.y = std::max(size.y, h);
    }
    return size;
}

}  // namespace engine::sdltext
