/*
 * Opens a window, chooses between the GPU renderer and the engine's rasteriser, and turns SDL's
 * events into InputEvents. A successful create leaves exactly one of m_Renderer and m_Raster set,
 * and the methods that depend on the backend test which one it is. Pointer positions leave here in
 * render target pixels, which can differ from window units on high-density displays. The clock
 * starts in create, and frame pacing runs on it.
 */
#include "engine/platform/sdl/SdlWindowPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

// SDL's codes for letters and digits are their ASCII values, lower case for letters, so they pass
// through unchanged. Anything not listed becomes k_KeyUnknown, which pollEvents drops.
int mapKey(SDL_Keycode i_Key) {
    if ((i_Key >= SDLK_a && i_Key <= SDLK_z) || (i_Key >= SDLK_0 && i_Key <= SDLK_9)) return int(i_Key);
    switch (i_Key) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: return k_KeyEscape;
        case SDLK_RETURN: case SDLK_KP_ENTER: return k_KeyEnter;
        case SDLK_SPACE: return k_KeySpace;
        case SDLK_BACKSPACE: return k_KeyBackspace;
        case SDLK_TAB: return k_KeyTab;
        case SDLK_LEFT: return k_KeyLeft;
        case SDLK_RIGHT: return k_KeyRight;
        case SDLK_UP: return k_KeyUp;
        case SDLK_DOWN: return k_KeyDown;
        case SDLK_DELETE: return k_KeyDelete;
        case SDLK_HOME: return k_KeyHome;
        case SDLK_END: return k_KeyEnd;
        default: return k_KeyUnknown;
    }
}

}  // namespace

