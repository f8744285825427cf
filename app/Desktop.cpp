/*
 * Runs the game in a window from start to exit: it opens the platform, fills the game's
 * configuration from the options, builds the game, then loops over input, one game frame, sound
 * and a wait at 60 frames a second. The game borrows the platform's renderer and the audio output,
 * so both are made first and outlive it. The result is 0 after a normal run, 1 when no window
 * opens and 2 when the configuration or the data folder is refused.
 */
#include "app/Desktop.h"

#include <algorithm>
#include <cstdio>

#include <iostream>

#include "app/GameApp.h"
#include "app/LaunchSeed.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/platform/sdl/SdlAudioOutput.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/SdlUrlOpener.h"
#include "engine/platform/sdl/SdlWindowPlatform.h"
#include "engine/services/DataFolderLock.h"
#include "engine/services/StorePage.h"
#include "engine/services/Json.h"
#include "engine/services/SettingsStore.h"
#include "game/frame/Assets.h"

namespace app {

namespace {

// One clause a line: the box does not wrap long lines itself.
std::string boxText(const std::string& i_Message) {
    std::string text = engine::Log::printable(i_Message);
    // The replacement is as long as what it replaces, so the search goes on two characters later,
    // just past the new line break. "a; b; c" becomes three lines.
    for (size_t at = text.find("; "); at != std::string::npos; at = text.find("; ", at + 2)) text.replace(at, 2, ";\n");
    return text;
}

}  // namespace

int runDesktop(const Options& i_Options) {
    engine::SdlWindowConfig window;
    window.title = "Merge Numbers";
    window.width = i_Options.width;
    window.height = i_Options.height;
    window.fontPath = VarnokSDKSlim::Assets::Path("fonts/DejaVuSans.ttf");
    window.boldFontPath = VarnokSDKSlim::Assets::Path("fonts/DejaVuSans-Bold.ttf");
    engine::SdlRenderer::setFallbackFontPath(k_ChineseFontPath);
    auto platform = engine::SdlWindowPlatform::create(window);
    if (!platform) {
        std::cerr << "merge-game: the window could not be opened (try --headless)\n";
        return 1;
    }
    GameAppConfig config;
    config.dataDir = i_Options.dataDir.empty() ? engine::SettingsStore::defaultDataDir("merge-game") : i_Options.dataDir;
    config.cashPanels = i_Options.cashPanels;
    config.cashPanelsMulti = i_Options.cashPanelsMulti;
    config.seed = LaunchSeed(i_Options.seed);
    config.loadingScreen = true;
    // On the desktop the advert stand-in fills, so videos and their rewards can be played through.
    config.adsNetwork.fill = true;
    config.threadedVideo = true;
    // Store pages open in the system browser; headless runs only trace them.
    engine::SdlUrlOpener urlOpener;
    engine::StorePage::setOpener(&urlOpener);
    // The game starts with the size the renderer reports, not the width and height asked for in
    // the options.
    config.screen = platform->renderer().size();
    // Made before the game so it outlives it: the game's quit runs while the device is open.
    engine::SdlAudioOutput audio;
    // Declared outside the try block so the game lives on after it, while an exception from the
    // constructor leaves it null and ends the run below.
    std::unique_ptr<GameApp> game;
    try {
        game = std::make_unique<GameApp>(config, &platform->renderer(), &audio);
    } catch (const engine::ConfigError& e) {
        std::cerr << engine::Log::printable(e.what()) << '\n';
        platform->showError("Merge Numbers", boxText(e.what()));
        return 2;
    } catch (const engine::DataFolderInUse& e) {
        std::cerr << e.what() << '\n';
        platform->showError("Merge Numbers", boxText(e.what()));
        return 2;
    }
    engine::Log::info("random seed " + std::to_string(*config.seed) + " (replay this game with --seed " + std::to_string(*config.seed) + ")");
    std::vector<engine::InputEvent> events;
    double last = platform->nowSeconds();
    bool running = true;
    int frames = 0;
    // The main thread's work per frame (input, game, drawing and present), for --frame-times.
    std::vector<double> frameMs, triangles, drawCalls, repainted;
    while (running) {
        const double frameStart = platform->nowSeconds();
        events.clear();
        platform->pollEvents(events);
        // Quit only clears the flag: the rest of this pass still runs, so the game gets the whole
        // batch of events and one last frame.
        for (const auto& e : events)
            if (e.type == engine::InputEvent::eType::Quit) running = false;
        game->feed(events);
        const double now = platform->nowSeconds();
        // A long stall (window dragged, debugger) counts as one slow frame, not a jump.
        const double dt = std::min(now - last, 0.1);
        // The uncapped time is kept, so the rest of a stall is dropped, not caught up later: after
        // 3 s the game advances 0.1 s and the other 2.9 s are gone.
        last = now;
        game->frame(dt);
        audio.pump();
        if (i_Options.frameTimes) {
            // Taken before the wait for the next frame, so idle time does not count. The four
            // lists grow together, one entry a frame.
            frameMs.push_back((platform->nowSeconds() - frameStart) * 1000.0);
            const engine::Display::Stats& drawn = game->display().lastFrame();
            triangles.push_back(double(drawn.triangles));
            drawCalls.push_back(double(drawn.drawCalls));
            repainted.push_back(double(drawn.repaintedPixels));
        }
        // A limit of 0 or less means no limit, and frames are then not counted. The check follows
        // the sampling, so a limit of 3 gives three samples.
        if (i_Options.windowFrames > 0 && ++frames >= i_Options.windowFrames) break;
        platform->delayUntilNextFrame(60);
    }
    if (i_Options.frameTimes && !frameMs.empty()) {
        std::sort(frameMs.begin(), frameMs.end());
        // Needs the sorted list. Multiplying before dividing keeps the whole-number index exact
        // enough: with 200 frames, p50 reads index 100 and p99 index 198. The min keeps 100
        // percent inside the list.
        auto at = [&](size_t i_Percent) { return frameMs[std::min(frameMs.size() - 1, frameMs.size() * i_Percent / 100)]; };
        std::printf("frame times over %zu frames: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", frameMs.size(), at(50), at(99), frameMs.back());
        // Sorts in place and takes the upper middle value, index 2 of 4. Each list is sorted by
        // itself, so the printed medians may come from different frames. An empty list would be
        // read out of range; the check on frameMs above rules that out.
        auto spread = [](std::vector<double>& io_Values) {
            std::sort(io_Values.begin(), io_Values.end());
            return std::pair{io_Values[io_Values.size() / 2], io_Values.back()};
        };
        const auto [trianglesMid, trianglesMax] = spread(triangles);
        const auto [callsMid, callsMax] = spread(drawCalls);
        const auto [pixelsMid, pixelsMax] = spread(repainted);
        std::printf("drawn per frame (median, most): %.0f, %.0f triangles; %.0f, %.0f draw calls; %.0f, %.0f pixels\n", trianglesMid,
                    trianglesMax, callsMid, callsMax, pixelsMid, pixelsMax);
    }
    // Must come before either way out: it runs the scene's quit steps and saves the store, which
    // ExitNow then closes.
    game->quit();
    // ExitNow does not return, so a fast exit skips the teardown below and the destructors of this
    // function's locals.
    if (i_Options.fastExit) ExitNow(*game, 0);
    game.reset();
    // The store page was given the address of a local, which is gone once this function returns.
    engine::StorePage::setOpener(nullptr);
    return 0;
}

}  // namespace app
