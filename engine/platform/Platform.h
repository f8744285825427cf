#pragma once
// What the game loop needs from the host: a renderer, input, a clock and frame pacing. Backends
// (SDL window, headless SDL surface, null) implement it; only backends read real clocks.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

// Key codes carried by InputEvent::key: lowercase ASCII for letters and digits, these for the rest.
inline constexpr int k_KeyUnknown = 0;
inline constexpr int k_KeyBackspace = 8;
inline constexpr int k_KeyTab = 9;
inline constexpr int k_KeyEnter = 13;
inline constexpr int k_KeyEscape = 27;
inline constexpr int k_KeySpace = 32;
inline constexpr int k_KeyLeft = 0x101;
inline constexpr int k_KeyRight = 0x102;
inline constexpr int k_KeyUp = 0x103;
inline constexpr int k_KeyDown = 0x104;
inline constexpr int k_KeyDelete = 127;
inline constexpr int k_KeyHome = 0x105;
inline constexpr int k_KeyEnd = 0x106;

struct InputEvent {
    // TextInput: text typed or pasted (UTF-8); TextEditing: the input method's text being composed
    // (empty when the composition ended).
    // KeyUp: a key was let go (k_KeyUnknown: every key, e.g. when the window lost the focus).
    // Wheel: the mouse wheel turned by `wheel` notches (positive away from the user) over `pos`.
    enum class eType { PointerDown, PointerUp, PointerMove, Key, Resize, Quit, TextInput, TextEditing, KeyUp, Wheel };
    eType type = eType::PointerMove;
    // Pointer position in pixels of the render target.
    Vec2 pos;
    // 0 for the mouse, 1 + finger index for touches.
    int pointerId = 0;
    // Key pressed, for Key events (see k_Key*).
    int key = k_KeyUnknown;
    // New render target size, for Resize events.
    Vec2i size;
    // TextInput and TextEditing events.
    std::string text;
    // Wheel events: notches turned.
    float wheel = 0;
};

class Platform {
public:
    virtual ~Platform() = default;
    // The renderer drawing to this platform's target; lives as long as the platform.
    virtual Renderer& renderer() = 0;
    // Appends the events that arrived since the last call.
    virtual void pollEvents(std::vector<InputEvent>& o_Events) = 0;
    // Monotonic time in seconds.
    virtual double nowSeconds() = 0;
    // True when nothing is shown to a user (tests, offline rendering).
    virtual bool isHeadless() const = 0;
    // Waits so that frames are spaced at most i_TargetFps apart; may return at once if presenting
    // already waits for the display.
    virtual void delayUntilNextFrame(double i_TargetFps) = 0;
};

}  // namespace engine
