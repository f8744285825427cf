// The desktop video backend on the shipped sample clip, both ways it runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include "engine/core/Log.h"
#include "engine/platform/video/Mp4VideoDecoder.h"
#include "engine/services/Base64.h"

namespace {

// Decodes the base64 asset into a temporary file and returns its path; the caller deletes it. The
// process id in the name keeps parallel runs apart. If the text does not decode, the file is left
// empty and the clip never gets ready.
std::string sampleClip() {
    std::ifstream in(std::string(MERGE_ASSETS_DIR) + "/promo/number-tiles.b64");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto bytes = engine::decodeBase64(text, 4u << 20);
    const auto path = std::filesystem::temp_directory_path() / ("merge-game-clip-" + std::to_string(::getpid()) + ".mp4");
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is handed out.
    std::ofstream(path, std::ios::binary) << bytes.value_or("");
    return path.string();
}

using State = engine::VideoDecoder::eState;

TEST(Mp4VideoDecoder, BothWaysDecodeTheClipAtItsOwnPaceAndLoop) {
    engine::Log::setEnabled(false);
    const std::string path = sampleClip();
    // false does the decoding in slices inside advance(), true on a worker thread.
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "threaded" : "sliced");
        engine::Mp4VideoDecoder decoder(threaded);
        decoder.open(path);
        engine::Image frame;
        // Passing 0 seconds lets the opening go on without moving the clip's clock. The worker
        // gets up to 400 waits of 5 ms, about 2 s; the sliced decoder does its work in the call
        // itself and needs no wait.
        for (int i = 0; i < 400 && decoder.state() == State::Opening; ++i) {
            decoder.advance(0, frame);
            std::this_thread::sleep_for(std::chrono::milliseconds(threaded ? 5 : 0));
        }
        ASSERT_EQ(decoder.state(), State::Ready);
        // Ten seconds at 60 frames a second: a 20 fps clip gives about 200 frames, looping.
        int changes = 0;
        for (int i = 0; i < 600; ++i) {
            // advance() returns true when it has put a new picture in frame, so repeated calls
            // within one picture's time do not count.
            if (decoder.advance(1.0 / 60.0, frame)) ++changes;
            if (threaded) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(frame.width, 320);
        EXPECT_EQ(frame.height, 180);
        // Four bytes a pixel with no padding between rows: 320 x 180 x 4 = 230400.
        EXPECT_EQ(frame.rgba.size(), 320u * 180u * 4u);
        // The worker may lag on a loaded machine; the sliced run is exact.
        EXPECT_GT(changes, threaded ? 20 : 190);
        // The upper limit holds for both ways. A decoder that ignored the clip's own pace could
        // show up to 600 pictures.
        EXPECT_LE(changes, 202);
        EXPECT_EQ(decoder.state(), State::Ready);
        decoder.close();
        EXPECT_EQ(decoder.state(), State::Idle);
    }
    std::filesystem::remove(path);
}

TEST(Mp4VideoDecoder, AFileThatIsNoVideoFailsWithoutAFrame) {
    engine::Log::setEnabled(false);
    const auto path = std::filesystem::temp_directory_path() / ("merge-game-noclip-" + std::to_string(::getpid()) + ".mp4");
    // The literal is split because f is a hex digit: written as one, the escape \x18 would swallow
    // the f of ftyp. It contains zero bytes, so it is written by length, less the closing null.
    const char header[] = "\0\0\0\x18" "ftypmp42 but nothing after it";
    std::ofstream(path, std::ios::binary).write(header, sizeof header - 1);
    for (bool threaded : {false, true}) {
        engine::Mp4VideoDecoder decoder(threaded);
        decoder.open(path.string());
        engine::Image frame;
        for (int i = 0; i < 400 && decoder.state() == State::Opening; ++i) {
            decoder.advance(0.02, frame);
            std::this_thread::sleep_for(std::chrono::milliseconds(threaded ? 5 : 0));
        }
        EXPECT_EQ(decoder.state(), State::Failed);
        EXPECT_TRUE(frame.empty());
    }
    // A FIFO must not block the decoder's open.
    const auto fifo = std::filesystem::temp_directory_path() / ("merge-game-fifo-" + std::to_string(::getpid()) + ".mp4");
    // Opening a FIFO for reading blocks until a writer comes, and none does here, so a decoder
    // that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    engine::Mp4VideoDecoder onFifo(false);
    onFifo.open(fifo.string());
    engine::Image none;
    // The sliced decoder works on this thread, so a single call must settle the outcome.
    onFifo.advance(0, none);
    EXPECT_EQ(onFifo.state(), State::Failed);
    std::filesystem::remove(fifo);
    engine::Mp4VideoDecoder missing(false);
    missing.open("/nonexistent/clip.mp4");
    engine::Image frame;
    missing.advance(0, frame);
    EXPECT_EQ(missing.state(), State::Failed);
    std::filesystem::remove(path);
}

