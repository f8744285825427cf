#pragma once
// One running game: the scene with its systems, the settings store, the configuration and the
// level. The desktop front end, the headless runner, the tests and the benchmarks all drive it.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/sdk/SimulatedAdNetwork.h"
#include "game/level/Level.h"

namespace engine {
class AudioOutput;
class DataFolderLock;
class Display;
class NullAudioOutput;
class PointerInput;
class SettingsStore;
class Renderer;
}  // namespace engine

namespace VarnokSDKSlim {
struct GameConfig;
struct GameSettings;
}  // namespace VarnokSDKSlim

namespace app {

// Debian's font with Chinese glyphs (fonts-droid-fallback), for texts the game's own font lacks.
inline constexpr const char* k_ChineseFontPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

struct GameAppConfig {
    std::string dataDir;                 // settings and files
    std::optional<uint64_t> seed;        // seed of the random source
    engine::Vec2i screen{540, 960};      // pixels
    std::string assetsRoot;              // empty: found next to the executable or in the working folder
    // The simulated advert network before "ads_network.json" in the data folder is applied. No fill
    // by default, so runs and tests see adverts only when they ask for them.
    engine::sdk::SimulatedAdNetwork adsNetwork{.fill = false};
    // Clips decode on a thread of their own (the window); otherwise in small slices inside the
    // frame, so runs repeat exactly.
    bool threadedVideo = false;
    // Start on the loading screen, which loads the main level (the window); off: the main level
    // at once (headless runs and tests).
    bool loadingScreen = false;
    // Development: the cash-out client's own panels are its interface instead of the game's bridge.
    bool cashPanels = false;
    bool cashPanelsMulti = false;  // with the choice of several targets
};

class GameApp {
public:
    // Loads the configuration (throws engine::ConfigError on a malformed or senseless file), takes
    // the data folder (throws engine::DataFolderInUse when another game holds it), opens the store,
    // builds the level and starts its sound on i_Audio (null: a silent output of its own). The
    // output must outlive the game.
    explicit GameApp(const GameAppConfig& i_Config, engine::Renderer* i_Renderer, engine::AudioOutput* i_Audio = nullptr);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Feeds platform events (pointers, keys, resizes) to the input system.
    void feed(const std::vector<engine::InputEvent>& i_Events);
    // Runs one frame of i_Seconds.
    void frame(double i_Seconds);
    // Seconds until the next frame that changes what the game does, at most i_Limit, for a
    // caller that looks at no frame in between (see engine::Scene::nextWakeUp); 0 while every
    // frame counts. A request in flight counts as every frame.
    double nextWakeUp(double i_Limit) const;
    // Calls every component's quit step and flushes the store.
    void quit();
    // After quit(), when the process ends next: drops the web requests and closes the settings
    // store (what is written stays written). The scene is not taken apart; the process's end
    // lets it go at once. Nothing but the destructor may be called afterwards.
    void closeForExit();

    engine::Scene& scene() { return *m_Scene; }
    engine::Display& display() { return *m_Display; }
    engine::PointerInput& input() { return *m_Input; }
    engine::SettingsStore& store() { return *m_Store; }
    engine::AudioOutput& audio() { return *m_Audio; }
    const VN::Game::Level::LevelObjects& level() const { return m_Level; }

    // Screen position (pixels) of the centre of board cell (x, y), from its slot.
    engine::Vec2 cellScreenPosition(int i_X, int i_Y) const;
    // Screen position of an active, pressable object of that name; nullopt when there is none.
    std::optional<engine::Vec2> pressablePosition(const std::string& i_Name) const;
    // The first object of that name, in tree order, that is shown; nullptr when there is none.
    engine::GameObject* shownObject(const std::string& i_Name) const;
    // Every live object of that name, shown or not, in tree order (as the tree was when last
    // made or switched).
    const std::vector<engine::GameObject*>& objectsNamed(const std::string& i_Name) const;
    // Changes whenever the lists objectsNamed() answers from are made again: while it and the
    // scene's structure version stay, so do the answers of objectsNamed() and of shownObject()
    // for a name that at most one object has.
    uint64_t namesGeneration() const;
    // What a press at the named object's centre would reach instead of it (a fade, the input
    // blocker, a panel above it), as "Parent/Object"; nullopt when the object or something
    // inside it takes the press.
    std::optional<std::string> pressCover(const std::string& i_Name);

    // True while the loading screen is shown, before the main level.
    bool isLoading() const { return m_IsLoading; }

private:
    class MainLevelLoad;
    // A fresh scene with its display and input, replacing the running one.
    void newScene();
    void switchToMainLevel();
    // The cash-out client's object in the main level and the bridge's client.
    void installCashOut();
    // Channels onto the output for the sound manager, the stored mute switches, then the music.
    void startSound();
    // A fresh advertising kit on the configured network (ads_network.json in the data folder
    // overrides it), started.
    void startAdvertisingKit(const GameAppConfig& i_Config);
    // Settings whose write failed are written again once a second of play.
    void retryUnsavedSettings(double i_Seconds);

    // Declared first so it is destroyed last, after the scene's channels.
    std::unique_ptr<engine::NullAudioOutput> m_OwnedAudio;
    engine::AudioOutput* m_Audio = nullptr;
    double m_MixCarry = 0;
    double m_UnsavedRetryTimer = 0;
    // Held until after the store has closed.
    std::unique_ptr<engine::DataFolderLock> m_FolderLock;
    std::unique_ptr<engine::SettingsStore> m_Store;
    // Loaded once; every scene gets its own copy.
    std::unique_ptr<VarnokSDKSlim::GameConfig> m_GameConfig;
    std::unique_ptr<VarnokSDKSlim::GameSettings> m_GameSettings;
    std::unique_ptr<engine::Scene> m_Scene;
    std::unique_ptr<engine::Display> m_Display;
    std::unique_ptr<engine::PointerInput> m_Input;
    VN::Game::Level::LevelObjects m_Level;
    engine::Renderer* m_Renderer = nullptr;
    std::string m_DataDir;
    bool m_CashPanels = false;
    bool m_CashPanelsMulti = false;
    std::shared_ptr<MainLevelLoad> m_PendingLevel;
    mutable std::unordered_map<std::string, std::vector<engine::GameObject*>> m_Named;
    mutable std::vector<engine::GameObject*> m_NamedStack;
    // Every object indexed, in tree order, with the list it is on (whose key is its name as
    // indexed); the last walk's, while a walk runs.
    using NamedEntry = std::pair<const std::string, std::vector<engine::GameObject*>>;
    mutable std::vector<std::pair<engine::GameObject*, NamedEntry*>> m_NamedOrder;
    mutable std::vector<std::pair<engine::GameObject*, NamedEntry*>> m_NamedLast;
    mutable uint64_t m_NamedTree = 0;
    mutable uint64_t m_NamedBuilds = 0;
    void refreshNames() const;
    // Names of objects long gone are forgotten once there are this many.
    static constexpr size_t k_MaxKeptNames = 8192;
    mutable const engine::Scene* m_NamedScene = nullptr;
    mutable uint64_t m_NamedVersion = 0;
    bool m_IsLoading = false;
};

// Ends the process with i_Status after a finished run: closes the game for exit, flushes the
// standard streams and leaves without running destructors.
[[noreturn]] void ExitNow(GameApp& io_Game, int i_Status);

}  // namespace app
