#pragma once
// The page's video backend: the browser's own video element plays the clip (muted, looping) and
// each new picture it shows is copied into the game's frame, so the clip draws inside the canvas
// like any other image. The element decodes on the browser's threads; the game only polls.
#include "engine/services/VideoPlayer.h"

namespace engine::web {

class WebVideoDecoder final : public VideoDecoder {
public:
    WebVideoDecoder();
    ~WebVideoDecoder() override;
    WebVideoDecoder(const WebVideoDecoder&) = delete;
    WebVideoDecoder& operator=(const WebVideoDecoder&) = delete;

    void open(const std::string& i_Path) override;
    void close() override;
    eState state() const override;
    // Plays while i_Seconds > 0 and holds otherwise; the element keeps its own clock.
    bool advance(double i_Seconds, Image& io_Frame) override;

private:
    int m_Handle;
};

}  // namespace engine::web
