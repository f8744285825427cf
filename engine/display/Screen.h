#pragma once
// The render target as game code sees it. The platform layer (and Display, from the renderer's
// size) keeps it current; everything here is in pixels, origin top left, y down.
#include "engine/core/Math.h"

namespace engine {

class Screen {
public:
    static int width() { return s_Width; }
    static int height() { return s_Height; }
    static Vec2 size() { return {static_cast<float>(s_Width), static_cast<float>(s_Height)}; }
    static float dpi() { return s_Dpi; }
    // Part of the screen not covered by notches or rounded corners; the whole screen unless set.
    static Rect safeArea() { return s_SafeAreaSet ? s_SafeArea : Rect{0, 0, size().x, size().y}; }

    // Sizes below one pixel are raised to one (a minimised window must not divide by zero).
    static void setSize(int i_Width, int i_Height) {
        s_Width = i_Width < 1 ? 1 : i_Width;
        s_Height = i_Height < 1 ? 1 : i_Height;
    }
    static void setDpi(float i_Dpi) { s_Dpi = i_Dpi > 0 ? i_Dpi : 160.f; }
    static void setSafeArea(Rect i_Area) {
        s_SafeArea = i_Area;
        s_SafeAreaSet = true;
    }
    static void clearSafeArea() { s_SafeAreaSet = false; }
    // Back to the defaults (tests).
    static void reset() {
        s_Width = 1080;
        s_Height = 1920;
        s_Dpi = 160.f;
        s_SafeAreaSet = false;
    }

private:
    static inline int s_Width = 1080;
    static inline int s_Height = 1920;
    static inline float s_Dpi = 160.f;
    static inline Rect s_SafeArea;
    static inline bool s_SafeAreaSet = false;
};

}  // namespace engine
