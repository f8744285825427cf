#pragma once
// Desktop backend of the video service: FFmpeg's libraries decode the clip into RGBA frames of
// at most k_MaxWidth pixels across.
//
// Threaded (the window): a worker thread of this backend opens the file and keeps a few frames
// ready; the main thread only takes finished frames under a short lock. Sliced (headless runs
// and tests, which must repeat exactly): the same work runs inside advance(), opening on one
// call and decoding at most one frame per call, so a frame of the game never waits for more.
#include <memory>

#include "engine/services/VideoPlayer.h"

namespace engine {

class FfmpegVideoDecoder final : public VideoDecoder {
public:
    static constexpr int k_MaxWidth = 480;
    static constexpr int k_MaxSourceSide = 4096;
    static constexpr size_t k_QueuedFrames = 3;

    explicit FfmpegVideoDecoder(bool i_Threaded);
    ~FfmpegVideoDecoder() override;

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
