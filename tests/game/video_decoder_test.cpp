// The desktop video backend on the shipped sample clip, both ways it runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/ffmpeg/FfmpegVideoDecoder.h"
#include "engine/services/Base64.h"

namespace {

std::string sampleClip() {
    std::ifstream in(std::string(MERGE_ASSETS_DIR) + "/promo/number-tiles.b64");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto bytes = engine::decodeBase64(text, 4u << 20);
    const auto path = std::filesystem::temp_directory_path() / ("merge-game-clip-" + std::to_string(::getpid()) + ".mp4");
    std::ofstream(path, std::ios::binary) << bytes.value_or("");
    return path.string();
}

using State = engine::VideoDecoder::eState;

TEST(FfmpegVideoDecoder, BothWaysDecodeTheClipAtItsOwnPaceAndLoop) {
    engine::Log::setEnabled(false);
    const std::string path = sampleClip();
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "threaded" : "sliced");
        engine::FfmpegVideoDecoder decoder(threaded);
        decoder.open(path);
        engine::Image frame;
        for (int i = 0; i < 400 && decoder.state() == State::Opening; ++i) {
            decoder.advance(0, frame);
            std::this_thread::sleep_for(std::chrono::milliseconds(threaded ? 5 : 0));
        }
        ASSERT_EQ(decoder.state(), State::Ready);
        // Ten seconds at 60 frames a second: a 20 fps clip gives about 200 frames, looping.
        int changes = 0;
        for (int i = 0; i < 600; ++i) {
            if (decoder.advance(1.0 / 60.0, frame)) ++changes;
            if (threaded) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(frame.width, 320);
        EXPECT_EQ(frame.height, 180);
        EXPECT_EQ(frame.rgba.size(), 320u * 180u * 4u);
        // The worker may lag on a loaded machine; the sliced run is exact.
        EXPECT_GT(changes, threaded ? 20 : 190);
        EXPECT_LE(changes, 202);
        EXPECT_EQ(decoder.state(), State::Ready);
        decoder.close();
        EXPECT_EQ(decoder.state(), State::Idle);
    }
    std::filesystem::remove(path);
}

TEST(FfmpegVideoDecoder, AFileThatIsNoVideoFailsWithoutAFrame) {
    engine::Log::setEnabled(false);
    const auto path = std::filesystem::temp_directory_path() / ("merge-game-noclip-" + std::to_string(::getpid()) + ".mp4");
    const char header[] = "\0\0\0\x18" "ftypmp42 but nothing after it";
    std::ofstream(path, std::ios::binary).write(header, sizeof header - 1);
    for (bool threaded : {false, true}) {
        engine::FfmpegVideoDecoder decoder(threaded);
        decoder.open(path.string());
        engine::Image frame;
        for (int i = 0; i < 400 && decoder.state() == State::Opening; ++i) {
            decoder.advance(0.02, frame);
            std::this_thread::sleep_for(std::chrono::milliseconds(threaded ? 5 : 0));
        }
        EXPECT_EQ(decoder.state(), State::Failed);
        EXPECT_TRUE(frame.empty());
    }
    engine::FfmpegVideoDecoder missing(false);
    missing.open("/nonexistent/clip.mp4");
    engine::Image frame;
    missing.advance(0, frame);
    EXPECT_EQ(missing.state(), State::Failed);
    std::filesystem::remove(path);
}

}  // namespace
