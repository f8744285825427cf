/*
 * Replays a script against a GameApp that has no window, then turns the outcome into an exit
 * status. The script is parsed in full first; its commands then run in order, feeding input events
 * to the app and advancing it through step(), which counts frames against the optional frame
 * limit. Trace events flow back through observe() into a queue that the "until" command searches.
 * Setup and script errors give status 2, while output that cannot be written at the end gives 1 if
 * nothing failed earlier.
 */
#include "app/Headless.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/AdsScript.h"
#include "app/DevCashClient.h"
#include "app/GameApp.h"
#include "app/Script.h"
#include "app/TextNumbers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/display/Display.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/SdlSoftwarePlatform.h"
#include "engine/services/DataFolderLock.h"
#include "engine/services/Json.h"
#include "engine/services/SettingsStore.h"
#include "engine/services/WebRequests.h"
#include "engine/ui/InputField.h"
#include "game/frame/Grant.h"
#include "game/cashout_client/QxLanguage.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/ui/CoinEarnIcon.h"
#include "game/frame/Assets.h"
#include "game/frame/PackedDateTime.h"
#include "game/frame/PlayerPrefs.h"
#include "game/level/Trace.h"
#include "game/objects/Cell.h"
#include "game/objects/Field.h"
#include "game/ui/ClaimPanel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace app {

namespace {

// Holds the state of a single run: the app, its trace, the frame count and the objects that
// commands create on first use. Nothing resets the count or the queue for a second run(), so each
// run takes a new runner.
class HeadlessRunner {
public:
    HeadlessRunner(const Options& i_Options) : m_Options(i_Options) {}

    int run() {
        // Loaded before the app exists, so a script that does not parse ends the run before the
        // data folder is opened.
        std::vector<ScriptCommand> commands;
        if (!m_Options.script.empty() && !loadScript(commands)) return 2;
        m_ScriptName = engine::Log::printable(m_Options.script);

        GameAppConfig config;
        config.dataDir = m_Options.dataDir.empty() ? engine::SettingsStore::defaultDataDir("merge-game") : m_Options.dataDir;
        config.seed = m_Options.seed;
        config.screen = {m_Options.width, m_Options.height};
        config.loadingScreen = m_Options.loadingScreen;
        config.cashPanels = m_Options.cashPanels;
        config.cashPanelsMulti = m_Options.cashPanelsMulti;
        try {
            // Frames are only drawn when a picture is asked for.
            m_App = std::make_unique<GameApp>(config, nullptr);
        } catch (const engine::ConfigError& e) {
            std::cerr << engine::Log::printable(e.what()) << '\n';
            return 2;
        } catch (const engine::DataFolderInUse& e) {
            std::cerr << engine::Log::printable(e.what()) << '\n';
            return 2;
        }
        // A run whose settings would be lost counts as a setup error, so it stops here before any
        // command has run.
        if (!m_App->store().isPersistent()) {
            std::cerr << "cannot keep settings in the data folder '" << engine::Log::printable(config.dataDir) << "'\n";
            return 2;
        }
        if (!m_Options.trace.empty()) {
            std::string error;
            if (!m_Trace.open(m_Options.trace, error)) {
                std::cerr << engine::Log::printable(error) << '\n';
                return 2;
            }
        }
        // Also without a file: "until" listens to the events.
        m_Trace.connectAll();
        // The observer captures this and fills m_Seen from here on, so an "until" can also find
        // events that fired during the commands before it.
        m_Trace.setObserver([this](const std::string& i_Event, const nlohmann::ordered_json& i_Args) { observe(i_Event, i_Args); });
        if (!m_Options.devCash.empty()) {
            std::string error;
            if (auto settings = parseDevCash(m_Options.devCash, error)) InstallDevCashClient(*settings);
        }

        int status = 0;
        for (const ScriptCommand& c : commands) {
            // Tested before every command, so the frame limit also cuts a script short: with a
            // limit of 100, commands still left after frame 100 are skipped and the status stays
            // 0.
            if (finishedFrames()) break;
            if (c.kind == ScriptCommand::eKind::Quit) break;
            std::string error;
            if (!execute(c, error)) {
                std::cerr << m_ScriptName << ":" << c.line << ": " << engine::Log::printable(error) << '\n';
                status = 2;
                break;
            }
            if (traceFailed()) break;
        }
        // A frame limit is also a target: if the script used 40 of 100 frames, the other 60 run
        // here. A negative count means no limit and adds nothing.
        if (status == 0 && m_Options.frames >= 0)
            while (!finishedFrames() && !traceFailed()) step();
        // With neither a script nor a frame count, one frame still runs, so the trace and the
        // screenshot have a stepped game to show.
        if (status == 0 && commands.empty() && m_Options.frames < 0) step();
        // Taken after the last frame and before quit(), while the display still shows the running
        // game. A failure here gives 1, unlike a failed screenshot command in the script, which
        // gives 2.
        if (status == 0 && !m_Options.screenshot.empty() && !screenshot(m_Options.screenshot)) {
            std::cerr << "cannot write the screenshot '" << engine::Log::printable(m_Options.screenshot) << "'\n";
            status = 1;
        }
        m_App->quit();
        // Counted after quit(), so settings stored while quitting are included. An earlier error
        // keeps its own status.
        if (const size_t unsaved = m_App->store().unsavedCount(); unsaved > 0) {
            std::cerr << unsaved << " setting(s) could not be written to " << engine::Log::printable(m_App->store().filePath()) << '\n';
            if (status == 0) status = 1;
        }
        if (!m_Trace.close() && status == 0) status = 1;
        if (m_Trace.failed()) std::cerr << "cannot write the trace file '" << engine::Log::printable(m_Options.trace) << "'\n";
        // Comes after the trace is closed and the problems are reported, so that work is done
        // whichever way the process ends.
        if (m_Options.fastExit) ExitNow(*m_App, status);
        // The app is destroyed before the client is removed below, so its teardown still finds the
        // client it ran with.
        m_App.reset();
        // The development client belongs to this run only.
        if (!m_Options.devCash.empty()) VarnokSDKSlim::Tamro::PPWrapper::SetClient(nullptr);
        return status;
    }

private:
    bool finishedFrames() const { return m_Options.frames >= 0 && m_Frames >= m_Options.frames; }
    bool traceFailed() const { return m_Trace.failed(); }

