// The web page's entry point. The page (web/index.html with web/pre.js) has already loaded the data
// folder from the browser's storage and taken the store's lock before this runs; here the game
// opens on the page's canvas and runs one frame per animation frame of the browser.
//
// Address parameters for QA: ?seed=N seeds the game; ?qa=1 steps every frame by a fixed 1/60 s,
// writes the trace to /tmp/trace.jsonl (read by the page's mergeGame.trace()) and answers
// mergeGame.qa(...) commands; with &step=1 frames run only when "step N" asks for them, so a test
// replays a script frame for frame as the headless runner does.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>

#include "app/AdsScript.h"
#include "app/GameApp.h"
#include "app/LaunchSeed.h"
#include "app/Script.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/display/Display.h"
#include "engine/platform/sdl/SdlAudioOutput.h"
#include "engine/platform/sdl/SdlWindowPlatform.h"
#include "engine/platform/web/WebFetch.h"
#include "engine/platform/web/WebHost.h"
#include "engine/platform/web/WebVideoDecoder.h"
#include "engine/services/DataFolderLock.h"
#include "engine/services/Json.h"
#include "engine/ui/InputField.h"
#include "engine/services/SettingsStore.h"
#include "engine/services/StorePage.h"
#include "engine/services/VideoPlayer.h"
#include "game/frame/AdsManager.h"
#include "game/frame/AnalyticsManager.h"
#include "game/frame/Assets.h"
#include "game/frame/PlayerPrefs.h"
#include "game/level/Trace.h"
#include "game/objects/Cell.h"
#include "game/objects/Field.h"

