// Frame cost with the cash feature shown: the balance badge, the win progression row and the
// flying gift in flight, headless and drawn (tessellated and submitted to a discarding renderer).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/DevCashClient.h"
#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/platform/null/NullRenderer.h"
#include "engine/sdk/BasaltSDK.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameManager.h"
#include "game/frame/cash/PPProgressionWinData.h"
#include "game/frame/cash/PPWrapper.h"

namespace {

struct CashGame {
    CashGame() {
        engine::Log::setEnabled(false);
        dir = (std::filesystem::temp_directory_path() / "merge-game-bench-cash").string();
        std::filesystem::remove_all(dir);
        app::InstallDevCashClient({true, 150, false});
        app::GameAppConfig config;
        config.dataDir = dir;
        config.seed = 99;
        config.assetsRoot = MERGE_ASSETS_DIR;
        config.adsNetwork.fill = true;
        config.adsNetwork.loadDelaySeconds = 0;
        renderer = std::make_unique<engine::NullRenderer>(config.screen);
        game = std::make_unique<app::GameApp>(config, nullptr);
        auto& gift = VarnokSDKSlim::GameConfig::Instance()->Settings.PPFlyGift;
        gift.Cooldown = 0;
        gift.TimeFly = 1e6f;  // stays in the air for the whole measurement
        for (int i = 0; i < 30; ++i) game->frame(1.0 / 60);
        VarnokSDKSlim::GameManager::Instance()->LevelStarted();
        for (int i = 0; i < 5 * 60; ++i) game->frame(1.0 / 60);  // a video loads, the gift takes off
    }
    ~CashGame() {
        game.reset();
        VarnokSDKSlim::Tamro::PPWrapper::SetClient(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::unique_ptr<engine::NullRenderer> renderer;
    std::unique_ptr<app::GameApp> game;
};

void BM_HeadlessFrameCashShown(benchmark::State& state) {
    CashGame g;
    for (auto _ : state) g.game->frame(1.0 / 60);
}
BENCHMARK(BM_HeadlessFrameCashShown)->Unit(benchmark::kMicrosecond);

void BM_DrawnFrameCashShown(benchmark::State& state) {
    CashGame g;
    g.game->display().setRenderer(g.renderer.get());
    for (auto _ : state) g.game->frame(1.0 / 60);
}
BENCHMARK(BM_DrawnFrameCashShown)->Unit(benchmark::kMicrosecond);

// The steps of the row for a stored level far past the listed steps.
void BM_GetProgressionHugeLevel(benchmark::State& state) {
    const VarnokSDKSlim::Tamro::PPProgressionWinData data{{2, 4, 7, 10, 15}, 1};
    for (auto _ : state) benchmark::DoNotOptimize(data.GetProgression(2000000000, 5));
}
BENCHMARK(BM_GetProgressionHugeLevel);

}  // namespace
