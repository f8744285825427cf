/*
 * Plays an MP4 clip in an endless loop, decoding H.264 into RGBA frames and handing them out as
 * their time comes. A Clip pulls samples from Mp4File, decodes them with OpenH264 and scales them
 * with swscale, on a timeline that keeps rising across loops. Impl drives the Clip either on a
 * worker thread or one step per advance() call; both ways fill the same queue, which advance()
 * empties by its own clock. The mutex guards the queue, the quit flag and the failure text, while
 * the state is atomic. After open(), advance() must be called regularly, as it moves the clock
 * and, without a thread, does the decoding.
 */
#include "engine/platform/video/Mp4VideoDecoder.h"

#include <wels/codec_api.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/video/Mp4Demuxer.h"

namespace engine {

namespace {

// One converted picture; rgba holds rows of width * 4 bytes with no padding between them.
struct DecodedFrame {
    double pts = 0;  // seconds since the first loop began
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// One open clip: the file's index, the H.264 decoder (one thread, no frame pool of its own
// beyond the stream's reference pictures) and the scaler. Used by one thread at a time.
class Clip {
public:
    ~Clip() { release(); }

    // Meant to be called once per Clip, before next(). A failure may leave the decoder created but
    // not initialised, which release() handles.
    bool open(const std::string& i_Path, std::string& o_Error) {
        if (!m_File.open(i_Path, o_Error)) return false;
        const Mp4VideoTrack& track = m_File.track();
        const int w = track.width, h = track.height;
        if (w <= 0 || h <= 0 || w > Mp4VideoDecoder::k_MaxSourceSide || h > Mp4VideoDecoder::k_MaxSourceSide)
            return fail("the video's picture size is out of range", o_Error);
        if (WelsCreateDecoder(&m_Decoder) != 0 || !m_Decoder) return fail("the decoder cannot be set up", o_Error);
        int quiet = WELS_LOG_QUIET;
        m_Decoder->SetOption(DECODER_OPTION_TRACE_LEVEL, &quiet);
        SDecodingParam param{};
        // Without concealment a damaged picture is reported as an error instead of being patched
        // up.
        param.eEcActiveIdc = ERROR_CON_DISABLE;
        param.sVideoProperty.size = sizeof param.sVideoProperty;
        param.sVideoProperty.eVideoBsType = VIDEO_BITSTREAM_AVC;
        if (m_Decoder->Initialize(&param) != 0) return fail("the decoder cannot be opened", o_Error);
        // Lets release() tell a decoder that was merely created from one that also needs
        // Uninitialize.
        m_Initialized = true;
        // The parameter sets go in once; every later picture refers to them.
        for (const std::string& set : track.parameterSets) {
            // The demuxer stores the sets without start codes, so one is put in front. The result
            // is not checked here; an unusable set shows up when the first picture does not
            // decode.
            m_Bytes.assign({0, 0, 0, 1});
            m_Bytes.insert(m_Bytes.end(), set.begin(), set.end());
            unsigned char* planes[3] = {};
            SBufferInfo info{};
            m_Decoder->DecodeFrameNoDelay(m_Bytes.data(), static_cast<int>(m_Bytes.size()), planes, &info);
        }
        m_TimeBase = 1.0 / static_cast<double>(track.timeScale);
        m_FrameSeconds = static_cast<double>(track.frameDuration) / static_cast<double>(track.timeScale);
        // Wide sources shrink to the width cap, smaller ones are not enlarged, and clearing the
        // lowest bit makes both sides even. A 321x241 source under the cap becomes 320x240. The
        // height is computed in long long to avoid overflow and is at least 2.
        m_OutWidth = std::min(w, Mp4VideoDecoder::k_MaxWidth) & ~1;
        m_OutHeight = std::max(2, static_cast<int>(static_cast<long long>(h) * m_OutWidth / w) & ~1);
        return true;
    }

