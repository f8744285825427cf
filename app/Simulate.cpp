#include "app/Simulate.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/frame/PackedDateTime.h"
#include "engine/sdk/BasaltSDK.h"
#include "engine/ui/Button.h"
#include "game/data/Items.h"
#include "game/frame/AdsManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/StorageManager.h"
#include "game/managers/ScoreManager.h"
#include "game/objects/Cell.h"
#include "game/objects/Field.h"
#include "game/ui/inputs/ButtonInputBase.h"

namespace app {

namespace {

using VN::Game::Objects::Cell;
using VN::Game::Objects::Field;

constexpr double k_Dt = 1.0 / 60.0;
// A player takes a moment between presses; screens also ignore presses while they animate in.
constexpr double k_PressPause = 0.5;
// With nothing to press by name and the board closed this long, any open screen's first choice.
constexpr double k_StuckSeconds = 3.0;
// Booster presses a game may make (a shop closed every time must not loop).
constexpr int k_MaxBoosterPresses = 200;
// A press a screen ignored is tried again after this long.
constexpr double k_RepressSeconds = 2.0;
// A screen answered this recently is left to close by itself.
constexpr double k_AnsweredSeconds = 30.0;
// Taps in a row that the board does not answer before the player looks for a screen to close.
constexpr int k_IgnoredTapsLimit = 3;
// 2026-01-01 00:00:00 UTC.
constexpr int64_t k_ClockStart = 1767225600;

uint64_t splitMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

bool isSwitch(const std::string& i_Name) {
    return i_Name == "ButtonMusic" || i_Name == "ButtonSound" || i_Name == "ButtonVibration" || i_Name == "ButtonOnOff";
}

// Every active pressable object, in scene order.
void collectPressables(engine::GameObject& i_Object, std::vector<std::string>& o_Names) {
    if (!i_Object.activeSelf() || i_Object.isDestroyed()) return;
    if (i_Object.getComponent<engine::Button>() || i_Object.getComponent<VN::Game::UI::Inputs::ButtonInputBase>())
        o_Names.push_back(i_Object.name);
    for (engine::GameObject* child : i_Object.transform().children()) collectPressables(*child, o_Names);
}

class SimulatedGame {
public:
    SimulatedGame(const SimulationSettings& i_Settings, int i_Index)
        : m_Settings(i_Settings), m_Seed(SimulatedGameSeed(i_Settings.seed, i_Index)), m_Choice(splitMix(m_Seed)) {
        m_Dir = makeFolder();
        GameAppConfig config;
        config.dataDir = m_Dir;
        config.seed = m_Seed;
        config.adsNetwork.fill = true;
        // The wall clock the game sees starts at the same moment in every game and runs with game
        // time, so a game plays the same whichever process plays it and whenever.
        VarnokSDKSlim::Clock::SetSource([] {
            return VarnokSDKSlim::Clock::Moment{k_ClockStart + static_cast<int64_t>(engine::Time::unscaledTime()), 0};
        });
        m_App = std::make_unique<GameApp>(config, nullptr);
        connect();
    }
    ~SimulatedGame() {
        m_Connections = {};
        m_App.reset();
        VarnokSDKSlim::Clock::SetSource({});
        std::error_code ignored;
        std::filesystem::remove_all(m_Dir, ignored);
    }

