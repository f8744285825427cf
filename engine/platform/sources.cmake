# Platform backends. The null backend has no dependencies; the SDL backend needs SDL2 and SDL2_ttf,
# found through pkg-config (pictures are written by the engine's own PNG writer). Only files under sdl/ include SDL headers.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ENGINE_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(ENGINE_SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)

set(ENGINE_PLATFORM_NULL_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/null/NullRenderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/null/NullPlatform.cpp
)
set(ENGINE_PLATFORM_SDL_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sdl/SdlAudioOutput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl/SdlFontCache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl/SdlRasterRenderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl/SdlRenderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl/SdlSoftwarePlatform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl/SdlTextRuns.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl/SdlUrlOpener.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl/SdlWindowPlatform.cpp
)
set(ENGINE_PLATFORM_SDL_LIBS
    PkgConfig::ENGINE_SDL2_TTF
    PkgConfig::ENGINE_SDL2
)