    // Frames that make up i_Seconds at the fixed frame duration, rounded, without leaving int64.
    int64_t framesFor(double i_Seconds, bool i_RoundUp) const {
        // With dt = 0.25, 0.6 s is 2.4 frames: rounding gives 2 and rounding up gives 3. Waits use
        // the nearest count, while limits round up so that they are not shorter than asked.
        const double frames = i_RoundUp ? std::ceil(i_Seconds / m_Options.dt) : std::round(i_Seconds / m_Options.dt);
        constexpr double k_Limit = 9.0e18;
        // Written as a negation so that NaN ends here too, along with zero and negative counts.
        if (!(frames > 0)) return 0;
        // Converting a double outside the int64 range is undefined, so larger counts, infinity
        // included, are cut to 9.0e18, which lies just below the maximum of about 9.22e18.
        return frames >= k_Limit ? static_cast<int64_t>(k_Limit) : static_cast<int64_t>(frames);
    }

    // While a web request is in flight a frame lasts at least its duration of wall time, so waits
    // cover real network time and the requests' time-outs mean what they say.
    void step() {
        // Taken before the frame runs, so the game's own work counts towards the frame's duration
        // and the sleep covers just the remainder. With no request in flight, frames run as fast
        // as they can.
        const auto begin = std::chrono::steady_clock::now();
        m_App->frame(m_Options.dt);
        ++m_Frames;
        if (engine::WebRequests::instance().inFlight() > 0)
            std::this_thread::sleep_until(begin + std::chrono::duration<double>(m_Options.dt));
    }

