// The promotion clip's cost to a game frame: the main thread's share of one frame of video in
// both decoder modes, and decoding the clip's base64 text.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/video/Mp4VideoDecoder.h"
#include "engine/services/Base64.h"

namespace {

const std::string& clipText() {
    static const std::string s_Text = [] {
        std::ifstream in(std::string(MERGE_ASSETS_DIR) + "/promo/number-tiles.b64");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return s_Text;
}

const std::string& clipPath() {
    static const std::string s_Path = [] {
        const auto path = std::filesystem::temp_directory_path() / "merge-game-bench-clip.mp4";
        std::ofstream(path, std::ios::binary) << engine::decodeBase64(clipText(), 4u << 20).value_or("");
        return path.string();
    }();
    return s_Path;
}

void BM_Base64DecodeClip(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(engine::decodeBase64(clipText(), 4u << 20));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * clipText().size()));
}
BENCHMARK(BM_Base64DecodeClip);

// One game frame (1/60 s) of playing: the time the main thread spends in the decoder.
void BM_VideoFrame(benchmark::State& state) {
    engine::Log::setEnabled(false);
    const bool threaded = state.range(0) != 0;
    engine::Mp4VideoDecoder decoder(threaded);
    decoder.open(clipPath());
    engine::Image frame;
    while (decoder.state() == engine::VideoDecoder::eState::Opening) {
        decoder.advance(0, frame);
        std::this_thread::yield();
    }
    for (auto _ : state) benchmark::DoNotOptimize(decoder.advance(1.0 / 60.0, frame));
    state.counters["frames_shown"] = static_cast<double>(frame.version);
}
BENCHMARK(BM_VideoFrame)->Arg(0)->Arg(1)->ArgName("threaded")->Iterations(1200);

// The one slice that opens the clip and decodes its first picture (headless runs).
void BM_VideoOpenSlice(benchmark::State& state) {
    engine::Log::setEnabled(false);
    for (auto _ : state) {
        engine::Mp4VideoDecoder decoder(false);
        decoder.open(clipPath());
        engine::Image frame;
        decoder.advance(0, frame);
        benchmark::DoNotOptimize(decoder.state());
    }
}
BENCHMARK(BM_VideoOpenSlice)->Unit(benchmark::kMillisecond);

}  // namespace
