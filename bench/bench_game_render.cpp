// Software-drawn frames at 540x960: the scanline rasteriser against SDL's own software renderer,
// on the welcome screen and on a board in play. Each iteration draws one frame (the display's
// walk, tessellation and filling of what changed); the p50 and p99 counters are per-frame
// milliseconds. Welcome draws the same picture again (nothing changed); InPlay advances the game
// every other frame; InPlayMoving before every frame; InPlayWhole draws every frame whole, as a
// fade over the whole screen does (and every frame did before frames kept what did not change).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/platform/sdl/SdlSoftwarePlatform.h"
#include "game/objects/Cell.h"
#include "game/objects/Field.h"

namespace {

using Backend = engine::SdlSoftwarePlatform::eBackend;

// Sorts the samples in place, so their order in time is lost to the caller.
void reportPercentiles(benchmark::State& i_State, std::vector<double>& io_Ms) {
    // With no samples, size() - 1 below would wrap round to a huge index.
    if (io_Ms.empty()) return;
    std::sort(io_Ms.begin(), io_Ms.end());
    // Takes the sample at rank q, rounded down and capped at the last one: 250 samples give index
    // 125 for p50 and 247 for p99.
    auto at = [&](double q) { return io_Ms[std::min(io_Ms.size() - 1, size_t(q * double(io_Ms.size())))]; };
    i_State.counters["p50_ms"] = at(0.50);
    i_State.counters["p99_ms"] = at(0.99);
}

// Forwards to a renderer and keeps no frame, so the Display draws every frame whole.
class WholeFrames final : public engine::Renderer {
public:
    // Only a reference is kept, so the inner renderer must outlive this wrapper.
    explicit WholeFrames(engine::Renderer& i_Inner) : m_Inner(i_Inner) {}
    engine::Vec2i size() const override { return m_Inner.size(); }
    void beginFrame(engine::Color i_Clear) override { m_Inner.beginFrame(i_Clear); }
    void drawTriangles(std::span<const engine::Vertex> i_Vertices) override { m_Inner.drawTriangles(i_Vertices); }
    void drawText(std::string_view i_Text, engine::Vec2 i_Anchor, const engine::TextStyle& i_Style) override { m_Inner.drawText(i_Text, i_Anchor, i_Style); }
    engine::Vec2 measureText(std::string_view i_Text, float i_PixelSize, bool i_Bold) override { return m_Inner.measureText(i_Text, i_PixelSize, i_Bold); }
    void drawImage(const engine::Image& i_Image, const engine::Rect& i_Pixels, engine::Color i_Tint) override { m_Inner.drawImage(i_Image, i_Pixels, i_Tint); }
    void setClipRect(const engine::Rect* i_Pixels) override { m_Inner.setClipRect(i_Pixels); }
    void endFrame() override { m_Inner.endFrame(); }
    bool writePng(const std::string& i_Path) override { return m_Inner.writePng(i_Path); }

private:
    engine::Renderer& m_Inner;
};

enum class eMode { Welcome, InPlay, InPlayMoving, InPlayWhole };

// Brings a fresh game to the wanted screen without drawing, then attaches the chosen renderer and
// times Display::draw() alone. Game steps between pictures are kept out of both the benchmark's
// time and the percentile samples.
void drawFrames(benchmark::State& i_State, Backend i_Backend, eMode i_Mode) {
    const bool inPlay = i_Mode != eMode::Welcome;
    engine::Log::setEnabled(false);
    const std::string dir = (std::filesystem::temp_directory_path() / "merge-game-bench-render").string();
    // Data left by an earlier run could change the starting screen, so the folder is emptied
    // before the game is built.
    std::filesystem::remove_all(dir);
    app::GameAppConfig config;
    config.dataDir = dir;
    // A fixed seed gives both backends the same game to draw.
    config.seed = 7;
    config.assetsRoot = MERGE_ASSETS_DIR;
    auto game = std::make_unique<app::GameApp>(config, nullptr);
    auto platform = engine::SdlSoftwarePlatform::create(config.screen, std::string(MERGE_ASSETS_DIR) + "/fonts/DejaVuSans.ttf",
                                                        std::string(MERGE_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf", i_Backend);
    // One simulated second for the welcome screen to come up.
    for (int i = 0; i < 60; ++i) game->frame(1.0 / 60);
    if (inPlay) {
        // The press goes through the input path, as a player's would. If the button has no
        // pressable position, the press is skipped and the frames below still run.
        if (auto position = game->pressablePosition("ButtonPlay")) {
            engine::InputEvent press;
            press.type = engine::InputEvent::eType::PointerDown;
            press.pos = *position;
            game->feed({press});
            // A frame between the two events keeps the press and the release from arriving
            // together.
            game->frame(1.0 / 60);
            press.type = engine::InputEvent::eType::PointerUp;
            game->feed({press});
        }
        // Two simulated seconds, the first of which also takes in the release fed above.
        for (int i = 0; i < 120; ++i) game->frame(1.0 / 60);
    }
    engine::Display& display = game->display();
    WholeFrames whole(platform->renderer());
    // Both branches are references to a Renderer, so nothing is copied; the wrapper and the
    // platform stay alive until the function ends.
    engine::Renderer& target = i_Mode == eMode::InPlayWhole ? whole : platform->renderer();
    display.setRenderer(&target);
    std::vector<double> ms;
    int frame = 0;
    for (auto _ : i_State) {
        // In play the board animates between pictures, as a window would see it.
        if (inPlay && (i_Mode != eMode::InPlay || frame++ % 2 == 0)) {
            i_State.PauseTiming();
            // With no renderer attached the step changes the game without drawing it, which leaves
            // the drawing of that change to the timed draw() below.
            display.setRenderer(nullptr);
            game->frame(1.0 / 60);
            display.setRenderer(&target);
            i_State.ResumeTiming();
        }
        // The benchmark itself reports only an average, so each draw is also timed on its own to
        // give the percentiles.
        const auto start = std::chrono::steady_clock::now();
        display.draw();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // These two describe the last frame drawn, not an average. In InPlay that may be a frame where
    // nothing changed.
    i_State.counters["triangles"] = double(display.lastFrame().triangles);
    i_State.counters["pixels"] = double(display.lastFrame().repaintedPixels);
    reportPercentiles(i_State, ms);
    // The display holds a pointer to a renderer owned here, so it is detached before that renderer
    // goes away.
    display.setRenderer(nullptr);
    // The game is destroyed before its folder is removed, since anything it wrote while closing
    // could otherwise bring files back.
    game.reset();
    std::filesystem::remove_all(dir);
}

// Benchmarks of the same mode differ only in the backend, so their times compare directly.
void BM_SoftwareFrame_Raster_Welcome(benchmark::State& s) { drawFrames(s, Backend::Raster, eMode::Welcome); }
void BM_SoftwareFrame_SdlRenderer_Welcome(benchmark::State& s) { drawFrames(s, Backend::SdlRenderer, eMode::Welcome); }
void BM_SoftwareFrame_Raster_InPlay(benchmark::State& s) { drawFrames(s, Backend::Raster, eMode::InPlay); }
void BM_SoftwareFrame_Raster_InPlayMoving(benchmark::State& s) { drawFrames(s, Backend::Raster, eMode::InPlayMoving); }
void BM_SoftwareFrame_Raster_InPlayWhole(benchmark::State& s) { drawFrames(s, Backend::Raster, eMode::InPlayWhole); }
void BM_SoftwareFrame_SdlRenderer_InPlay(benchmark::State& s) { drawFrames(s, Backend::SdlRenderer, eMode::InPlay); }
// At least a second of measuring gives the percentiles more samples: at 5 ms a frame, about 200 of
// them.
BENCHMARK(BM_SoftwareFrame_Raster_Welcome)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SoftwareFrame_SdlRenderer_Welcome)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SoftwareFrame_Raster_InPlay)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SoftwareFrame_Raster_InPlayMoving)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SoftwareFrame_Raster_InPlayWhole)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SoftwareFrame_SdlRenderer_InPlay)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A headless picture written to disk: one drawn frame plus PNG encoding.
void BM_HeadlessPicture(benchmark::State& i_State) {
    engine::Log::setEnabled(false);
    const std::string dir = (std::filesystem::temp_directory_path() / "merge-game-bench-png").string();
    std::filesystem::remove_all(dir);
    // The loop writes its picture here, so the folder must exist before the first iteration.
    std::filesystem::create_directories(dir);
    app::GameAppConfig config;
    config.dataDir = dir;
    config.assetsRoot = MERGE_ASSETS_DIR;
    auto game = std::make_unique<app::GameApp>(config, nullptr);
    auto platform = engine::SdlSoftwarePlatform::create(config.screen, std::string(MERGE_ASSETS_DIR) + "/fonts/DejaVuSans.ttf",
                                                        std::string(MERGE_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf");
    for (int i = 0; i < 30; ++i) game->frame(1.0 / 60);
    // Attached only after the warm-up, so those 30 frames are not drawn.
    game->display().setRenderer(&platform->renderer());
    for (auto _ : i_State) {
        // The game does not advance between iterations, so each one draws and encodes the same
        // moment.
        game->display().draw();
        // Every iteration writes to the same path, so pictures do not pile up on disk. The file
        // write counts in the measured time.
        platform->renderer().writePng(dir + "/frame.png");
    }
    // Detached while the platform still exists, as the display would otherwise keep a pointer to
    // its renderer.
    game->display().setRenderer(nullptr);
    game.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessPicture)->Unit(benchmark::kMillisecond);

}  // namespace
