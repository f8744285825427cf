#pragma once
// Desktop backend of the video service: H.264 clips in MP4 files (the format the promotion
// panel downloads, and what the browser's video element plays in the web page) are read by our
// own demuxer, decoded by OpenH264 and turned into RGBA frames of at most k_MaxWidth pixels
// across by FFmpeg's scaler. These few libraries are all the module loads (FFmpeg's demuxers
// and decoders would bring some 160 libraries and 30 MB with them).
//
// Threaded (the window): a worker thread of this backend opens the file and keeps a few frames
// ready; the main thread only takes finished frames under a short lock. Sliced (headless runs
// and tests, which must repeat exactly): the same work runs inside advance(), opening on one
// call and decoding at most one frame per call, so a frame of the game never waits for more.
#include <memory>

#include "engine/services/VideoPlayer.h"

namespace engine {

class Mp4VideoDecoder final : public VideoDecoder {
public:
    static constexpr int k_MaxWidth = 480;
    static constexpr int k_MaxSourceSide = 4096;
    static constexpr size_t k_QueuedFrames = 3;

    explicit Mp4VideoDecoder(bool i_Threaded);
    ~Mp4VideoDecoder() override;

    void open(const std::string& i_Path) override;
    void close() override;
    eState state() const override;
    bool advance(double i_Seconds, Image& io_Frame) override;

    // A factory for VideoPlayback::setFactory.
    static VideoPlayback::Factory factory(bool i_Threaded);

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