    bool loadScript(std::vector<ScriptCommand>& o_Commands) {
        const std::string shownName = engine::Log::printable(m_Options.script);
        std::error_code ec;
        // Some systems let a folder be opened as a stream and fail at the first read, so it gets
        // its own message. An error during this check gives false and is left to the open below.
        if (std::filesystem::is_directory(m_Options.script, ec)) {
            std::cerr << shownName << ": is a folder, not a script\n";
            return false;
        }
        std::ifstream in(m_Options.script, std::ios::binary);
        if (!in) {
            std::cerr << shownName << ": cannot be read\n";
            return false;
        }
        // Read at most one byte past the limit, so an endless source (a device, a pipe) ends.
        std::string text(k_MaxScriptBytes + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        // A script shorter than the buffer sets the eof and fail flags, which is the normal case;
        // bad() alone reports a real read error. gcount() then cuts the buffer to the bytes that
        // arrived.
        if (in.bad()) {
            std::cerr << shownName << ": cannot be read\n";
            return false;
        }
        text.resize(static_cast<size_t>(in.gcount()));
        ScriptError error;
        auto parsed = parseScript(text, {"claim", "ads", "clock", "hold", "devcash", "until", "type", "offer", "language", "key"}, error);
        if (!parsed) {
            std::cerr << shownName << (error.line > 0 ? ":" + std::to_string(error.line) : std::string()) << ": "
                      << engine::Log::printable(error.reason) << '\n';
            return false;
        }
        o_Commands = std::move(*parsed);
        return true;
    }

    // Feeds the event without running a frame; the caller steps. The fixed pointer id makes a
    // later PointerUp belong to the same finger as the PointerDown.
    void pointer(engine::InputEvent::eType i_Type, engine::Vec2 i_Position) {
        engine::InputEvent e;
        e.type = i_Type;
        e.pos = i_Position;
        e.pointerId = 0;
        m_App->feed({e});
    }

    // Press and release fall in separate frames, so the game sees the pointer held for one frame
    // before it is let go. A click therefore uses two frames.
    void click(engine::Vec2 i_Position) {
        pointer(engine::InputEvent::eType::PointerDown, i_Position);
        step();
        pointer(engine::InputEvent::eType::PointerUp, i_Position);
        step();
    }

    // Runs one command to its end. Returning false with o_Error set makes run() print the script
    // name, the line and the reason, and stop with status 2.
    bool execute(const ScriptCommand& c, std::string& o_Error) {
        using K = ScriptCommand::eKind;
        // Read anew for each command and null when the level has no board, which is why the
        // commands that need the board test it first.
        auto* field = m_App->level().field.get();
        switch (c.kind) {
            case K::Tap: {
                if (!field || !field->GetCell({c.x, c.y})) {
                    o_Error = "no cell at " + std::to_string(c.x) + " " + std::to_string(c.y);
                    return false;
                }
                click(m_App->cellScreenPosition(c.x, c.y));
                return true;
            }
            case K::Press: {
                auto position = m_App->pressablePosition(c.name);
                if (!position) {
                    o_Error = "no active object named '" + c.name + "' to press";
                    return false;
                }
                // A click at this position would land on the covering object instead, so the
                // command fails and names the cover.
                if (auto cover = m_App->pressCover(c.name)) {
                    o_Error = "'" + c.name + "' cannot be pressed: " + *cover + " covers it";
                    return false;
                }
                click(*position);
                return true;
            }
            case K::Wait: {
                // The nearest number of frames, so a wait shorter than half a frame steps nothing.
                // The frame limit or a failed trace ends the wait early without an error.
                const int64_t frames = framesFor(c.seconds, false);
                for (int64_t i = 0; i < frames && !finishedFrames() && !traceFailed(); ++i) step();
                return true;
            }
            case K::Rest: {
                // At most 30 seconds of game time, which is 120 frames at dt = 0.25. Reaching that
                // limit is no error: the script goes on with the board as it is.
                const int64_t limit = framesFor(30.0, true);
                for (int64_t i = 0; i < limit && !finishedFrames() && !traceFailed(); ++i) {
                    // Steps before asking, so a move started by the previous command gets a frame
                    // in which to begin. Without a board, one frame is enough.
                    step();
                    if (!field || field->IsInputWorks()) break;
                }
                return true;
            }
            case K::Board: {
                if (!field) {
                    o_Error = "there is no board";
                    return false;
                }
                for (int row = 0; row < 5; ++row)
                    for (int x = 0; x < 5; ++x) {
                        // The script lists the top row first while y grows upwards, so row 0 is y
                        // = 4. The entry at row 1, x = 2 has index 7 and goes to the cell at 2 3.
                        const int y = 4 - row;
                        VN::Game::Objects::Cell* cell = field->GetCell({x, y});
                        if (!cell) {
                            o_Error = "the board has no cell at " + std::to_string(x) + " " + std::to_string(y) + " (it is not at rest)";
                            return false;
                        }
                        const size_t i = static_cast<size_t>(row * 5 + x);
                        // Script values are one higher than the ones Init takes: a 3 in the script
                        // arrives as 2.
                        cell->Init(c.cells[i] - 1, c.coins[i], {x, y});
                    }
                // Called once, after all 25 cells have their new values, so the field does not
                // react to a half-replaced board.
                field->BoardReplaced();
                return true;
            }
            case K::Store: {
                if (c.storeType == "int")
                    VarnokSDKSlim::PlayerPrefs::SetInt(c.name, c.storeInt);
                else if (c.storeType == "float")
                    VarnokSDKSlim::PlayerPrefs::SetFloat(c.name, c.storeFloat);
                else
                    VarnokSDKSlim::PlayerPrefs::SetString(c.name, c.value);
                return true;
            }
            case K::Snapshot: m_Trace.snapshot(); return true;
            case K::Screenshot:
                if (!screenshot(c.name)) {
                    o_Error = "cannot write the screenshot '" + c.name + "'";
                    return false;
                }
                return true;
            case K::Extension: return extension(c, o_Error);
            // run() leaves its loop on Quit before calling execute(), so this case just completes
            // the switch.
            case K::Quit: return true;
        }
        return true;
    }

    // claim N: pays N coins through a claim panel over the board, as a reward screen would.
    // ads ...: steers the simulated advert network.
    bool extension(const ScriptCommand& c, std::string& o_Error) {
        // Dispatches on the first word, and each branch checks its own arguments when the command
        // runs. Whatever matches no branch is treated as a claim at the end.
        if (!c.words.empty() && c.words[0] == "ads") return ApplyAdsScriptCommand(c.words, o_Error);
        if (!c.words.empty() && c.words[0] == "clock") return moveClock(c, o_Error);
        if (!c.words.empty() && c.words[0] == "hold") return hold(c, o_Error);
        if (!c.words.empty() && c.words[0] == "until") return until(c, o_Error);
        if (!c.words.empty() && c.words[0] == "key") return key(c, o_Error);
        if (!c.words.empty() && c.words[0] == "type") return typeText(c, o_Error);
        if (!c.words.empty() && c.words[0] == "language") {
            // language en|zh: the cash-out panels' language.
            if (c.words.size() != 2 || (c.words[1] != "en" && c.words[1] != "zh")) {
                o_Error = "language needs en or zh: language zh";
                return false;
            }
            QxNS::QxLanguage::SetLanguage(c.words[1] == "zh" ? QxNS::QX_LANGUAGE::zh : QxNS::QX_LANGUAGE::en);
            return true;
        }
        if (!c.words.empty() && c.words[0] == "offer") {
            // offer EVENT: asks the cash-out client for an offer at a reward moment, as the game would.
            using VarnokSDKSlim::Tamro::PPEntries;
            // Walks the enum by value from 0 and takes Task as its last entry, so a value added
            // after Task would not be found. The word count sits in the loop condition so that
            // words[1] is not read when it is missing; a wrong count ends in the usage message.
            for (int i = 0; i <= static_cast<int>(PPEntries::Task) && c.words.size() == 2; ++i)
                if (c.words[1] == VarnokSDKSlim::Tamro::PPEntriesName(static_cast<PPEntries>(i))) {
                    VarnokSDKSlim::Tamro::PPWrapper::GetCashCollectValue(static_cast<PPEntries>(i));
                    return true;
                }
            o_Error = "offer needs a reward moment: offer LevelUp (or PassLevel, Combo, FlyPP, DailyClaim, Gocha, Progresspp, Task, ...)";
            return false;
        }
        if (!c.words.empty() && c.words[0] == "devcash") return ApplyDevCashScriptCommand(c.words, o_Error);
        int amount = 0;
        const bool cash = c.words.size() == 3 && c.words[2] == "cash";
        // The word count is tested first, so words[1] exists by the time it is parsed. A third
        // word other than "cash" is refused, not ignored.
        if ((c.words.size() != 2 && !cash) || !parseWhole(c.words[1], amount) || amount < 1) {
            o_Error = "claim needs a whole number above 0: claim N (coins) or claim N cash (cents)";
            return false;
        }
        if (cash) return claimCash(amount, o_Error);
        // Built on the first claim and reused by later ones, so the icon and the canvas are looked
        // up once.
        if (!m_ClaimPanel) {
            // The counter's stand-in above the pop-ups, as the reward screens fly into it.
            engine::GameObject* icon = m_App->scene().find("CoinIconFlights");
            if (!icon) icon = m_App->scene().find("CoinIcon");
            auto* canvas = m_App->level().canvas.get();
            if (!icon || !canvas) {
                o_Error = "the level has no coin counter to claim into";
                return false;
            }
            m_ClaimPanel = VN::Game::UI::BuildClaimPanel(&canvas->gameObject(), icon->getComponent<engine::RectTransform>());
        }
        // The coins are paid at once and the animation just shows them. No frame runs here, so the
        // script needs a wait or a rest to see the icons fly.
        VarnokSDKSlim::Grant::Pay("Script", VarnokSDKSlim::eGrantCurrency::Coins, amount);
        m_ClaimPanel->StartEarnAnimation(amount);
        return true;
    }

    // clock +SECONDS: moves the wall clock the game sees (stored moments, days, cool-downs).
    bool moveClock(const ScriptCommand& c, std::string& o_Error) {
        int64_t seconds = 0;
        // The length test refuses a lone "+". "+86400" is parsed without its sign and moves the
        // clock one day; the upper bound is 315360000 seconds. Frames are not stepped here, so the
        // game notices the move in the next one.
        if (c.words.size() != 2 || c.words[1].size() < 2 || c.words[1][0] != '+' || !parseWhole(c.words[1].substr(1), seconds) ||
            seconds > int64_t{10} * 365 * 24 * 3600) {
            o_Error = "clock needs a whole number of seconds to move forward, up to ten years: clock +SECONDS";
            return false;
        }
        VarnokSDKSlim::Clock::Advance(seconds);
        return true;
    }

    // hold NAME SECONDS: presses the object, keeps it pressed for the time and lets it go.
    bool hold(const ScriptCommand& c, std::string& o_Error) {
        double seconds = 0;
        if (c.words.size() != 3 || !parseFinite(c.words[2], seconds) || seconds < 0 || seconds > 600) {
            o_Error = "hold needs an object and seconds from 0 to 600: hold NAME SECONDS";
            return false;
        }
        auto position = m_App->pressablePosition(c.words[1]);
        if (!position) {
            o_Error = "no active object named '" + c.words[1] + "' to hold";
            return false;
        }
        pointer(engine::InputEvent::eType::PointerDown, *position);
        // At least one frame, so "hold NAME 0" still presses visibly. At dt = 0.25, 0.6 s gives 2
        // frames, and the release below adds one more.
        const int frames = std::max(1, static_cast<int>(std::llround(seconds / m_Options.dt)));
        for (int i = 0; i < frames && !finishedFrames(); ++i) step();
        // Sent even when the frame limit ended the loop, so the pointer is not left down. It goes
        // to the position found at the start, wherever the object is by now.
        pointer(engine::InputEvent::eType::PointerUp, *position);
        step();
        return true;
    }

    // key NAME [SECONDS]: presses a key (escape, back, space, left, right, up, down, or a letter),
    // keeps it down for the time (one frame by default) and lets it go.
    bool key(const ScriptCommand& c, std::string& o_Error) {
        // "escape" and "back" share one code, so a script can use either name for the same key.
        static const std::pair<const char*, int> k_Names[] = {{"escape", engine::k_KeyEscape}, {"back", engine::k_KeyEscape},
                                                              {"space", engine::k_KeySpace},   {"left", engine::k_KeyLeft},
                                                              {"right", engine::k_KeyRight},   {"up", engine::k_KeyUp},
                                                              {"down", engine::k_KeyDown},     {"enter", engine::k_KeyEnter}};
        const char* usage = "key needs a key and optional seconds up to 600: key escape|back|space|left|right|up|down|enter|LETTER [SECONDS]";
        double seconds = 0;
        if ((c.words.size() != 2 && c.words.size() != 3) || (c.words.size() == 3 && (!parseFinite(c.words[2], seconds) || seconds < 0 || seconds > 600))) {
            o_Error = usage;
            return false;
        }
        int code = engine::k_KeyUnknown;
        for (const auto& [name, value] : k_Names)
            if (c.words[1] == name) code = value;
        // A single letter or digit stands for its own character code, case included: "a" is 97 and
        // "A" is 65. The cast is needed because isalnum is undefined for negative char values.
        if (code == engine::k_KeyUnknown && c.words[1].size() == 1 && std::isalnum(static_cast<unsigned char>(c.words[1][0]))) code = c.words[1][0];
        if (code == engine::k_KeyUnknown) {
            o_Error = usage;
            return false;
        }
        engine::InputEvent e;
        e.type = engine::InputEvent::eType::Key;
        e.key = code;
        m_App->feed({e});
        const int frames = std::max(1, static_cast<int>(std::llround(seconds / m_Options.dt)));
        for (int i = 0; i < frames && !finishedFrames(); ++i) step();
        // The same event object is sent again, so the release carries the key code of the press.
        e.type = engine::InputEvent::eType::KeyUp;
        m_App->feed({e});
        step();
        return true;
    }

    // Events written since the last "until" ended, for the next one to find.
    void observe(const std::string& i_Event, const nlohmann::ordered_json& i_Args) {
        // Dropping the oldest entry bounds the memory of a long script that has no "until"; the
        // latest 4096 events stay searchable.
        if (m_Seen.size() >= k_SeenLimit) m_Seen.pop_front();
        m_Seen.push_back({i_Event, i_Args});
    }

    // An empty key matches on the event name alone. Text arguments are compared without quotes and
    // other values by their JSON form, so 5 matches "5" and true matches "true".
    static bool matches(const std::pair<std::string, nlohmann::ordered_json>& i_Seen, const std::string& i_Event, const std::string& i_Key,
                        const std::string& i_Value) {
        if (i_Seen.first != i_Event) return false;
        if (i_Key.empty()) return true;
        // Tested before the lookup below, because operator[] on a const JSON object requires the
        // key to exist.
        if (!i_Seen.second.is_object() || !i_Seen.second.contains(i_Key)) return false;
        const auto& v = i_Seen.second[i_Key];
        return v.is_string() ? v.get<std::string>() == i_Value : v.dump() == i_Value;
    }

    // until EVENT [KEY=VALUE] SECONDS: steps frames until the trace records the event (with that
    // argument); fails after SECONDS of wall time.
    bool until(const ScriptCommand& c, std::string& o_Error) {
        const char* usage = "until needs an event, an optional KEY=VALUE and seconds of wall time up to 600: until EVENT [KEY=VALUE] SECONDS";
        if (c.words.size() != 3 && c.words.size() != 4) {
            o_Error = usage;
            return false;
        }
        const std::string& event = c.words[1];
        std::string key, value;
        if (c.words.size() == 4) {
            const size_t eq = c.words[2].find('=');
            // An empty key is refused because matches() would take it as "no condition". The first
            // "=" splits the word, so "a=b=c" asks for key a with value b=c, and "a=" asks for an
            // empty text.
            if (eq == std::string::npos || eq == 0) {
                o_Error = usage;
                return false;
            }
            key = c.words[2].substr(0, eq);
            value = c.words[2].substr(eq + 1);
        }
        int seconds = 0;
        if (!parseWhole(c.words.back(), seconds) || seconds < 1 || seconds > 600) {
            o_Error = usage;
            return false;
        }
        auto found = [&] {
            for (const auto& seen : m_Seen)
                if (matches(seen, event, key, value)) return true;
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        // Looks at the events already queued before stepping, since the command just before may
        // have caused the awaited one.
        bool ok = found();
        while (!ok && !finishedFrames() && std::chrono::steady_clock::now() < deadline) {
            // The queued events have been searched by now, so each round needs to look just at
            // those of its own frame. Reaching the frame limit without a match fails like the
            // time-out does.
            m_Seen.clear();
            step();
            ok = found();
        }
        // Forgets the matched event so that the next "until" waits for a new one. Other events of
        // the same frame are forgotten with it.
        m_Seen.clear();
        if (!ok) {
            o_Error = "until: no " + event + (key.empty() ? "" : " with " + key + "=" + value) + " within " + std::to_string(seconds) + " s";
            return false;
        }
        return true;
    }

    // type NAME TEXT...: presses a text field and types the rest of the line into it in place of
    // what it held.
    bool typeText(const ScriptCommand& c, std::string& o_Error) {
        if (c.words.size() < 3) {
            o_Error = "type needs a field and a text: type NAME TEXT";
            return false;
        }
        auto position = m_App->pressablePosition(c.words[1]);
        if (!position) {
            o_Error = "no active object named '" + c.words[1] + "' to type into";
            return false;
        }
        click(*position);
        // Cleared after the click and before the text is fed, so the new text replaces the old
        // content instead of being added to it.
        if (engine::GameObject* g = m_App->shownObject(c.words[1]))
            if (auto* field = g->getComponent<engine::InputField>()) field->setText("");
        std::string text;
        // The words are joined with single spaces and sent as one event, so the whole text arrives
        // in one frame.
        for (size_t i = 2; i < c.words.size(); ++i) text += (i > 2 ? " " : "") + c.words[i];
        engine::InputEvent e;
        e.type = engine::InputEvent::eType::TextInput;
        e.text = text;
        m_App->feed({e});
        step();
        return true;
    }

    // claim N cash: pays N cents through a cash claim panel over the board.
    bool claimCash(int i_Cents, std::string& o_Error) {
        // A panel separate from m_ClaimPanel, because the icon template set below stays with the
        // panel and would otherwise change the icons of later coin claims.
        if (!m_CashClaimPanel) {
            engine::GameObject* icon = m_App->scene().find("CoinIconFlights");
            if (!icon) icon = m_App->scene().find("CoinIcon");
            auto* canvas = m_App->level().canvas.get();
            if (!icon || !canvas) {
                o_Error = "the level has no counter to claim into";
                return false;
            }
            m_CashClaimPanel = VN::Game::UI::BuildClaimPanel(&canvas->gameObject(), icon->getComponent<engine::RectTransform>());
            m_CashClaimPanel->m_CoinEarnTemplate = [](engine::GameObject* i_Parent) {
                auto* cashIcon = VN::Game::UI::BuildCoinEarnIcon(i_Parent);
                cashIcon->m_Type = VN::Game::UI::CoinEarn::CoinEarnIcon::eType::PayPal;
                return cashIcon;
            };
        }
        VarnokSDKSlim::Grant::Pay("Script", VarnokSDKSlim::eGrantCurrency::Cash, i_Cents);
        m_CashClaimPanel->StartEarnAnimation(i_Cents);
        return true;
    }

    // Draws the current frame with the software renderer and writes it as PNG.
    bool screenshot(const std::string& i_Path) {
        // Created at the first screenshot and kept, so runs without pictures do not load fonts or
        // set up a renderer. The fallback font path is set before the renderer is created.
        if (!m_Software) {
            engine::SdlRenderer::setFallbackFontPath(k_ChineseFontPath);
            m_Software = engine::SdlSoftwarePlatform::create({m_Options.width, m_Options.height}, VarnokSDKSlim::Assets::Path("fonts/DejaVuSans.ttf"),
                                                             VarnokSDKSlim::Assets::Path("fonts/DejaVuSans-Bold.ttf"));
            if (!m_Software) return false;
        }
        engine::Display& display = m_App->display();
        // The renderer is attached for this one draw and detached again, so later frames go on
        // without drawing.
        display.setRenderer(&m_Software->renderer());
        display.draw();
        display.setRenderer(nullptr);
        return m_Software->renderer().writePng(i_Path);
    }

    // A reference, so the options must outlive the runner.
    const Options& m_Options;
    // Members are destroyed in reverse order: when run() returns early, the trace goes before the
    // app, and the app before this renderer.
    std::unique_ptr<engine::SdlSoftwarePlatform> m_Software;
    std::unique_ptr<GameApp> m_App;
    VN::Game::Level::Trace m_Trace;
    engine::Ref<VN::Game::UI::ClaimPanel> m_ClaimPanel;
    engine::Ref<VN::Game::UI::ClaimPanel> m_CashClaimPanel;
    static constexpr size_t k_SeenLimit = 4096;
    std::deque<std::pair<std::string, nlohmann::ordered_json>> m_Seen;
    // Counts calls of step(), whichever command made them; the frame limit is compared with this
    // number.
    int64_t m_Frames = 0;
    std::string m_ScriptName;
};

}  // namespace

int runHeadless(const Options& i_Options) { return HeadlessRunner(i_Options).run(); }

}  // namespace app