    // The next frame, starting over at the end. False when nothing decodes any more.
    bool next(DecodedFrame& o_Frame, std::string& o_Error) {
        const auto& samples = m_File.track().samples;
        // Skipped samples, samples that yield no picture yet and restarts all use up attempts, so
        // a clip that stops producing pictures ends in a failure instead of looping forever.
        for (int attempts = 0; attempts < 100000; ++attempts) {
            unsigned char* planes[3] = {};
            SBufferInfo info{};
            if (m_Next >= samples.size()) {
                // Pictures the decoder still holds, then the loop starts over.
                if (m_Decoder->FlushFrame(planes, &info) == 0 && info.iBufferStatus == 1) return convert(planes, info, o_Frame, o_Error);
                // Reached when the flush gives nothing more. m_Next stays at the end while held
                // pictures come out, one per call, and only then does the loop restart. With no
                // picture decoded in a whole pass, another pass would be pointless.
                if (!m_DecodedAny) return fail("the video holds no picture", o_Error);
                rewind();
                continue;
            }
            // Advanced before the read, so a damaged sample is not tried again until the next
            // loop.
            const size_t index = m_Next++;
            if (!m_File.readSample(index, m_Bytes, o_Error)) {
                // A damaged picture once the clip has shown is skipped, as a decode error is.
                if (!m_DecodedAny) return false;
                continue;
            }
            // The stamp travels through the decoder with its picture and so survives reordering. A
            // picture 512 units before the first sample is stamped 4294966784 instead of a
            // negative number.
            info.uiInBsTimeStamp = static_cast<unsigned long long>(samples[index].pts - samples.front().pts + k_TimeBias);
            const DECODING_STATE result = m_Decoder->DecodeFrameNoDelay(m_Bytes.data(), static_cast<int>(m_Bytes.size()), planes, &info);
            // Errors are fatal only until the first picture has been converted; later ones just
            // cost the affected pictures.
            if (result != dsErrorFree && !m_DecodedAny) return fail("the video does not decode", o_Error);
            // No picture is ready while the decoder waits for more input, so the loop goes on to
            // the next sample.
            if (info.iBufferStatus == 1) return convert(planes, info, o_Frame, o_Error);
        }
        return fail("the video does not decode", o_Error);
    }

private:
    // Decoder time stamps are unsigned; pictures shown before the first sample's time stay positive.
    static constexpr int64_t k_TimeBias = int64_t(1) << 32;

    bool fail(const char* i_Why, std::string& o_Error) {
        o_Error = i_Why;
        return false;
    }

    void rewind() {
        // The new loop starts one frame after the last picture: with 0.04 s frames and a last time
        // of 9.96 it begins at 10.0. Clearing m_FirstPts makes its first picture land exactly
        // there.
        m_LoopOffset = m_LastPts + m_FrameSeconds;
        m_FirstPts.reset();
        m_Next = 0;
    }