namespace {

constexpr double k_FixedStep = 1.0 / 60.0;
// A fingertip's room, in CSS pixels: every control is pressed through at least this much.
constexpr float k_MinimumTouchCss = 44.f;
constexpr const char* k_TracePath = "/tmp/trace.jsonl";

struct WebGame {
    std::unique_ptr<engine::SdlWindowPlatform> platform;
    std::unique_ptr<engine::SdlAudioOutput> audio;
    std::unique_ptr<app::GameApp> game;
    VN::Game::Level::Trace trace;
    std::vector<engine::InputEvent> events;
    double last = 0;
    bool qa = false;
    bool stepped = false;
    bool hidden = false;
    std::string lastFetch = R"({"pending":true})";
};

WebGame* s_Web = nullptr;

// Canvas pixels per CSS pixel (the page backs the canvas with at most 2).
float pixelRatio() {
    const engine::Vec2i css = engine::web::viewportSize();
    return static_cast<float>(s_Web->platform->renderer().size().x) / static_cast<float>(std::max(1, css.x));
}

void runFrame() {
    WebGame& w = *s_Web;
    // The ratio changes when the page turns or moves to another screen.
    w.game->input().minimumTouchSize = k_MinimumTouchCss * pixelRatio();
    engine::web::Fetch::poll();
    w.events.clear();
    w.platform->pollEvents(w.events);
    w.game->feed(w.events);
    const double now = w.platform->nowSeconds();
    // A long stall (tab in the background, slow phone) counts as one slow frame, not a jump.
    const double dt = w.qa ? k_FixedStep : std::clamp(now - w.last, 0.0, 0.1);
    w.last = now;
    w.game->frame(dt);
    w.audio->pump();
    engine::web::flushDataFolder();
}

void frame() {
    if (!s_Web->stepped) runFrame();
}

// A hidden tab stops the frames, so countdowns, tweens and videos hold; the device stops so the
// music holds too, and the store reaches the browser's storage before the tab may be discarded.
EM_BOOL visibilityCallback(int, const EmscriptenVisibilityChangeEvent* i_Event, void*) {
    WebGame& w = *s_Web;
    const bool hidden = i_Event->hidden != 0;
    if (hidden == w.hidden) return EM_TRUE;
    w.hidden = hidden;
    if (auto* ads = VarnokSDKSlim::AdsManager::Instance()) ads->OnApplicationPause(hidden);
    if (auto* analytics = VarnokSDKSlim::AnalyticsManager::Instance()) analytics->OnApplicationPause(hidden);
    w.audio->setPaused(hidden);
    if (hidden) {
        emscripten_pause_main_loop();
        w.game->store().save();
        engine::web::flushDataFolder();
    } else {
        w.last = w.platform->nowSeconds();
        emscripten_resume_main_loop();
    }
    return EM_TRUE;
}

std::string point(engine::Vec2 i_Position) {
    nlohmann::json out = {{"x", i_Position.x}, {"y", i_Position.y}};
    return out.dump();
}

// Sets the board from a script "board" line, as the headless runner does.
std::string applyBoard(const app::ScriptCommand& i_Command) {
    auto* field = s_Web->game->level().field.get();
    if (!field) return R"({"error":"there is no board"})";
    for (int row = 0; row < 5; ++row)
        for (int x = 0; x < 5; ++x) {
            VN::Game::Objects::Cell* cell = field->GetCell({x, 4 - row});
            if (!cell) return R"({"error":"the board is not at rest"})";
            const size_t i = static_cast<size_t>(row * 5 + x);
            cell->Init(i_Command.cells[i] - 1, i_Command.coins[i], {x, 4 - row});
        }
    field->startHelpAnimation();
    return "{}";
}

std::string answerQa(const std::string& i_Line) {
    if (!s_Web || !s_Web->game) return R"({"error":"the game is not running"})";
    if (!s_Web->qa) return R"({"error":"QA commands need the page opened with ?qa=1"})";
    app::GameApp& game = *s_Web->game;
    if (i_Line == "time") return nlohmann::json({{"time", engine::Time::time()}, {"frame", engine::Time::frameCount()}}).dump();
    if (i_Line.rfind("step ", 0) == 0) {
        int frames = 0;
        const char* end = i_Line.data() + i_Line.size();
        if (std::from_chars(i_Line.data() + 5, end, frames).ptr != end || frames < 1 || frames > 36000) return R"({"error":"step needs 1 to 36000 frames"})";
        for (int i = 0; i < frames; ++i) runFrame();
        return R"({"rest":)" + std::string(game.level().field && game.level().field->IsInputWorks() ? "true" : "false") + "}";
    }
    if (i_Line.rfind("fetch ", 0) == 0) {
        s_Web->lastFetch = R"({"pending":true})";
        engine::web::FetchRequest request;
        request.url = i_Line.substr(6);
        request.timeoutSeconds = 2;
        engine::web::Fetch::start(request, [](const engine::web::FetchResult& r) {
            s_Web->lastFetch = nlohmann::json({{"status", r.status}, {"body", r.body}, {"error", r.error}, {"timedOut", r.timedOut}}).dump();
        });
        return "{}";
    }
    if (i_Line == "fetched") return s_Web->lastFetch;
    if (i_Line == "touch") {
        const auto rect = [](const engine::Rect& r) { return nlohmann::json::array({r.x, r.y, r.w, r.h}); };
        nlohmann::json areas = nlohmann::json::array();
        for (const auto& a : game.input().touchAreas())
            areas.push_back({{"name", a.object->name}, {"picture", rect(a.picture)}, {"touch", rect(a.touch)}});
        return nlohmann::json({{"pixelRatio", pixelRatio()}, {"areas", areas}}).dump();
    }
    if (i_Line == "run") {
        s_Web->stepped = false;
        return "{}";
    }
    if (i_Line == "rest") {
        auto* field = game.level().field.get();
        return field && field->IsInputWorks() ? R"({"rest":true})" : R"({"rest":false})";
    }
    app::ScriptError error;
    auto commands = app::parseScript(i_Line, {"ads", "type"}, error);
    if (!commands || commands->size() != 1) return nlohmann::json({{"error", commands ? "one command, please" : error.reason}}).dump();
    const app::ScriptCommand& c = commands->front();
    using K = app::ScriptCommand::eKind;
    switch (c.kind) {
        case K::Tap: {
            auto* field = game.level().field.get();
            if (!field || !field->GetCell({c.x, c.y})) return R"({"error":"no cell there"})";
            return point(game.cellScreenPosition(c.x, c.y));
        }
        case K::Press: {
            auto position = game.pressablePosition(c.name);
            return position ? point(*position) : nlohmann::json({{"error", "no active object named " + c.name}}).dump();
        }
        case K::Board: return applyBoard(c);
        case K::Snapshot: s_Web->trace.snapshot(); return "{}";
        case K::Store:
            if (c.storeType == "int")
                VarnokSDKSlim::PlayerPrefs::SetInt(c.name, c.storeInt);
            else if (c.storeType == "float")
                VarnokSDKSlim::PlayerPrefs::SetFloat(c.name, c.storeFloat);
            else
                VarnokSDKSlim::PlayerPrefs::SetString(c.name, c.value);
            return "{}";
        case K::Extension: {
            std::string problem;
            if (c.name == "ads") return app::ApplyAdsScriptCommand(c.words, problem) ? "{}" : nlohmann::json({{"error", problem}}).dump();
            // type NAME TEXT: the text field's text, as a player's typing leaves it.
            if (c.words.size() < 3) return R"({"error":"type needs a field and a text: type NAME TEXT"})";
            engine::GameObject* g = game.shownObject(c.words[1]);
            auto* field = g ? g->getComponent<engine::InputField>() : nullptr;
            if (!field) return nlohmann::json({{"error", "no text field named " + c.words[1]}}).dump();
            std::string text;
            for (size_t i = 2; i < c.words.size(); ++i) text += (i > 2 ? " " : "") + c.words[i];
            field->setText(text);
            return "{}";
        }
        default: return R"({"error":"the page answers tap, press, board, store, snapshot, ads, type, rest, time, step, run, touch, fetch and fetched"})";
    }
}

}  // namespace