// The sample clip cut or bent where a downloaded file could be: each fails with its reason and
// never shows a frame or reads outside the file.
TEST(Mp4VideoDecoder, ABrokenClipFailsWithItsReason) {
    engine::Log::setEnabled(false);
    const std::string good = sampleClip();
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // An MP4 box is a 4-byte size followed by its 4-letter type, so the box starts 4 bytes before
    // the letters. The type must be present in the file, as a failed search is not caught.
    auto findBox = [&](const char* i_Type) { return bytes.find(i_Type) - 4; };
    // MP4 numbers are big-endian: 0x7fffffff is written as 7f ff ff ff.
    auto setU32 = [](std::string& io, size_t i_At, uint32_t i_Value) {
        for (int i = 0; i < 4; ++i) io[i_At + i] = static_cast<char>(i_Value >> (24 - 8 * i));
    };
    struct Case {
        const char* name;
        std::string file;
        const char* reason;
    };
    std::vector<Case> cases;
    // The first 20 bytes of stsz are size, type, version and flags, common sample size and sample
    // count. The cut falls right after the count.
    cases.push_back({"cut inside the index", bytes.substr(0, findBox("stsz") + 20), "not a video"});
    cases.push_back({"cut inside the pictures", bytes.substr(0, bytes.size() - 5000), "outside the file"});
    std::string hugeBox = bytes;
    setU32(hugeBox, findBox("stbl"), 0x7fffffff);
    cases.push_back({"a box larger than its parent", hugeBox, "index is"});
    std::string noSamples = bytes;
    // Offset 16 is the sample count.
    setU32(noSamples, findBox("stsz") + 16, 0);
    cases.push_back({"no samples", noSamples, "no picture"});
    std::string farChunk = bytes;
    // Offset 16 in stco is the first chunk's position. This value is so close to the 32-bit limit
    // that adding a picture's length in 32 bits would wrap round to a small number and seem to lie
    // inside the file.
    setU32(farChunk, findBox("stco") + 16, 0xfffffff0u);
    cases.push_back({"a chunk past the end", farChunk, "outside the file"});
    std::string notH264 = bytes;
    // The search starts at stsd because the brand list at the head of an MP4 file may hold the
    // letters avc1 too.
    notH264.replace(bytes.find("avc1", findBox("stsd")), 4, "hvc1");
    cases.push_back({"another codec", notH264, "no H.264"});
    // Flips bits in each seventh byte and leaves the index alone, so the file opens normally and
    // the trouble shows only when a picture is decoded.
    std::string noisyPictures = bytes;
    // Inside the first picture's slice, its NAL unit lengths intact.
    for (size_t i = findBox("mdat") + 1200; i < findBox("mdat") + 7000; i += 7) noisyPictures[i] = static_cast<char>(noisyPictures[i] ^ 0x5a);
    cases.push_back({"pictures that are noise", noisyPictures, "decode"});

    std::vector<std::string> logged;
    engine::Log::setEnabled(true);
    engine::Log::setSink([&](engine::Log::eLevel, const std::string& i_Line) { logged.push_back(i_Line); });
    const auto path = std::filesystem::temp_directory_path() / ("merge-game-badclip-" + std::to_string(::getpid()) + ".mp4");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.file;
        logged.clear();
        engine::Mp4VideoDecoder decoder(false);
        decoder.open(path.string());
        engine::Image frame;
        // Runs until Failed, not just while Opening, because the noisy clip gets past opening
        // first.
        for (int i = 0; i < 50 && decoder.state() != State::Failed; ++i) decoder.advance(1.0 / 60.0, frame);
        EXPECT_EQ(decoder.state(), State::Failed);
        // One failure gives one log line. The test must stop on an empty list, as logged[0] is
        // read next.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(c.reason), std::string::npos) << logged[0];
    }
    // The sink holds a reference to the local list, so it is taken off before the list goes away.
    engine::Log::setSink({});
    std::filesystem::remove(path);
    std::filesystem::remove(good);
}

}  // namespace
