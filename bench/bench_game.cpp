// Game benchmarks: taps resolved per second at the configured animation speeds (frames stepped
// at 1/60 s, headless), and one merge search over the board.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "app/GameApp.h"
#include "app/Simulate.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/platform/null/NullRenderer.h"
#include "game/objects/Cell.h"
#include "game/objects/Field.h"
#include "game/managers/HealthManager.h"

namespace {

struct Game {
    Game() {
        engine::Log::setEnabled(false);
        // A folder of this process's own: benchmarks of other checkouts may run at the same time.
        dir = (std::filesystem::temp_directory_path() / ("merge-game-bench-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(dir);
        app::GameAppConfig config;
        config.dataDir = dir;
        config.seed = 99;
        config.assetsRoot = MERGE_ASSETS_DIR;
        renderer = std::make_unique<engine::NullRenderer>(config.screen);
        game = std::make_unique<app::GameApp>(config, nullptr);
        for (int i = 0; i < 30; ++i) game->frame(1.0 / 60);
    }
    ~Game() {
        game.reset();
        std::filesystem::remove_all(dir);
    }
    VN::Game::Objects::Field& field() { return *game->level().field.get(); }
    std::string dir;
    std::unique_ptr<engine::NullRenderer> renderer;
    std::unique_ptr<app::GameApp> game;
};

void BM_TapResolvedAtConfiguredSpeeds(benchmark::State& state) {
    Game g;
    uint64_t seed = 1;
    int64_t frames = 0;
    for (auto _ : state) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const int x = static_cast<int>((seed >> 33) % 5), y = static_cast<int>((seed >> 40) % 5);
        VN::Game::Objects::Cell* cell = g.field().GetCell({x, y});
        g.field().tapCell(cell);
        do {
            g.game->frame(1.0 / 60);
            ++frames;
        } while (!g.field().IsInputWorks());
        if (VN::Game::Managers::HealthManager::Instance()->Health() <= 1) VN::Game::Managers::HealthManager::Instance()->SetHealth(5);
    }
    state.counters["taps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames/tap"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TapResolvedAtConfiguredSpeeds)->Unit(benchmark::kMicrosecond);

void BM_GetAllMerges(benchmark::State& state) {
    Game g;
    for (auto _ : state) benchmark::DoNotOptimize(g.field().getAllMerges());
}
BENCHMARK(BM_GetAllMerges);

void BM_HeadlessFrameAtRest(benchmark::State& state) {
    Game g;
    for (auto _ : state) g.game->frame(1.0 / 60);
}
BENCHMARK(BM_HeadlessFrameAtRest)->Unit(benchmark::kMicrosecond);

// One frame drawn (tessellated and submitted) to a renderer that discards it.
void BM_DrawnFrameAtRest(benchmark::State& state) {
    Game g;
    g.game->display().setRenderer(g.renderer.get());
    for (auto _ : state) g.game->frame(1.0 / 60);
}
BENCHMARK(BM_DrawnFrameAtRest)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Game logic of one frame while the board resolves taps (merges, falls, combos, their sounds
// and effects), nothing drawn: p50 and p99 over every frame that is not at rest.
void BM_LogicFrameDuringResolution(benchmark::State& state) {
    Game g;
    uint64_t seed = 7;
    std::vector<double> us;
    for (auto _ : state) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const int x = static_cast<int>((seed >> 33) % 5), y = static_cast<int>((seed >> 40) % 5);
        g.field().tapCell(g.field().GetCell({x, y}));
        do {
            const auto start = std::chrono::steady_clock::now();
            g.game->frame(1.0 / 60);
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        } while (!g.field().IsInputWorks());
        if (VN::Game::Managers::HealthManager::Instance()->Health() <= 1) VN::Game::Managers::HealthManager::Instance()->SetHealth(5);
    }
    std::sort(us.begin(), us.end());
    if (!us.empty()) {
        state.counters["p50_us"] = us[us.size() / 2];
        state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    }
}
BENCHMARK(BM_LogicFrameDuringResolution)->Unit(benchmark::kMicrosecond);

// What a merge costs the frame in objects: one new tile built under the board, then destroyed
// and flushed at the end of a frame.
void BM_CellBuiltAndDestroyed(benchmark::State& state) {
    Game g;
    engine::GameObject* parent = g.field().m_CellsParent.get();
    for (auto _ : state) {
        VN::Game::Objects::Cell* cell = g.field().m_TemplatesData.Cell(parent);
        engine::destroy(&cell->gameObject());
        g.game->scene().flushDestroyed();
    }
}
BENCHMARK(BM_CellBuiltAndDestroyed)->Unit(benchmark::kMicrosecond);

// Whole games as the simulator plays them (a fresh launch of the game, welcome to fail screen,
// idle time skipped to the next moment anything happens), one after another on one core:
// games a second of wall time.
void wholeGames(benchmark::State& state, const char* i_Policy) {
    engine::Log::setSink([](engine::Log::eLevel, const std::string&) {});
    app::SimulationSettings settings;
    settings.policy = i_Policy;
    int index = 0;
    for (auto _ : state) benchmark::DoNotOptimize(app::PlaySimulatedGame(settings, index++));
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    engine::Log::setSink({});
}
void BM_WholeGameRandomPolicy(benchmark::State& state) { wholeGames(state, "random"); }
void BM_WholeGameGreedyPolicy(benchmark::State& state) { wholeGames(state, "greedy"); }
BENCHMARK(BM_WholeGameRandomPolicy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeGameGreedyPolicy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