    engine::Json play(int i_Index) {
        const int limit = static_cast<int>(m_Settings.gameSecondsLimit / k_Dt);
        bool timedOut = true;
        while (m_Frames < limit) {
            // The game is over when its fail screen offers the restart.
            if (m_LevelStarted && m_App->pressablePosition("ButtonRestart")) {
                timedOut = false;
                break;
            }
            act();
        }
        m_App->quit();
        engine::Json combos = engine::Json::object();
        for (const auto& [depth, count] : m_ComboDepths) combos[std::to_string(depth)] = count;
        engine::Json videos = engine::Json::object();
        for (const auto& [placement, count] : m_Videos) videos[placement] = count;
        return {{"game", i_Index},
                {"seed", m_Seed},
                {"policy", m_Settings.policy},
                {"taps", m_Taps},
                {"score", VarnokSDKSlim::StorageManager::Instance()->CurrentScore()},
                {"highest", m_Highest + 1},
                {"levels", m_Levels},
                {"combos", combos},
                {"maxCombo", m_MaxCombo},
                {"coinsEarned", m_CoinsEarned},
                {"coinsSpent", m_CoinsSpent},
                {"boosters", m_Boosters},
                {"videos", videos},
                {"videosFailed", m_VideosFailed},
                {"revives", m_Revives},
                {"gameSeconds", std::round(double(m_Frames) * k_Dt * 1000.0) / 1000.0},
                {"timedOut", timedOut}};
    }

private:
    static std::string makeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "merge-sim-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder in " + pattern);
        return pattern;
    }

    void connect() {
        using GM = VarnokSDKSlim::GameManagerV1::GameManagerBase;
        m_Connections += Field::MergeFinishedListeners.connect([this](int combo, bool, int, int, int) {
            ++m_Resolutions;
            if (combo > 0) ++m_ComboDepths[combo];
            m_MaxCombo = std::max(m_MaxCombo, combo);
        });
        m_Connections += Field::NewMaxCellIndexListeners.connect([this](int i) { m_Highest = std::max(m_Highest, i); });
        m_Connections += Field::InitListeners.connect([this](Field*, int m) { m_Highest = std::max(m_Highest, m); });
        m_Connections += Field::ItemActivatedListeners.connect([this] { ++m_Boosters; });
        m_Connections += GM::OnLevelCompleted.connect([this] { ++m_Levels; });
        m_Connections += GM::OnLevelContinue.connect([this] { ++m_Revives; });
        m_Connections += VN::Game::Managers::CoinManager::Instance().CoinPickUpListeners.connect([this](int, int add) {
            if (add > 0) m_CoinsEarned += add;
            if (add < 0) m_CoinsSpent -= add;
        });
        m_Connections += VarnokSDKSlim::AdsManagerBase::AdRequestListeners.connect([this](const std::string& kind, const std::string& placement) {
            if (kind != VarnokSDKSlim::AdsManagerBase::k_KindReward) return;
            ++m_Videos[placement];
            // The simulated network decides the next video's outcome now, with the settable failure share.
            auto& ad = engine::sdk::BasaltSDKAd::instance();
            engine::sdk::SimulatedAdNetwork network = ad.network();
            const bool fail = std::uniform_real_distribution<double>(0, 1)(m_Choice) < m_Settings.failedVideos;
            network.nextOutcome = fail ? engine::sdk::eAdOutcome::Fail : engine::sdk::eAdOutcome::Reward;
            ad.setNetwork(network);
        });
        m_Connections += VarnokSDKSlim::AdsManagerBase::AdResultListeners.connect(
            [this](const std::string& kind, const std::string&, const std::string& result) {
                if (kind == VarnokSDKSlim::AdsManagerBase::k_KindReward && result != "reward") ++m_VideosFailed;
            });
    }

    void step() {
        m_App->frame(k_Dt);
        ++m_Frames;
    }

    void click(engine::Vec2 i_Position) {
        engine::InputEvent e;
        e.type = engine::InputEvent::eType::PointerDown;
        e.pos = i_Position;
        m_App->feed({e});
        step();
        e.type = engine::InputEvent::eType::PointerUp;
        m_App->feed({e});
        step();
        m_SincePress = 0;
    }

    // A screen takes one choice: a name once pressed is pressed again only if it is still there a
    // while later (a screen that was still animating in ignores a press), never while a video plays.
    bool press(const std::string& i_Name) {
        auto position = m_App->pressablePosition(i_Name);
        if (!position) {
            m_Pressed.erase(i_Name);
            return false;
        }
        const double now = double(m_Frames) * k_Dt;
        if (auto it = m_Pressed.find(i_Name); it != m_Pressed.end() && now - it->second < k_RepressSeconds) return false;
        m_Pressed[i_Name] = now;
        click(*position);
        return true;
    }