// The page is being hidden or closed (web/pre.js calls this from pagehide and visibilitychange):
// one more frame takes in what the player did last (a press released a moment before the tab
// went), then the store is saved; the page writes the data folder out right after.
extern "C" EMSCRIPTEN_KEEPALIVE void merge_leave() {
    if (!s_Web || !s_Web->game) return;
    if (!s_Web->stepped) runFrame();
    s_Web->game->store().save();
}

// mergeGame.qa(line): a script line answered from the running game. tap and press give the
// canvas pixel to press (the page presses it with real pointer events); board and snapshot act;
// store sets a stored value; ads steers the simulated adverts; type fills a text field;
// rest tells whether the board takes taps; time gives the game time and frame; touch lists every
// control a press can reach now with its picture and touch area in canvas pixels; step N runs N
// frames at once (stepped pages) and tells rest; run lets a stepped page run on its own from then on; fetch URL starts a web request with a 2 s
// time-out and fetched tells its answer once a frame has delivered it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* merge_qa(const char* i_Line) {
    static std::string s_Answer;
    s_Answer = answerQa(i_Line ? i_Line : "");
    return s_Answer.c_str();
}

int main() {
    static WebGame web;
    s_Web = &web;
    engine::web::logToConsole();
    static engine::web::WebUrlOpener s_UrlOpener;
    engine::StorePage::setOpener(&s_UrlOpener);
    engine::VideoPlayback::setFactory([] { return std::make_unique<engine::web::WebVideoDecoder>(); });
    web.qa = engine::web::queryParameter("qa") == "1";
    web.stepped = web.qa && engine::web::queryParameter("step") == "1";

    VarnokSDKSlim::Assets::SetRoot("/assets");
    engine::SdlWindowConfig window;
    window.title = "Merge Numbers";
    const engine::Vec2i viewport = engine::web::viewportSize();
    window.width = viewport.x;
    window.height = viewport.y;
    window.fontPath = VarnokSDKSlim::Assets::Path("fonts/DejaVuSans.ttf");
    window.boldFontPath = VarnokSDKSlim::Assets::Path("fonts/DejaVuSans-Bold.ttf");
    web.platform = engine::SdlWindowPlatform::create(window);
    if (!web.platform) {
        engine::Log::error("The game could not open its canvas.");
        return 1;
    }
    // The browser's audio runs in larger blocks than a desktop device and animation frames jitter.
    web.audio = std::make_unique<engine::SdlAudioOutput>(engine::SdlAudioConfig{.leadSeconds = 0.15});

    app::GameAppConfig config;
    config.dataDir = engine::web::dataFolder();
    config.assetsRoot = "/assets";
    const std::string seed = engine::web::queryParameter("seed");
    uint64_t seedValue = 0;
    std::optional<uint64_t> given;
    if (!seed.empty() && std::from_chars(seed.data(), seed.data() + seed.size(), seedValue).ec == std::errc{}) given = seedValue;
    // Every visit deals a new game unless the address names a seed (?seed=N replays it).
    config.seed = app::LaunchSeed(given);
    config.adsNetwork.fill = !web.qa;
    config.screen = web.platform->renderer().size();
    try {
        web.game = std::make_unique<app::GameApp>(config, &web.platform->renderer(), web.audio.get());
    } catch (const engine::ConfigError& e) {
        engine::Log::error(e.what());
        return 2;
    } catch (const engine::DataFolderInUse& e) {
        // Another tab holds the saved game; the page's lock normally stops this tab before here.
        engine::Log::error(e.what());
        return 2;
    }
    // Every commit of the store (a grant is one) reaches the browser's storage at once, not at the
    // end of the frame: the page may be closed or killed at any moment after.
    web.game->store().setCommitListener([] { engine::web::flushDataFolder(); });
    if (web.qa) {
        std::string error;
        if (web.trace.open(k_TracePath, error))
            web.trace.connectAll();
        else
            engine::Log::error(error);
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityCallback);
    web.last = web.platform->nowSeconds();
    EM_ASM({
        Module.mergeLeave = function () { Module._merge_leave(); };
        if (Module.mergeStarted) Module.mergeStarted();
    });
    // The browser drives the frames; main returns and the game lives on.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
