#pragma once
// Video playing as a platform service. A decoder backend (OpenH264 on the desktop, the
// browser's video element on the web) turns a file into frames; the game sees only what it
// polls on the main thread. Decoding never makes a frame of the game wait.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class VideoDecoder {
public:
    enum class eState { Idle = 0, Opening = 1, Ready = 2, Failed = 3 };
    virtual ~VideoDecoder() = default;

    // Starts opening the file (a path in the app's data folder); state() then goes from Opening
    // to Ready or Failed. Opening again replaces the clip.
    virtual void open(const std::string& i_Path) = 0;
    // Stops decoding and lets the clip go.
    virtual void close() = 0;
    virtual eState state() const = 0;
    // Moves playback on by i_Seconds (looping at the end). When a newer frame is due, writes it
    // into io_Frame (size, pixels, version + 1) and returns true.
    virtual bool advance(double i_Seconds, Image& io_Frame) = 0;
};

class VideoPlayback {
public:
    using Factory = std::function<std::unique_ptr<VideoDecoder>()>;
    // The front end's backend; without one no clip ever becomes ready.
    static void setFactory(Factory i_Factory);
    // A new decoder, or nullptr without a backend.
    static std::unique_ptr<VideoDecoder> create();
};

}  // namespace engine