    bool convert(unsigned char* i_Planes[3], const SBufferInfo& i_Info, DecodedFrame& o_Frame, std::string& o_Error) {
        const SSysMEMBuffer& pic = i_Info.UsrData.sSystemBuffer;
        if (pic.iFormat != videoFormatI420 || pic.iWidth <= 0 || pic.iHeight <= 0 || !i_Planes[0])
            return fail("the video's pictures cannot be converted", o_Error);
        m_DecodedAny = true;
        // Reuses the scaler while the source size is unchanged and replaces it otherwise, so a
        // size change within the stream still gives frames of the same output size.
        m_Scaler = sws_getCachedContext(m_Scaler, pic.iWidth, pic.iHeight, AV_PIX_FMT_YUV420P, m_OutWidth, m_OutHeight, AV_PIX_FMT_RGBA,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_Scaler) return fail("the video's pictures cannot be converted", o_Error);
        o_Frame.width = m_OutWidth;
        o_Frame.height = m_OutHeight;
        o_Frame.rgba.resize(static_cast<size_t>(m_OutWidth) * m_OutHeight * 4);
        const uint8_t* const source[4] = {i_Planes[0], i_Planes[1], i_Planes[2], nullptr};
        // I420 has one stride for luma and a second one shared by both chroma planes.
        const int sourceStrides[4] = {pic.iStride[0], pic.iStride[1], pic.iStride[1], 0};
        uint8_t* planes[4] = {o_Frame.rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {m_OutWidth * 4, 0, 0, 0};
        sws_scale(m_Scaler, source, sourceStrides, 0, pic.iHeight, planes, strides);
        // Removes the bias and converts to seconds: with a time scale of 90000, a stamp of 3600
        // above the bias gives 0.04.
        double pts = (static_cast<int64_t>(i_Info.uiOutYuvTimeStamp) - k_TimeBias) * m_TimeBase;
        if (!m_FirstPts) m_FirstPts = pts;
        pts = pts - *m_FirstPts + m_LoopOffset;
        // Keeps the queue in time order when a stamp runs backwards, by placing the picture one
        // frame after the previous one. m_LastPts starts at -1, so the first picture at 0 passes
        // unchanged.
        if (pts < m_LastPts) pts = m_LastPts + m_FrameSeconds;
        m_LastPts = pts;
        o_Frame.pts = pts;
        return true;
    }

    // The decoder must be uninitialised before it is destroyed; freeing a null scaler does
    // nothing.
    void release() {
        sws_freeContext(m_Scaler);
        if (m_Decoder) {
            if (m_Initialized) m_Decoder->Uninitialize();
            WelsDestroyDecoder(m_Decoder);
        }
    }

    Mp4File m_File;
    ISVCDecoder* m_Decoder = nullptr;
    bool m_Initialized = false;
    SwsContext* m_Scaler = nullptr;
    // Scratch buffer for the Annex B data of parameter sets and samples, reused to avoid an
    // allocation per picture.
    std::vector<uint8_t> m_Bytes;
    size_t m_Next = 0;
    int m_OutWidth = 0;
    int m_OutHeight = 0;
    double m_TimeBase = 0;
    double m_FrameSeconds = 0.04;
    double m_LoopOffset = 0;
    double m_LastPts = -1;
    std::optional<double> m_FirstPts;
    bool m_DecodedAny = false;
};

}  // namespace

// Playback state behind the decoder. The clock, the shown fields, the path and the sliced clip
// belong to the calling thread; in threaded mode the worker touches only the queue, quit, failure
// and state.
struct Mp4VideoDecoder::Impl {
    explicit Impl(bool i_Threaded) : threaded(i_Threaded) {}
    ~Impl() { stop(); }

    const bool threaded;
    std::atomic<eState> state{eState::Idle};
    std::string path;
    // Playback position in seconds, on the same scale as DecodedFrame::pts.
    double clock = 0;
    double shownPts = 0;
    bool shownFirst = false;

    // Sliced mode.
    std::unique_ptr<Clip> clip;
    bool sliceOpened = false;

    // Shared with the worker.
    std::mutex mutex;
    std::condition_variable wake;
    // Frames waiting to be shown, in order of time and at most k_QueuedFrames long.
    std::deque<DecodedFrame> ready;
    bool quit = false;
    std::thread worker;