std::unique_ptr<SdlWindowPlatform> SdlWindowPlatform::create(const SdlWindowConfig& i_Config) {
    std::unique_ptr<SdlWindowPlatform> platform(new SdlWindowPlatform());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("SDL video could not start: ") + SDL_GetError());
        return nullptr;
    }
    // Set only once the subsystems are up, so that destroying a platform whose start failed does
    // not quit something it never started.
    platform->m_VideoStarted = true;
    platform->m_StartTicks = SDL_GetPerformanceCounter();
    platform->m_TicksPerSecond = double(SDL_GetPerformanceFrequency());

    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (i_Config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // Sizes of zero or less are raised to 1.
    platform->m_Window = SDL_CreateWindow(i_Config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(i_Config.width, 1), std::max(i_Config.height, 1), flags);
    if (!platform->m_Window) {
        Log::error(std::string("Window could not be created: ") + SDL_GetError());
        return nullptr;
    }
    // -1 lets SDL pick the first driver that supports the requested flags.
    platform->m_SdlRenderer =
        SDL_CreateRenderer(platform->m_Window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (platform->m_SdlRenderer) {
        platform->m_Vsync = true;
    } else {
        Log::warn(std::string("Accelerated renderer unavailable (") + SDL_GetError() + "); using software");
        platform->m_SdlRenderer = SDL_CreateRenderer(platform->m_Window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!platform->m_SdlRenderer) {
        Log::error(std::string("Renderer could not be created: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    // What SDL reports decides the backend, not which of the calls above succeeded; a failed query
    // counts as software.
    const bool software = SDL_GetRendererInfo(platform->m_SdlRenderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software) {
        // Without a GPU the engine's rasteriser draws the frame and SDL only shows it.
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(platform->m_SdlRenderer, &w, &h);
        platform->m_Raster = std::make_unique<SdlRasterRenderer>(Vec2i{w, h}, i_Config.fontPath, i_Config.boldFontPath);
        platform->m_Raster->setPresentTarget(platform->m_SdlRenderer);
        return platform;
    }
    platform->m_Renderer =
        std::make_unique<SdlRenderer>(platform->m_SdlRenderer, i_Config.fontPath, i_Config.boldFontPath);
    return platform;
}

SdlWindowPlatform::~SdlWindowPlatform() {
    // Cached textures belong to the SDL renderer, which belongs to the window: release in that order.
    m_Renderer.reset();
    m_Raster.reset();
    if (m_SdlRenderer) SDL_DestroyRenderer(m_SdlRenderer);
    if (m_Window) SDL_DestroyWindow(m_Window);
    // SDL counts starts of each subsystem, so this balances the single start in create and leaves
    // other users of them running.
    if (m_VideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Renderer& SdlWindowPlatform::renderer() {
    if (m_Raster) return *m_Raster;
    return *m_Renderer;
}

// Size in pixels, not window units; a default Vec2i if SDL cannot tell.
Vec2i SdlWindowPlatform::renderTargetSize() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_SdlRenderer, &w, &h) != 0) return {};
    return {w, h};
}

// Scales by the ratio of output to window size: with a window 800 wide and an output 1600 wide, x
// = 100 becomes 200. If a size is unavailable or the window has no area, the position is returned
// unscaled, which also avoids dividing by zero.
Vec2 SdlWindowPlatform::windowToTarget(float i_X, float i_Y) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(m_Window, &ww, &wh);
    if (SDL_GetRendererOutputSize(m_SdlRenderer, &ow, &oh) != 0 || ww <= 0 || wh <= 0) return {i_X, i_Y};
    return {i_X * float(ow) / float(ww), i_Y * float(oh) / float(wh)};
}

// Gives SDL's arbitrary finger ids small stable slots from 0 to k_MaxFingers - 1. Known fingers
// are looked up first, so a finger never holds two slots. The result is -1 for an unknown finger
// when not claiming, or when every slot is taken. A slot stays claimed until pollEvents sees the
// finger lifted.
int SdlWindowPlatform::fingerSlot(int64_t i_FingerId, bool i_Claim) {
    for (int i = 0; i < k_MaxFingers; ++i) {
        if (m_FingerUsed[i] && m_Fingers[i] == i_FingerId) return i;
    }
    if (!i_Claim) return -1;
    for (int i = 0; i < k_MaxFingers; ++i) {
        if (!m_FingerUsed[i]) {
            m_FingerUsed[i] = true;
            m_Fingers[i] = i_FingerId;
            return i;
        }
    }
    return -1;
}

// Drains SDL's queue and appends to o_Events without clearing it. Each SDL event starts from a
// fresh InputEvent, so fields a case does not set keep their defaults.
void SdlWindowPlatform::pollEvents(std::vector<InputEvent>& o_Events) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        InputEvent out;
        switch (ev.type) {
            case SDL_QUIT:
                out.type = InputEvent::eType::Quit;
                o_Events.push_back(out);
                break;
            case SDL_WINDOWEVENT:
                // The SdlRenderer skips presenting a frame that changed nothing, so it has to be
                // told when the window needs its picture again. m_Renderer is null when the
                // rasteriser draws.
                if (m_Renderer && (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SHOWN ||
                                   ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                    m_Renderer->windowExposed();
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    out.type = InputEvent::eType::Resize;
                    // Asked from the renderer because the size carried by the event is in window
                    // units, not pixels.
                    out.size = renderTargetSize();
                    o_Events.push_back(out);
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Keys let go in another window never report their release here.
                    out.type = InputEvent::eType::KeyUp;
                    // No other KeyUp carries k_KeyUnknown, since releases of unmapped keys are
                    // dropped below; a receiver can therefore tell this one apart.
                    out.key = k_KeyUnknown;
                    o_Events.push_back(out);
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                if (m_Renderer) m_Renderer->texturesLost();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches are reported as finger events; SDL's synthetic mouse copies would double them.
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                out.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::eType::PointerDown : InputEvent::eType::PointerUp;
                out.pos = windowToTarget(float(ev.button.x), float(ev.button.y));
                o_Events.push_back(out);
                break;
            case SDL_MOUSEMOTION:
                // Moves count only while the left button is held, so hovering sends nothing.
                if (ev.motion.which == SDL_TOUCH_MOUSEID || !(ev.motion.state & SDL_BUTTON_LMASK)) break;
                out.type = InputEvent::eType::PointerMove;
                out.pos = windowToTarget(float(ev.motion.x), float(ev.motion.y));
                o_Events.push_back(out);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Only a touch going down may claim a slot. Moves and releases of a finger that
                // found no free slot are dropped, so no gesture starts halfway.
                const int slot = fingerSlot(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
                if (slot < 0) break;
                const Vec2i target = renderTargetSize();
                out.type = ev.type == SDL_FINGERDOWN ? InputEvent::eType::PointerDown
                           : ev.type == SDL_FINGERUP ? InputEvent::eType::PointerUp
                                                     : InputEvent::eType::PointerMove;
                // SDL gives touch positions as fractions of the window, so they scale straight to
                // the target: 0.5 on a target 1080 wide is 540.
                out.pos = {ev.tfinger.x * float(target.x), ev.tfinger.y * float(target.y)};
                // Finger ids start at 1, slot 0 giving 1; mouse events leave pointerId at its
                // default.
                out.pointerId = 1 + slot;
                // The slot is freed only after its number went into the event, and the next finger
                // down may reuse it.
                if (ev.type == SDL_FINGERUP) m_FingerUsed[slot] = false;
                o_Events.push_back(out);
                break;
            }
            case SDL_TEXTINPUT:
                out.type = InputEvent::eType::TextInput;
                out.text = ev.text.text;
                o_Events.push_back(out);
                break;
            case SDL_TEXTEDITING:
                // Text still being composed in an input method; the finished text comes as
                // SDL_TEXTINPUT.
                out.type = InputEvent::eType::TextEditing;
                out.text = ev.edit.text;
                o_Events.push_back(out);
                break;
            case SDL_KEYDOWN:
                // Paste arrives as typed text.
                if ((ev.key.keysym.mod & KMOD_CTRL) && ev.key.keysym.sym == SDLK_v) {
                    // The returned buffer belongs to the caller and must go back through SDL_free.
                    // SDL returns an empty string on failure, so empty text sends nothing. The
                    // break after this block keeps the shortcut from also arriving as a Key event
                    // for the letter.
                    if (char* clip = SDL_GetClipboardText()) {
                        out.type = InputEvent::eType::TextInput;
                        out.text = clip;
                        SDL_free(clip);
                        if (!out.text.empty()) o_Events.push_back(out);
                    }
                    break;
                }
                // Editing keys repeat while held; the others do not.
                if (ev.key.repeat && ev.key.keysym.sym != SDLK_BACKSPACE && ev.key.keysym.sym != SDLK_DELETE &&
                    ev.key.keysym.sym != SDLK_LEFT && ev.key.keysym.sym != SDLK_RIGHT)
                    break;
                out.type = InputEvent::eType::Key;
                out.key = mapKey(ev.key.keysym.sym);
                // Shift with a letter reports the capital letter.
                if ((ev.key.keysym.mod & KMOD_SHIFT) && out.key >= 'a' && out.key <= 'z') out.key -= 'a' - 'A';
                if (out.key != k_KeyUnknown) o_Events.push_back(out);
                break;
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                // The mouse state is in window units, so it needs the same conversion as a click.
                SDL_GetMouseState(&mx, &my);
                out.type = InputEvent::eType::Wheel;
                out.pos = windowToTarget(float(mx), float(my));
                // With a flipped (natural) scroll direction SDL reports the opposite sign;
                // negating it gives both settings the same meaning. A purely horizontal scroll has
                // y = 0 and is dropped.
                out.wheel = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -float(ev.wheel.y) : float(ev.wheel.y);
                if (out.wheel != 0) o_Events.push_back(out);
                break;
            }
            case SDL_KEYUP:
                // Letters are let go in lower case, whatever Shift does meanwhile.
                out.type = InputEvent::eType::KeyUp;
                out.key = mapKey(ev.key.keysym.sym);
                if (out.key != k_KeyUnknown) o_Events.push_back(out);
                break;
            default:
                break;
        }
    }
}

// Seconds since create. The counters are subtracted as integers before the conversion, so a large
// starting value costs no precision.
double SdlWindowPlatform::nowSeconds() {
    return double(SDL_GetPerformanceCounter() - m_StartTicks) / m_TicksPerSecond;
}

// Paces frames against a schedule rather than sleeping a fixed time, so the work done in a frame
// is taken out of its wait. The negated test also turns away NaN.
void SdlWindowPlatform::delayUntilNextFrame(double i_TargetFps) {
    if (!(i_TargetFps > 0)) return;
    const double period = 1.0 / i_TargetFps;
    const double now = nowSeconds();
    if (m_NextFrameAt < 0 || now > m_NextFrameAt + period) {
        // First frame, or far behind (debugger, suspended app): restart the schedule instead of racing.
        m_NextFrameAt = now + period;
        return;
    }
    // Rounded down to whole milliseconds: 10.5 ms left asks for a delay of 10.
    if (now < m_NextFrameAt) SDL_Delay(Uint32(std::floor((m_NextFrameAt - now) * 1000.0)));
    // Advancing from the planned time, not from now, keeps small delays from adding up. A frame
    // late by less than one period skips the sleep and the following ones catch up.
    m_NextFrameAt += period;
}

// The box is attached to the window; if it cannot be shown, the failure is only logged.
void SdlWindowPlatform::showError(const std::string& i_Title, const std::string& i_Message) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, i_Title.c_str(), i_Message.c_str(), m_Window) != 0)
        Log::error("cannot show the message box: " + std::string(SDL_GetError()));
}

}  // namespace engine