    // One decision, then frames until the next one.
    void act() {
        Field* field = m_App->level().field.get();
        // A video that is playing is watched to its end.
        const bool watching = videoShowing();
        if (watching)
            for (auto& [name, when] : m_Pressed) when = double(m_Frames) * k_Dt;
        if (m_SincePress < k_PressPause || watching) {
            step();
            m_SincePress += k_Dt;
            return;
        }
        // A player who likes rewards: the video claim, the revive, the shop closed (or bought from).
        // The welcome first: the board is played once PLAY has taken the welcome away (or when
        // no PLAY has shown for a while).
        if (!m_LevelStarted) {
            if (press("ButtonPlay")) {
                m_PlayPressed = true;
                return;
            }
            if (m_PlayPressed && !m_App->pressablePosition("ButtonPlay")) {
                m_LevelStarted = true;
            } else {
                step();
                m_Closed += k_Dt;
                if (m_Closed >= k_StuckSeconds) m_LevelStarted = true;
                return;
            }
            m_Closed = 0;
        }
        static const char* const k_Choices[] = {"ReviveController.DownRevive", "CongratulationCoinsController.ClaimRewardDown",
                                                "ButtonPlay"};
        for (const char* name : k_Choices)
            if (press(name)) return;
        if (press(m_Settings.buyBoosters ? "BuyItem.DownCoins" : "BuyItem.DownClose")) return;
        if (field && field->IsInputWorks() && m_BoosterTarget) {
            // The booster is armed: its cell next.
            const auto target = *m_BoosterTarget;
            m_BoosterTarget.reset();
            if (field->GetCell(target)) {
                click(m_App->cellScreenPosition(target.x, target.y));
                for (int i = 0; i < 600 && !field->IsInputWorks(); ++i) step();
                return;
            }
        }
        if (field && field->IsInputWorks() && m_Settings.policy != "random" && armBooster(*field)) return;
        if (field && field->IsInputWorks()) {
            if (Cell* cell = chooseTap(*field)) {
                ++m_Taps;
                m_Closed = 0;
                const int resolutions = m_Resolutions;
                click(m_App->cellScreenPosition(cell->Position().x, cell->Position().y));
                // Until the board settles, nothing else to decide.
                for (int i = 0; i < 600 && !field->IsInputWorks(); ++i) step();
                // Taps that the board never answers mean something lies over it.
                m_IgnoredTaps = m_Resolutions == resolutions ? m_IgnoredTaps + 1 : 0;
                if (m_IgnoredTaps >= k_IgnoredTapsLimit) {
                    m_IgnoredTaps = 0;
                    pressAnyScreen();
                }
                return;
            }
        }
        waitOrUnstick();
    }

    void waitOrUnstick() {
        step();
        m_Closed += k_Dt;
        if (m_Closed >= k_StuckSeconds) {
            m_Closed = 0;
            pressAnyScreen();
        }
    }

    bool videoShowing() const {
        engine::GameObject* overlay = m_App->scene().find("AdOverlay");
        engine::GameObject* root = overlay ? overlay->find("Root") : nullptr;
        return root && root->activeInHierarchy();
    }

    // A screen this player does not know: close it if it can be closed, else take its first choice.
    void pressAnyScreen() {
        std::vector<std::string> names;
        for (engine::GameObject* root : m_App->scene().roots()) collectPressables(*root, names);
        std::erase_if(names, [](const std::string& n) { return isSwitch(n) || n.find("ItemIcon") != std::string::npos; });
        auto closing = std::find_if(names.begin(), names.end(), [](const std::string& n) {
            return n.find("Close") != std::string::npos || n.find("NoThanks") != std::string::npos;
        });
        if (closing != names.end() && !choiceTaken(*closing) && press(*closing)) return;
        for (const std::string& n : names)
            if (!choiceTaken(n) && press(n)) return;
    }

