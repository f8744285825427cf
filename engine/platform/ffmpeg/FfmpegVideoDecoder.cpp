/*
 * Decodes a video file with FFmpeg into a short queue of RGBA frames and hands them out by a
 * playback clock, looping the clip. Clip turns packets into scaled frames whose times never run
 * backwards; Impl fills the queue from it, in run() on a worker thread or in slice() inside
 * advance(). In threaded runs the mutex guards the queue, the quit flag and the failure text,
 * while the atomic state is set after the data it announces. open(), close() and the destructor go
 * through stop(), which joins the worker before it resets the rest.
 */
#include "engine/platform/ffmpeg/FfmpegVideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct DecodedFrame {
    double pts = 0;  // seconds since the first loop began
    int width = 0;
    int height = 0;
    // Rows are packed without padding, width * 4 bytes each.
    std::vector<uint8_t> rgba;
};

// One open clip: demuxer, decoder and scaler. Used by one thread at a time.
class Clip {
public:
    // open() may give up half way, so release() has to cope with members that are still null; the
    // FFmpeg calls in it accept that.
    ~Clip() { release(); }

    bool open(const std::string& i_Path, std::string& o_Error) {
        if (avformat_open_input(&m_Format, i_Path.c_str(), nullptr, nullptr) < 0) return fail("the file is not a video FFmpeg can read", o_Error);
        if (avformat_find_stream_info(m_Format, nullptr) < 0) return fail("the video's streams cannot be read", o_Error);
        const AVCodec* codec = nullptr;
        m_Stream = av_find_best_stream(m_Format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (m_Stream < 0 || !codec) return fail("the file holds no video stream", o_Error);
        AVStream* stream = m_Format->streams[m_Stream];
        const int w = stream->codecpar->width, h = stream->codecpar->height;
        if (w <= 0 || h <= 0 || w > FfmpegVideoDecoder::k_MaxSourceSide || h > FfmpegVideoDecoder::k_MaxSourceSide)
            return fail("the video's picture size is out of range", o_Error);
        m_Codec = avcodec_alloc_context3(codec);
        if (!m_Codec || avcodec_parameters_to_context(m_Codec, stream->codecpar) < 0) return fail("the decoder cannot be set up", o_Error);
        // Keeps libavcodec from starting threads of its own, so decoding stays on the thread that
        // calls next().
        m_Codec->thread_count = 1;
        if (avcodec_open2(m_Codec, codec, nullptr) < 0) return fail("the decoder cannot be opened", o_Error);
        m_TimeBase = av_q2d(stream->time_base);
        const AVRational rate = av_guess_frame_rate(m_Format, stream, nullptr);
        // Used between two loops and where a frame has no usable time: 30000/1001 frames per
        // second give about 0.0334 s. Without a known rate 25 per second are assumed.
        m_FrameSeconds = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 25.0;
        // Both sides are rounded down to even numbers: 1080x1920 becomes 480 wide and 853, then
        // 852 high.
        m_OutWidth = std::min(w, FfmpegVideoDecoder::k_MaxWidth) & ~1;
        m_OutHeight = std::max(2, static_cast<int>(static_cast<long long>(h) * m_OutWidth / w) & ~1);
        m_Packet = av_packet_alloc();
        m_Frame = av_frame_alloc();
        if (!m_Packet || !m_Frame) return fail("out of memory", o_Error);
        return true;
    }

    // The next frame, starting over at the end. False when nothing decodes any more.
    bool next(DecodedFrame& o_Frame, std::string& o_Error) {
        // Each round asks for a frame first and feeds one packet only when the decoder wants more
        // (EAGAIN). The limit ends the search in a file that yields nothing however often it is
        // rewound.
        for (int attempts = 0; attempts < 100000; ++attempts) {
            const int got = avcodec_receive_frame(m_Codec, m_Frame);
            if (got == 0) return convert(o_Frame, o_Error);
            if (got == AVERROR_EOF) {
                if (!m_DecodedAny) return fail("the video holds no picture", o_Error);
                rewind();
                continue;
            }
            if (got != AVERROR(EAGAIN)) return fail("the video does not decode", o_Error);
            if (m_Draining) continue;
            const int read = av_read_frame(m_Format, m_Packet);
            if (read < 0) {
                // The null packet says that no more input comes. The decoder then gives out the
                // frames it still holds before it answers EOF, which starts the next loop.
                m_Draining = true;
                avcodec_send_packet(m_Codec, nullptr);
                continue;
            }
            // Packets of other streams are dropped. One that the decoder refuses is fatal only
            // before the first picture; later it is skipped and the clip goes on.
            if (m_Packet->stream_index == m_Stream && avcodec_send_packet(m_Codec, m_Packet) < 0 && !m_DecodedAny) {
                av_packet_unref(m_Packet);
                return fail("the video does not decode", o_Error);
            }
            av_packet_unref(m_Packet);
        }
        return fail("the video does not decode", o_Error);
    }

private:
    bool fail(const char* i_Why, std::string& o_Error) {
        o_Error = i_Why;
        return false;
    }

    // Starts the next loop one frame length after the last picture: 9.96 s with a spacing of 0.04
    // s gives 10.00 s. With m_FirstPts cleared, the first frame after the seek sets the new zero.
    // A drained decoder takes no packets until it is flushed.
    void rewind() {
        m_LoopOffset = m_LastPts + m_FrameSeconds;
        m_FirstPts.reset();
        m_Draining = false;
        av_seek_frame(m_Format, m_Stream, 0, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(m_Codec);
    }

    bool convert(DecodedFrame& o_Frame, std::string& o_Error) {
        m_DecodedAny = true;
        // The context is reused until the stream changes its picture size or format; the output
        // size stays as open() chose it.
        m_Scaler = sws_getCachedContext(m_Scaler, m_Frame->width, m_Frame->height, static_cast<AVPixelFormat>(m_Frame->format), m_OutWidth,
                                        m_OutHeight, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_Scaler) return fail("the video's pictures cannot be converted", o_Error);
        o_Frame.width = m_OutWidth;
        o_Frame.height = m_OutHeight;
        o_Frame.rgba.resize(static_cast<size_t>(m_OutWidth) * m_OutHeight * 4);
        uint8_t* planes[4] = {o_Frame.rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {m_OutWidth * 4, 0, 0, 0};
        sws_scale(m_Scaler, m_Frame->data, m_Frame->linesize, 0, m_Frame->height, planes, strides);
        const int64_t ts = m_Frame->best_effort_timestamp;
        // A frame without a time follows the last one by a frame length. The loop offset is taken
        // off here because it is added back below.
        double pts = ts == AV_NOPTS_VALUE ? m_LastPts - m_LoopOffset + m_FrameSeconds : ts * m_TimeBase;
        if (!m_FirstPts) m_FirstPts = pts;
        pts = pts - *m_FirstPts + m_LoopOffset;
        // advance() looks only at the front of the queue, so a time that steps back is moved to
        // one frame length after the last.
        if (pts < m_LastPts) pts = m_LastPts + m_FrameSeconds;
        m_LastPts = pts;
        o_Frame.pts = pts;
        av_frame_unref(m_Frame);
        return true;
    }

    void release() {
        sws_freeContext(m_Scaler);
        av_frame_free(&m_Frame);
        av_packet_free(&m_Packet);
        avcodec_free_context(&m_Codec);
        avformat_close_input(&m_Format);
    }

    AVFormatContext* m_Format = nullptr;
    AVCodecContext* m_Codec = nullptr;
    SwsContext* m_Scaler = nullptr;
    AVPacket* m_Packet = nullptr;
    AVFrame* m_Frame = nullptr;
    int m_Stream = -1;
    int m_OutWidth = 0;
    int m_OutHeight = 0;
    double m_TimeBase = 0;
    double m_FrameSeconds = 0.04;
    double m_LoopOffset = 0;
    // Below the first frame's time, which is 0, so that frame does not count as a step back.
    double m_LastPts = -1;
    std::optional<double> m_FirstPts;
    bool m_Draining = false;
    bool m_DecodedAny = false;
};

}  // namespace

struct FfmpegVideoDecoder::Impl {
    explicit Impl(bool i_Threaded) : threaded(i_Threaded) {}
    ~Impl() { stop(); }

    const bool threaded;
    std::atomic<eState> state{eState::Idle};
    std::string path;
    double clock = 0;
    double shownPts = 0;
    bool shownFirst = false;

    // Sliced mode.
    std::unique_ptr<Clip> clip;
    bool sliceOpened = false;

    // Shared with the worker.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<DecodedFrame> ready;
    bool quit = false;
    std::thread worker;

    // Ends the worker, if there is one, and returns to Idle. It waits for a decode in progress,
    // and calling it again does no harm.
    void stop() {
        {
            // Without the lock the worker could test quit, miss the notify and then sleep on, and
            // join() would never return.
            std::lock_guard lock(mutex);
            quit = true;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
        // The worker is gone, so no lock is needed from here. Left true, quit would end the next
        // worker at once.
        quit = false;
        ready.clear();
        clip.reset();
        sliceOpened = false;
        clock = 0;
        shownPts = 0;
        shownFirst = false;
        state = eState::Idle;
    }

    // The log is written on the main thread only: the worker leaves its reason here.
    void reportFailure(const std::string& i_Why) {
        {
            std::lock_guard lock(mutex);
            failure = i_Why;
        }
        // Set after the text, so a main thread that sees Failed finds the reason to log.
        state = eState::Failed;
        if (!threaded) logFailure();
    }
    void logFailure() {
        std::string why;
        {
            std::lock_guard lock(mutex);
            why.swap(failure);
        }
        // One line per clip; whatever shows it stays without video.
        if (!why.empty()) Log::warn("video: " + why + "; the clip is not played");
    }
    std::string failure;

    // The worker's body. The Clip belongs to this thread alone and decoding runs outside the lock,
    // which is held just to test or fill the queue.
    void run(std::string i_Path) {
        Clip local;
        std::string error;
        if (!local.open(i_Path, error)) return reportFailure(error);
        DecodedFrame first;
        if (!local.next(first, error)) return reportFailure(error);
        {
            std::lock_guard lock(mutex);
            ready.push_back(std::move(first));
        }
        // The first frame is queued before this, so whoever sees Ready has a picture to take.
        state = eState::Ready;
        for (;;) {
            {
                std::unique_lock lock(mutex);
                // Sleeps while three frames wait. Only this thread adds frames, so there is still
                // room at the push below.
                wake.wait(lock, [&] { return quit || ready.size() < k_QueuedFrames; });
                if (quit) return;
            }
            DecodedFrame frame;
            if (!local.next(frame, error)) return reportFailure(error);
            std::lock_guard lock(mutex);
            ready.push_back(std::move(frame));
        }
    }

    // Queues at most one frame, without a lock because this mode has no worker. A failure drops
    // the clip, and advance() then returns false until open() is called again.
    bool slice() {
        std::string error;
        if (!sliceOpened) {
            sliceOpened = true;
            clip = std::make_unique<Clip>();
            DecodedFrame first;
            if (!clip->open(path, error) || !clip->next(first, error)) {
                clip.reset();
                reportFailure(error);
                return false;
            }
            ready.push_back(std::move(first));
            state = eState::Ready;
            return true;
        }
        if (!clip || ready.size() >= k_QueuedFrames) return false;
        DecodedFrame frame;
        if (!clip->next(frame, error)) {
            clip.reset();
            ready.clear();
            reportFailure(error);
            return false;
        }
        ready.push_back(std::move(frame));
        return true;
    }
};

FfmpegVideoDecoder::FfmpegVideoDecoder(bool i_Threaded) : m_Impl(std::make_unique<Impl>(i_Threaded)) {}
FfmpegVideoDecoder::~FfmpegVideoDecoder() = default;

void FfmpegVideoDecoder::open(const std::string& i_Path) {
    m_Impl->stop();
    m_Impl->path = i_Path;
    m_Impl->state = eState::Opening;
    // The raw pointer stays valid because Impl's destructor joins the thread.
    if (m_Impl->threaded) m_Impl->worker = std::thread([impl = m_Impl.get(), i_Path] { impl->run(i_Path); });
}

void FfmpegVideoDecoder::close() { m_Impl->stop(); }

VideoDecoder::eState FfmpegVideoDecoder::state() const { return m_Impl->state; }

bool FfmpegVideoDecoder::advance(double i_Seconds, Image& io_Frame) {
    Impl& impl = *m_Impl;
    if (impl.state == eState::Failed && impl.threaded) impl.logFailure();
    if (impl.state == eState::Idle || impl.state == eState::Failed) return false;
    if (!impl.threaded) {
        // Opening takes a call of its own; afterwards at most one frame is decoded per call.
        const bool opening = !impl.sliceOpened;
        impl.slice();
        if (opening) return false;
    }
    if (impl.state != eState::Ready) return false;
    bool changed = false;
    {
        std::unique_lock lock(impl.mutex, std::defer_lock);
        if (impl.threaded) lock.lock();
        // Time runs only once a picture is shown, so a slow opening does not skip the clip's
        // start.
        if (impl.shownFirst) impl.clock += i_Seconds;
        // Takes each frame that is due and keeps the last: with 0.04 and 0.08 queued and the clock
        // at 0.10, the picture of 0.08 is shown.
        while (!impl.ready.empty() && (!impl.shownFirst || impl.ready.front().pts <= impl.clock)) {
            DecodedFrame& f = impl.ready.front();
            io_Frame.width = f.width;
            io_Frame.height = f.height;
            // Hands the pixels over without a copy; the old buffer goes away with the popped
            // frame.
            io_Frame.rgba.swap(f.rgba);
            impl.shownPts = f.pts;
            if (!impl.shownFirst) impl.clock = f.pts;
            impl.shownFirst = true;
            impl.ready.pop_front();
            changed = true;
        }
        // A decoder that fell behind makes the clip wait rather than jump.
        if (impl.ready.empty() && impl.clock > impl.shownPts + 0.25) impl.clock = impl.shownPts;
    }
    if (changed) {
        ++io_Frame.version;
        if (impl.threaded) impl.wake.notify_one();
    }
    return changed;
}

VideoPlayback::Factory FfmpegVideoDecoder::factory(bool i_Threaded) {
    return [i_Threaded] { return std::make_unique<FfmpegVideoDecoder>(i_Threaded); };
}

}  // namespace engine
