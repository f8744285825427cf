/*
 * Plays a clip in a hidden browser video element and copies its pictures into an Image. Each
 * decoder holds a handle into a table on the JavaScript side, where the element, its blob address
 * and a state number live: 0 closed, 1 loading, 2 ready, 3 failed. open() fills the entry, and the
 * element's events move the state on later, so a clip is not ready when open() returns. advance()
 * first polls for a new picture and its size, makes room for it and then copies the pixels.
 */
#include "engine/platform/web/WebVideoDecoder.h"

#include <emscripten.h>

#include "engine/core/Log.h"

namespace {

// clang-format off
EM_JS(int, webVideoCreate, (), {
    const videos = Module.mergeVideos || (Module.mergeVideos = { next: 1, all: {} });
    const id = videos.next++;
    videos.all[id] = { state: 0 };
    return id;
});
// Reads the clip from the game's file system into a blob the element can play.
EM_JS(int, webVideoOpen, (int id, const char* path), {
    const v = Module.mergeVideos.all[id];
    if (!v) return 0;
    let bytes;
    try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { v.state = 3; return 0; }
    if (v.element) { v.element.pause(); v.element.removeAttribute("src"); v.element.load(); }
    if (v.url) URL.revokeObjectURL(v.url);
    const element = document.createElement("video");
    element.muted = true;
    element.loop = true;
    element.playsInline = true;
    element.preload = "auto";
    v.element = element;
    v.url = URL.createObjectURL(new Blob([bytes], { type: "video/mp4" }));
    v.state = 1;
    v.shown = -1;
    v.frames = 0;
    element.addEventListener("loadeddata", function () { if (v.element === element) v.state = 2; });
    element.addEventListener("error", function () { if (v.element === element) v.state = 3; });
    const count = function () {
        // Ends the chain for an element that was closed or replaced; otherwise it would go on
        // counting frames for the new clip.
        if (v.element !== element) return;
        ++v.frames;
        // The browser runs such a callback once, so it must be asked for again at each frame.
        element.requestVideoFrameCallback(count);
    };
    if (element.requestVideoFrameCallback) element.requestVideoFrameCallback(count);
    element.src = v.url;
    return 1;
});
EM_JS(int, webVideoState, (int id), {
    const v = Module.mergeVideos && Module.mergeVideos.all[id];
    return v ? v.state : 3;
});
// Dropping the source and calling load() makes the element let go of the clip. With forget set the
// table entry goes too, and the handle then reads as failed.
EM_JS(void, webVideoClose, (int id, int forget), {
    const v = Module.mergeVideos && Module.mergeVideos.all[id];
    if (!v) return;
    if (v.element) { v.element.pause(); v.element.removeAttribute("src"); v.element.load(); v.element = null; }
    if (v.url) { URL.revokeObjectURL(v.url); v.url = null; }
    v.state = 0;
    if (forget) delete Module.mergeVideos.all[id];
});
// Plays or holds the element; returns the clip's size as width * 65536 + height once a picture
// newer than the last copied one is there, else 0.
EM_JS(int, webVideoPoll, (int id, int play), {
    const v = Module.mergeVideos && Module.mergeVideos.all[id];
    if (!v || v.state !== 2) return 0;
    const e = v.element;
    if (play && e.paused) e.play().catch(function () {});
    if (!play && !e.paused) e.pause();
    const stamp = e.requestVideoFrameCallback ? v.frames : e.currentTime;
    if (stamp === v.shown || !e.videoWidth || !e.videoHeight) return 0;
    return e.videoWidth * 65536 + e.videoHeight;
});
// Copies the element's picture (width x height RGBA) to the game's memory at out.
EM_JS(void, webVideoCopy, (int id, unsigned char* out, int width, int height), {
    const v = Module.mergeVideos.all[id];
    const e = v.element;
    if (!v.canvas || v.canvas.width !== width || v.canvas.height !== height) {
        // The canvas is kept between frames and made anew only when the clip's size changes.
        v.canvas = new OffscreenCanvas(width, height);
        v.context = v.canvas.getContext("2d", { willReadFrequently: true });
    }
    v.context.drawImage(e, 0, 0, width, height);
    HEAPU8.set(v.context.getImageData(0, 0, width, height).data, out);
    v.shown = e.requestVideoFrameCallback ? v.frames : e.currentTime;
});
// clang-format on

}  // namespace

namespace engine::web {

WebVideoDecoder::WebVideoDecoder() : m_Handle(webVideoCreate()) {}

WebVideoDecoder::~WebVideoDecoder() { webVideoClose(m_Handle, 1); }

void WebVideoDecoder::open(const std::string& i_Path) {
    if (!webVideoOpen(m_Handle, i_Path.c_str())) Log::warn("video: the clip '" + i_Path + "' cannot be read");
}

// Keeps the table entry, so the same decoder can open another clip; the destructor removes it.
void WebVideoDecoder::close() { webVideoClose(m_Handle, 0); }

// The state numbers set in the script are cast directly, so they must match the values of eState.
VideoDecoder::eState WebVideoDecoder::state() const { return static_cast<eState>(webVideoState(m_Handle)); }

bool WebVideoDecoder::advance(double i_Seconds, Image& io_Frame) {
    const int size = webVideoPoll(m_Handle, i_Seconds > 0 ? 1 : 0);
    if (size <= 0) return false;
    // Undoes the packing in webVideoPoll: 480 x 270 arrives as 31457550, which gives 480 with a
    // remainder of 270.
    const int width = size / 65536, height = size % 65536;
    // A clip larger than a phone screen is not a promotion clip.
    if (width > 4096 || height > 4096) return false;
    io_Frame.width = width;
    io_Frame.height = height;
    // The script writes four bytes per pixel straight into this buffer, so it must have its full
    // size before the copy.
    io_Frame.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // The copy also notes which picture was taken, so the next poll answers 0 until a newer one is
    // there.
    webVideoCopy(m_Handle, io_Frame.rgba.data(), width, height);
    ++io_Frame.version;
    return true;
}

}  // namespace engine::web