    // True when another choice of the same screen (the class before the dot) was pressed lately:
    // the player already answered it and waits for it to close.
    bool choiceTaken(const std::string& i_Name) const {
        const size_t dot = i_Name.find('.');
        if (dot == std::string::npos) return false;
        const std::string screen = i_Name.substr(0, dot + 1);
        const double now = double(m_Frames) * k_Dt;
        for (const auto& [name, when] : m_Pressed)
            if (name != i_Name && name.rfind(screen, 0) == 0 && now - when < k_AnsweredSeconds) return true;
        return false;
    }

    // With no tap that merges, a booster that makes one: -1 or +2 on a cell whose new number
    // joins a group. Boosters in stock are used; with none left the shop opens, where the player
    // buys only with --buy-boosters. Returns true when it pressed a booster.
    bool armBooster(Field& i_Field) {
        using VN::Game::Data::eItem;
        if (m_BoosterPresses >= k_MaxBoosterPresses) return false;
        for (int x = 0; x < Field::k_FieldSize; ++x)
            for (int y = 0; y < Field::k_FieldSize; ++y)
                if (const Cell* c = i_Field.GetCell({x, y}); c && mergeSize(i_Field, *c) > 0) return false;
        auto* storage = VarnokSDKSlim::StorageManager::Instance();
        struct Option {
            eItem item;
            int offset;
            const char* icon;
        };
        const Option options[] = {{eItem::Minus, -1, "ItemIcon.Minus"}, {eItem::Add, 2, "ItemIcon.Add"}};
        for (const Option& o : options) {
            if (!storage || (storage->GetItemCount(o.item) <= 0 && !m_Settings.buyBoosters)) continue;
            for (int x = 0; x < Field::k_FieldSize; ++x)
                for (int y = 0; y < Field::k_FieldSize; ++y) {
                    const Cell* c = i_Field.GetCell({x, y});
                    if (!c || c->Index() + o.offset < 0 || c->Index() + o.offset > i_Field.MaxCellIndex()) continue;
                    if (i_Field.getMerge(c->Position(), o.offset).size() < 3) continue;
                    if (!press(o.icon)) return false;
                    ++m_BoosterPresses;
                    m_BoosterTarget = c->Position();
                    return true;
                }
        }
        return false;
    }

    Cell* chooseTap(Field& i_Field) {
        std::vector<Cell*> cells;
        for (int x = 0; x < Field::k_FieldSize; ++x)
            for (int y = 0; y < Field::k_FieldSize; ++y)
                if (Cell* c = i_Field.GetCell({x, y})) cells.push_back(c);
        if (cells.empty()) return nullptr;
        if (m_Settings.policy == "random") return cells[std::uniform_int_distribution<size_t>(0, cells.size() - 1)(m_Choice)];
        const bool look = m_Settings.policy == "lookahead";
        double best = -1;
        std::vector<Cell*> ties;
        for (Cell* c : cells) {
            const double value = look ? lookaheadValue(i_Field, *c) : double(mergeSize(i_Field, *c));
            if (value > best) {
                best = value;
                ties.clear();
            }
            if (value == best) ties.push_back(c);
        }
        return ties[std::uniform_int_distribution<size_t>(0, ties.size() - 1)(m_Choice)];
    }

    // Cells that gather when this one rises by one (0 when it merges nothing).
    static int mergeSize(const Field& i_Field, const Cell& i_Cell) {
        const size_t n = i_Field.getMerge(i_Cell.Position(), 1).size();
        return n >= 3 ? int(n) : 0;
    }