    // Returns to Idle from any state, waiting for a decode in progress to finish. Both open() and
    // the destructor rely on it, because a std::thread that is still joinable must not be
    // overwritten or destroyed.
    void stop() {
        {
            std::lock_guard lock(mutex);
            // Set under the lock so that the worker cannot miss the wake-up between testing the
            // condition and going to sleep.
            quit = true;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
        // After the join no other thread is left, so the rest is reset without the lock.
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
        // Set after the reason is stored, so a thread that sees Failed also finds the text.
        state = eState::Failed;
        if (!threaded) logFailure();
    }
    void logFailure() {
        std::string why;
        {
            std::lock_guard lock(mutex);
            // The swap empties the stored reason, so later advance() calls on the failed clip log
            // nothing more. The lock is released before the log is written.
            why.swap(failure);
        }
        // One line per clip; whatever shows it stays without video.
        if (!why.empty()) Log::warn("video: " + why + "; the clip is not played");
    }
    std::string failure;

    // Body of the worker. The Clip is local, so the decoder is created, used and destroyed on this
    // thread alone.
    void run(std::string i_Path) {
        Clip local;
        std::string error;
        if (!local.open(i_Path, error)) return reportFailure(error);
        DecodedFrame first;
        if (!local.next(first, error)) return reportFailure(error);
        {
            // The first frame is queued before the state turns Ready, so an advance() that sees
            // Ready has something to show.
            std::lock_guard lock(mutex);
            ready.push_back(std::move(first));
        }
        state = eState::Ready;
        for (;;) {
            {
                std::unique_lock lock(mutex);
                // Sleeps while the queue is full; advance() wakes it after taking frames, stop()
                // after setting quit.
                wake.wait(lock, [&] { return quit || ready.size() < k_QueuedFrames; });
                if (quit) return;
            }
            // Decoded outside the lock so that advance() does not wait for it. The queue cannot
            // have filled up meanwhile, since this thread is the only one adding to it.
            DecodedFrame frame;
            if (!local.next(frame, error)) return reportFailure(error);
            std::lock_guard lock(mutex);
            ready.push_back(std::move(frame));
        }
    }

    // One step of sliced mode: the first call opens the clip and decodes its first frame, later
    // calls add at most one frame. Runs on the caller's thread, so the queue needs no lock.
    bool slice() {
        std::string error;
        if (!sliceOpened) {
            // Set before the attempt, so a clip that fails to open is not opened again by the next
            // call.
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
            // Frames still queued are dropped with the clip, as advance() shows nothing once the
            // state is Failed.
            clip.reset();
            ready.clear();
            reportFailure(error);
            return false;
        }
        ready.push_back(std::move(frame));
        return true;
    }
};

Mp4VideoDecoder::Mp4VideoDecoder(bool i_Threaded) : m_Impl(std::make_unique<Impl>(i_Threaded)) {}
Mp4VideoDecoder::~Mp4VideoDecoder() = default;

void Mp4VideoDecoder::open(const std::string& i_Path) {
    m_Impl->stop();
    m_Impl->path = i_Path;
    // Must come before the thread starts, or it could overwrite the Ready or Failed set by the
    // worker. Without a thread, the file is opened by the first advance().
    m_Impl->state = eState::Opening;
    // The raw pointer stays valid because Impl joins the worker before it is destroyed.
    if (m_Impl->threaded) m_Impl->worker = std::thread([impl = m_Impl.get(), i_Path] { impl->run(i_Path); });
}

void Mp4VideoDecoder::close() { m_Impl->stop(); }

VideoDecoder::eState Mp4VideoDecoder::state() const { return m_Impl->state; }

bool Mp4VideoDecoder::advance(double i_Seconds, Image& io_Frame) {
    Impl& impl = *m_Impl;
    // The worker leaves its reason for this thread to log, which happens on the first call after
    // the failure.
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
        // Locked only in threaded mode; in sliced mode no other thread touches the queue.
        std::unique_lock lock(impl.mutex, std::defer_lock);
        if (impl.threaded) lock.lock();
        // The clock stands still until a frame has been shown, so time spent opening does not skip
        // the start of the clip.
        if (impl.shownFirst) impl.clock += i_Seconds;
        // Takes all frames that are due and keeps the latest: at clock 0.09 with frames at 0.04,
        // 0.08 and 0.12 queued, the one at 0.08 is shown and 0.12 stays.
        while (!impl.ready.empty() && (!impl.shownFirst || impl.ready.front().pts <= impl.clock)) {
            DecodedFrame& f = impl.ready.front();
            io_Frame.width = f.width;
            io_Frame.height = f.height;
            // Swapping avoids copying the pixels under the lock; the previous buffer is freed with
            // the popped frame.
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
        // Rises once per call that changed the picture, even when several frames were taken, so a
        // user of the image can tell that its pixels are new.
        ++io_Frame.version;
        if (impl.threaded) impl.wake.notify_one();
    }
    return changed;
}

// Captures the mode by value, and each call of the returned function makes a separate decoder.
VideoPlayback::Factory Mp4VideoDecoder::factory(bool i_Threaded) {
    return [i_Threaded] { return std::make_unique<Mp4VideoDecoder>(i_Threaded); };
}

}  // namespace engine
