#pragma once
// A rectangle of the interface that shows a playing video clip, letterboxed into its
// RectTransform. The clip comes from the platform's video service; playing adds no sound.
#include <memory>
#include <string>

#include "engine/display/Renderable.h"
#include "engine/services/VideoPlayer.h"

namespace engine {

class VideoSurface : public Renderable {
public:
    VideoSurface();
    ~VideoSurface() override;

    // The file to play; a different path closes the clip that was prepared.
    void setUrl(const std::string& i_Path);
    const std::string& url() const { return m_Url; }
    // Starts opening the file; isPrepared() once the clip can play.
    void prepare();
    bool isPrepared() const;
    VideoDecoder::eState state() const;
    void play() { m_Playing = isPrepared(); }
    void stop() { m_Playing = false; }
    bool isPlaying() const { return m_Playing; }
    // The frame on show (empty before the first).
    const Image& frame() const { return m_Frame; }
    // Frames taken from the decoder so far.
    uint64_t framesShown() const { return m_Frame.version; }

    void update() override;
    void draw(DrawContext& io_Context) override;
    Rect localBounds() const override;

private:
    std::unique_ptr<VideoDecoder> m_Decoder;
    std::string m_Url;
    Image m_Frame;
    bool m_Playing = false;
};

}  // namespace engine