    // The merge search one step on: the immediate merge, then whether the risen cell meets a group
    // of its new number (a second step), and for a tap that merges nothing, the pairs it builds.
    static double lookaheadValue(const Field& i_Field, const Cell& i_Cell) {
        const auto p = i_Cell.Position();
        const int now = mergeSize(i_Field, i_Cell);
        auto equalNeighbours = [&](int i_Index) {
            int count = 0;
            const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k)
                if (const Cell* n = i_Field.GetCell({p.x + dx[k], p.y + dy[k]}); n && n->Index() == i_Index) ++count;
            return count;
        };
        if (now > 0) return 100.0 * now + 10.0 * equalNeighbours(i_Cell.Index() + 2) + i_Cell.Index();
        return double(equalNeighbours(i_Cell.Index() + 1)) - 0.01 * i_Cell.Index();
    }

    const SimulationSettings& m_Settings;
    uint64_t m_Seed;
    std::mt19937_64 m_Choice;  // the player's own choices; the game's random source is untouched
    std::string m_Dir;
    std::unique_ptr<GameApp> m_App;
    engine::ConnectionList m_Connections;
    int m_Frames = 0;
    double m_SincePress = k_PressPause;
    double m_Closed = 0;
    bool m_LevelStarted = false;
    std::optional<VN::Game::Objects::CellPosition> m_BoosterTarget;
    int m_BoosterPresses = 0;
    bool m_PlayPressed = false;
    int m_Resolutions = 0, m_IgnoredTaps = 0;
    int m_Taps = 0, m_Highest = 0, m_Levels = 0, m_MaxCombo = 0, m_Boosters = 0, m_Revives = 0, m_VideosFailed = 0;
    long long m_CoinsEarned = 0, m_CoinsSpent = 0;
    std::map<int, int> m_ComboDepths;
    std::map<std::string, int> m_Videos;
    std::map<std::string, double> m_Pressed;  // name, game time of its last press
};

// --- the run: worker processes, progress and output ------------------------------------------

void drawProgress(int i_Done, int i_Total, double i_Seconds) {
    const int width = 30;
    const int filled = i_Total > 0 ? i_Done * width / i_Total : width;
    const double rate = i_Seconds > 0 ? i_Done / i_Seconds : 0;
    const double left = rate > 0 ? (i_Total - i_Done) / rate : 0;
    std::fprintf(stderr, "\r[%s%s] %d/%d  %.0f games/s  %.0f s left ", std::string(size_t(filled), '#').c_str(),
                 std::string(size_t(width - filled), '.').c_str(), i_Done, i_Total, rate, left);
    std::fflush(stderr);
}

engine::Json summarise(const std::vector<engine::Json>& i_Games, const SimulationSettings& i_Settings, double i_Seconds) {
    auto mean = [&](const char* key) {
        double sum = 0;
        for (const auto& g : i_Games) sum += g.value(key, 0.0);
        return i_Games.empty() ? 0.0 : sum / double(i_Games.size());
    };
    auto percentile = [&](const char* key, double q) {
        std::vector<double> v;
        for (const auto& g : i_Games) v.push_back(g.value(key, 0.0));
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
    };
    int timedOut = 0, revived = 0;
    std::map<std::string, long long> videos;
    std::map<int, int> reached;
    for (const auto& g : i_Games) {
        timedOut += g.value("timedOut", false) ? 1 : 0;
        revived += g.value("revives", 0) > 0 ? 1 : 0;
        for (const auto& [k, v] : g["videos"].items()) videos[k] += v.get<long long>();
        ++reached[g.value("levels", 0)];
    }
    // Share of games that completed level 1, 2, ... in that order.
    engine::Json levels = engine::Json::array();
    int atLeast = int(i_Games.size());
    for (int level = 1; !reached.empty() && level <= reached.rbegin()->first; ++level) {
        atLeast -= reached.count(level - 1) ? reached[level - 1] : 0;
        levels.push_back(i_Games.empty() ? 0.0 : std::round(double(atLeast) / double(i_Games.size()) * 1e4) / 1e4);
    }
    engine::Json videoJson = engine::Json::object();
    for (const auto& [k, v] : videos) videoJson[k] = v;
    return {{"games", i_Games.size()},
            {"policy", i_Settings.policy},
            {"seed", i_Settings.seed},
            {"failedVideos", i_Settings.failedVideos},
            {"buyBoosters", i_Settings.buyBoosters},
            {"seconds", std::round(i_Seconds * 1000.0) / 1000.0},
            {"gamesPerSecond", i_Seconds > 0 ? std::round(double(i_Games.size()) / i_Seconds * 10.0) / 10.0 : 0.0},
            {"meanScore", mean("score")},
            {"medianScore", percentile("score", 0.5)},
            {"meanHighest", mean("highest")},
            {"meanLevels", mean("levels")},
            {"meanTaps", mean("taps")},
            {"meanMaxCombo", mean("maxCombo")},
            {"meanCoinsEarned", mean("coinsEarned")},
            {"meanCoinsSpent", mean("coinsSpent")},
            {"meanBoosters", mean("boosters")},
            {"revivedShare", i_Games.empty() ? 0.0 : double(revived) / double(i_Games.size())},
            {"videos", videoJson},
            {"levelCompletion", levels},
            {"timedOut", timedOut}};
}

