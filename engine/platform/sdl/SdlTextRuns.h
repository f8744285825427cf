#pragma once
// Texts that mix the regular face with a fallback face (Chinese, Japanese, Korean characters):
// the text is cut into runs where it changes face and each run is drawn with its own.
// Shared by the SDL renderers.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Surface;
struct _TTF_Font;

namespace engine::sdltext {

// The fallback face's file for every renderer; empty: none.
void setFallbackFontPath(std::string i_Path);
const std::string& fallbackFontPath();
// Whether a text holds a character the regular face lacks.
bool needsFallback(std::string_view i_Text);
// The text cut into runs (true: fallback face); one regular run when the fallback is not usable.
std::vector<std::pair<std::string, bool>> splitRuns(std::string_view i_Text, bool i_FallbackUsable);
// A face for a run (null: the run is skipped).
using FaceFor = std::function<_TTF_Font*(bool i_Fallback)>;
// The runs rasterised (white, blended) into one ARGB surface the caller frees; null on failure.
SDL_Surface* renderRuns(std::string_view i_Text, bool i_FallbackUsable, const FaceFor& i_Face);
// Width and height of the runs in pixels; {0, 0} when no run could be measured.
Vec2i measureRuns(std::string_view i_Text, bool i_FallbackUsable, const FaceFor& i_Face);

}  // namespace engine::sdltext
