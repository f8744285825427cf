/*
 * Passes a URL to the system through SDL; a failure is logged as a warning and returned as false.
 */
#include "engine/platform/sdl/SdlUrlOpener.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

bool SdlUrlOpener::openUrl(const std::string& i_Url) {
    if (SDL_OpenURL(i_Url.c_str()) == 0) return true;
    Log::warn(std::string("store page: the browser could not be started: ") + SDL_GetError());
    return false;
}

}  // namespace engine