// Game i_Index in a process of its own, forked from a parent that never built a game: every game
// starts from the state a player's fresh launch has, whatever ran before it. Writes one JSON line.
[[noreturn]] void playInChild(const SimulationSettings& i_Settings, int i_Index, int i_Fd) {
    int status = 0;
    std::string line;
    try {
        line = PlaySimulatedGame(i_Settings, i_Index).dump() + "\n";
    } catch (const std::exception& e) {
        line = engine::Json{{"game", i_Index}, {"error", e.what()}}.dump() + "\n";
        status = 1;
    }
    for (size_t done = 0; done < line.size();) {
        const ssize_t n = write(i_Fd, line.data() + done, line.size() - done);
        if (n <= 0) _exit(3);
        done += size_t(n);
    }
    close(i_Fd);
    _exit(status);
}

}  // namespace

uint64_t SimulatedGameSeed(uint64_t i_RunSeed, int i_Index) { return splitMix(splitMix(i_RunSeed) ^ uint64_t(i_Index)) >> 1; }

engine::Json PlaySimulatedGame(const SimulationSettings& i_Settings, int i_Index) {
    SimulatedGame game(i_Settings, i_Index);
    return game.play(i_Index);
}

int runSimulation(const Options& i_Options) {
    SimulationSettings settings;
    settings.policy = i_Options.policy;
    settings.seed = i_Options.seed.value_or(1);
    settings.failedVideos = i_Options.failedVideos;
    settings.buyBoosters = i_Options.buyBoosters;
    const int total = i_Options.simulate;
    const int jobs = std::min(i_Options.jobs, total);
    std::error_code error;
    std::filesystem::create_directories(i_Options.out, error);
    const std::string gamesPath = (std::filesystem::path(i_Options.out) / "games.jsonl").string();
    const std::string summaryPath = (std::filesystem::path(i_Options.out) / "summary.json").string();
    std::ofstream probe(gamesPath + ".part");
    if (!probe) {
        std::cerr << "merge-game: cannot write to the folder '" << i_Options.out << "'\n";
        return 2;
    }
    probe.close();
    // Start-up lines of every game would bury the progress bar.
    engine::Log::setSink([](engine::Log::eLevel, const std::string&) {});

    const auto start = std::chrono::steady_clock::now();
    const bool terminal = isatty(STDERR_FILENO);
    std::vector<engine::Json> games(static_cast<size_t>(total));
    int failed = 0;
    if (i_Options.inProcess) {
        auto lastDraw = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        for (int i = 0; i < total; ++i) {
            try {
                games[size_t(i)] = PlaySimulatedGame(settings, i);
            } catch (const std::exception& e) {
                ++failed;
                std::cerr << "\nmerge-game: game " << i << " did not finish: " << e.what() << '\n';
            }
            const auto now = std::chrono::steady_clock::now();
            if (terminal && (now - lastDraw > std::chrono::milliseconds(100) || i + 1 == total)) {
                drawProgress(i + 1, total, std::chrono::duration<double>(now - start).count());
                lastDraw = now;
            }
        }
    }
    struct Running {
        pid_t pid;
        int fd;
        int index;
        std::string text;
    };
    std::vector<Running> running;
    int next = i_Options.inProcess ? total : 0, done = next;
    auto lastDraw = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    std::vector<pollfd> polls;
    std::fflush(nullptr);
    while (next < total || !running.empty()) {
        while (next < total && int(running.size()) < jobs) {
            int pipeFds[2];
            if (pipe(pipeFds) != 0) {
                std::cerr << "merge-game: cannot start a simulated game\n";
                return 1;
            }
            const pid_t pid = fork();
            if (pid < 0) {
                std::cerr << "merge-game: cannot start a simulated game\n";
                return 1;
            }
            if (pid == 0) {
                for (const Running& r : running) close(r.fd);
                close(pipeFds[0]);
                playInChild(settings, next, pipeFds[1]);
            }
            close(pipeFds[1]);
            running.push_back({pid, pipeFds[0], next, {}});
            ++next;
        }
        polls.clear();
        for (const Running& r : running) polls.push_back({r.fd, POLLIN, 0});
        if (poll(polls.data(), polls.size(), 200) < 0) continue;
        for (size_t i = running.size(); i-- > 0;) {
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Running& r = running[i];
            char buffer[8192];
            const ssize_t n = read(r.fd, buffer, sizeof buffer);
            if (n > 0) {
                r.text.append(buffer, size_t(n));
                continue;
            }
            close(r.fd);
            int status = 0;
            waitpid(r.pid, &status, 0);
            engine::Json game = engine::Json::parse(r.text, nullptr, false);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || game.is_discarded() || game.contains("error")) {
                ++failed;
                std::string reason = game.is_discarded() ? "it stopped without a result" : game.value("error", "it stopped");
                std::cerr << "\nmerge-game: game " << r.index << " did not finish: " << reason << '\n';
            } else {
                games[size_t(r.index)] = std::move(game);
            }
            ++done;
            running.erase(running.begin() + std::ptrdiff_t(i));
        }
        const auto now = std::chrono::steady_clock::now();
        if (terminal && (now - lastDraw > std::chrono::milliseconds(100) || done == total)) {
            drawProgress(done, total, std::chrono::duration<double>(now - start).count());
            lastDraw = now;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (terminal) std::fprintf(stderr, "\n");

    std::vector<engine::Json> finished;
    {
        std::ofstream out(gamesPath + ".part");
        for (int i = 0; i < total; ++i) {
            if (games[size_t(i)].is_null()) continue;
            // Timing is left out of the lines so that they are the same for any --jobs.
            out << games[size_t(i)].dump() << '\n';
            finished.push_back(games[size_t(i)]);
        }
    }
    std::filesystem::rename(gamesPath + ".part", gamesPath, error);
    const engine::Json summary = summarise(finished, settings, seconds);
    {
        std::ofstream out(summaryPath + ".part");
        out << summary.dump(2) << '\n';
    }
    std::filesystem::rename(summaryPath + ".part", summaryPath, error);
    std::cout << "Played " << finished.size() << " of " << total << " games (" << settings.policy << ") in " << summary["seconds"]
              << " s, " << summary["gamesPerSecond"] << " games/s\n"
              << "  score: mean " << summary["meanScore"] << ", median " << summary["medianScore"] << "\n"
              << "  highest number: mean " << summary["meanHighest"] << "; levels completed: mean " << summary["meanLevels"] << "\n"
              << "  coins earned " << summary["meanCoinsEarned"] << ", spent " << summary["meanCoinsSpent"]
              << " a game; revived in " << summary["revivedShare"] << " of games\n"
              << "  games.jsonl and summary.json are in " << i_Options.out << "\n";
    if (failed > 0 || int(finished.size()) != total) {
        std::cerr << "merge-game: " << (total - int(finished.size())) << " games did not finish\n";
        return 1;
    }
    return 0;
}

}  // namespace app
