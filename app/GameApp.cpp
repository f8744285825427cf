#include "app/GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <functional>

#include "engine/core/LevelLoading.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/display/Camera.h"
#include "engine/display/Display.h"
#include "engine/display/Renderable.h"
#include "engine/display/Screen.h"
#include "engine/sdk/BasaltSDK.h"
#include "engine/services/DataFolder.h"
#include "engine/services/DataFolderLock.h"
#include "engine/sdk/GameAnalytics.h"
#include "engine/services/Audio.h"
#include "engine/services/SettingsStore.h"
#include "engine/services/WebRequests.h"
#include "game/frame/CrossPromoVid.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/Assets.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameConfigCheck.h"
#include "game/frame/GameSounds.h"
#include "game/frame/PlayerPrefs.h"
#include "game/frame/PersistentData.h"
#if !defined(__EMSCRIPTEN__)
#include "engine/platform/modules/VideoModule.h"
#endif
#include "game/frame/SoundManager.h"
#include "game/frame/cash/QxCashOutClient.h"
#include "game/level/StartScreens.h"
#include "game/objects/Field.h"

namespace app {

namespace {

constexpr float k_MusicVolume = 0.35f;

}  // namespace

// Nothing of the main level is loaded ahead: it is built in the frame its activation is allowed,
// so it reports itself loaded (0.9) at once.
class GameApp::MainLevelLoad : public engine::LevelLoadOperation {
public:
    float progress() const override { return done ? 1.f : 0.9f; }
    bool isDone() const override { return done; }
    bool done = false;
};

GameApp::GameApp(const GameAppConfig& i_Config, engine::Renderer* i_Renderer, engine::AudioOutput* i_Audio) {
    // First of all: a refused start must leave the running game's world as it was.
    m_FolderLock = engine::DataFolderLock::acquire(i_Config.dataDir);
    if (!i_Audio) {
        m_OwnedAudio = std::make_unique<engine::NullAudioOutput>();
        i_Audio = m_OwnedAudio.get();
    }
    m_Audio = i_Audio;
    engine::Time::reset();
    engine::Screen::setSize(i_Config.screen.x, i_Config.screen.y);
    engine::Random::seed(i_Config.seed.value_or(static_cast<uint64_t>(0x5EED)));
    if (!i_Config.assetsRoot.empty()) VarnokSDKSlim::Assets::SetRoot(i_Config.assetsRoot);
    const std::string configPath = VarnokSDKSlim::Assets::Path("config/GameConfig.json");
    m_GameConfig = std::make_unique<VarnokSDKSlim::GameConfig>(VarnokSDKSlim::GameConfig::LoadFrom(configPath));
    VarnokSDKSlim::CheckGameConfig(*m_GameConfig, configPath);
    m_GameSettings = std::make_unique<VarnokSDKSlim::GameSettings>(VarnokSDKSlim::GameSettings::LoadFrom(VarnokSDKSlim::Assets::Path("config/GameSettings.json")));
    m_Store = engine::SettingsStore::open(i_Config.dataDir);
    // Plain values reach the file once a frame (below); rewards' transactions commit at once.
    m_Store->setWriteBehind(true);
    engine::GameAnalytics::setDataFolder(engine::DataFolder(i_Config.dataDir));
    VarnokSDKSlim::PersistentData::SetRoot(i_Config.dataDir);
#if !defined(__EMSCRIPTEN__)
    // The web page sets the browser's video element as its backend itself. On the desktop the
    // decoder's module is loaded when the first clip is prepared.
    engine::VideoPlayback::setFactory(engine::VideoModuleFactory(i_Config.threadedVideo));
#endif
    m_Renderer = i_Renderer;
    m_DataDir = i_Config.dataDir;
    m_CashPanels = i_Config.cashPanels;
    m_CashPanelsMulti = i_Config.cashPanelsMulti;
    startAdvertisingKit(i_Config);
    if (i_Config.loadingScreen) {
        // The loading screen is a level of its own; it asks for the main level and lets it in.
        newScene();
        engine::LevelLoading::setLoader([this](const std::string& i_Name) -> std::shared_ptr<engine::LevelLoadOperation> {
            if (i_Name != VN::Game::Level::k_MainLevelName) return nullptr;
            m_PendingLevel = std::make_shared<MainLevelLoad>();
            return m_PendingLevel;
        });
        VN::Game::Level::BuildLoadingScreen(*m_Scene);
        m_IsLoading = true;
        return;
    }
    newScene();
    m_Level = VN::Game::Level::ComposeLevel(*m_Scene);
    installCashOut();
    startSound();
    m_Store->flush();
}

namespace {
// The cross-promotion clip arrives as base64 text over the game's web requests.
void connectClipDownload() {
    VarnokSDKSlim::VideoAdPlayer::s_Fetch = [](const std::string& i_Url, std::function<void(bool, std::string)> i_Done) {
        engine::WebRequest request;
        request.url = i_Url;
        request.timeoutSeconds = 30;
        // The decoded clip is capped at 4 MB; its base64 text is a third longer.
        request.maxResponseBytes = size_t{6} << 20;
        engine::WebRequests::instance().send(std::move(request), [i_Done = std::move(i_Done)](const engine::WebResponse& i_Response) {
            i_Done(i_Response.ok() && i_Response.code == 200, i_Response.body);
        });
    };
}
}  // namespace

void GameApp::installCashOut() {
    connectClipDownload();
    const VarnokSDKSlim::GameConfig* gameConfig = VarnokSDKSlim::GameConfig::Instance();
    VarnokSDKSlim::Tamro::InstallCashOutClient(*m_Scene, m_Store.get(), m_DataDir,
                                               m_CashPanels || (gameConfig && gameConfig->CashOut.IsQxPanelsDebug), m_CashPanelsMulti);
}

void GameApp::newScene() {
    m_Named.clear();
    m_NamedOrder.clear();
    m_NamedLast.clear();
    m_NamedScene = nullptr;
    m_Input.reset();
    m_Display.reset();
    m_Scene.reset();
    m_Scene = std::make_unique<engine::Scene>();
    // What every scene of this game starts with: the configuration and the stored values.
    VarnokSDKSlim::GameConfig::Hold(*m_GameConfig);
    VarnokSDKSlim::GameSettings::Hold(*m_GameSettings);
    VarnokSDKSlim::PlayerPrefs::Bind(m_Store.get());
    m_Display = std::make_unique<engine::Display>(*m_Scene, m_Renderer);
    m_Input = std::make_unique<engine::PointerInput>(*m_Scene);
    m_Input->shareDrawnList(&m_Display->drawn());
}

void GameApp::switchToMainLevel() {
    std::shared_ptr<MainLevelLoad> load = std::move(m_PendingLevel);
    engine::LevelLoading::setLoader(nullptr);
    newScene();
    m_Level = VN::Game::Level::ComposeLevel(*m_Scene);
    installCashOut();
    startSound();
    load->done = true;
    m_IsLoading = false;
}

void GameApp::startAdvertisingKit(const GameAppConfig& i_Config) {
    engine::sdk::SimulatedAdNetwork network = i_Config.adsNetwork;
    if (auto path = engine::DataFolder(i_Config.dataDir).path("ads_network.json")) engine::sdk::loadSimulatedAdNetworkFile(*path, network);
    auto& sdk = engine::sdk::BasaltSDK::instance();
    sdk.reset(network);
    sdk.start();
}

void GameApp::startSound() {
    auto* sound = VarnokSDKSlim::SoundManager::Instance();
    if (!sound) return;
    sound->MusicSource = m_Audio->createChannel("music");
    sound->SFXGameAudioSource = m_Audio->createChannel("game");
    sound->SFXUIAudioSource = m_Audio->createChannel("ui");
    // Made once per process: the clips never change and the loop takes a while to synthesise.
    static const auto s_Click = VarnokSDKSlim::MakeClickClip();
    static const auto s_Music = VarnokSDKSlim::MakeMusicLoop();
    sound->UIClickSFX = s_Click;
    sound->MusicSource->setVolume(k_MusicVolume);
    // The manager applied the switches while the level woke, before it had channels.
    sound->ApplyMuteStates();
    sound->PlayMusic(s_Music);
}

GameApp::~GameApp() {
    engine::LevelLoading::setLoader(nullptr);
    // No answer may reach a client that is gone.
    engine::WebRequests::instance().cancelAll();
    if (m_Scene) VarnokSDKSlim::Tamro::RemoveCashOutClient(*m_Scene);
    m_Scene.reset();
    engine::GameAnalytics::flush();
    // The kit outlives the game; nothing of this game may stay registered with it.
    engine::sdk::BasaltSDK::instance().reset();
    m_Input.reset();
    m_Display.reset();
}

void GameApp::feed(const std::vector<engine::InputEvent>& i_Events) {
    for (const auto& e : i_Events) m_Input->push(e);
}

void GameApp::frame(double i_Seconds) {
    // The kit's callbacks arrive between frames, on this thread, in real time.
    engine::sdk::BasaltSDK::instance().update(static_cast<float>(i_Seconds));
    // Finished web requests call back here, on this thread.
    engine::WebRequests::instance().poll();
    m_Scene->frame(i_Seconds);
    if (m_PendingLevel && m_PendingLevel->allowSceneActivation) switchToMainLevel();
    // The frame's values in one commit, its analytics events in one write.
    m_Store->flush();
    engine::GameAnalytics::flush();
    retryUnsavedSettings(i_Seconds);
    // Without a device the sounds still run their course, so finished ones are let go.
    if (m_OwnedAudio) {
        m_MixCarry += i_Seconds * 44100.0;
        const size_t samples = static_cast<size_t>(m_MixCarry);
        m_MixCarry -= static_cast<double>(samples);
        if (samples > 0) m_OwnedAudio->advance(samples);
    }
}

double GameApp::nextWakeUp(double i_Limit) const {
    if (m_PendingLevel || m_IsLoading || engine::WebRequests::instance().inFlight() > 0) return 0;
    // Settings whose write failed are written again on a later frame; the game reads them from
    // memory meanwhile, so that does not count.
    const double limit = std::min(i_Limit, engine::sdk::BasaltSDK::instance().nextWakeUp());
    if (limit <= 0) return 0;
    return m_Scene->nextWakeUp(limit);
}

void GameApp::retryUnsavedSettings(double i_Seconds) {
    if (m_Store->unsavedCount() == 0) {
        m_UnsavedRetryTimer = 0;
        return;
    }
    // Once a second, without waiting for a lock: the frame goes on either way.
    m_UnsavedRetryTimer += i_Seconds;
    if (m_UnsavedRetryTimer < 1.0) return;
    m_UnsavedRetryTimer = 0;
    m_Store->retryUnsaved(0);
}

void GameApp::quit() {
    m_Scene->quit();
    m_Store->save();
}

void ExitNow(GameApp& io_Game, int i_Status) {
    io_Game.closeForExit();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(i_Status);
}

void GameApp::closeForExit() {
    engine::WebRequests::instance().cancelAll();
    VarnokSDKSlim::PlayerPrefs::Bind(nullptr);
    m_Store.reset();
    engine::GameAnalytics::flush();
}

engine::Vec2 GameApp::cellScreenPosition(int i_X, int i_Y) const {
    auto* field = m_Level.field.get();
    auto* camera = engine::Camera::main();
    if (!field || !camera || !field->m_CellsParent) return {};
    const engine::Vec2 world = field->m_CellsParent->transform().transformPoint(VN::Game::Objects::Field::GetPosition(i_X, i_Y).xy());
    return camera->worldToScreen({world.x, world.y, 0});
}

void GameApp::refreshNames() const {
    // Made again whenever an object is made, destroyed, switched or moved to another parent, or
    // renamed; a bot asks for the same few names many times between two such changes.
    const uint64_t version = m_Scene->structureVersion();
    if (m_NamedScene == m_Scene.get() && m_NamedVersion != version && m_NamedTree == m_Scene->treeVersion()) {
        // Only switches since: the same objects in the same order. The index holds while no
        // object was renamed, which one pass of comparisons tells.
        bool same = true;
        for (const auto& [object, entry] : m_NamedOrder)
            if (object->name != entry->first) {
                same = false;
                break;
            }
        if (same) m_NamedVersion = version;
    }
    if (m_NamedScene != m_Scene.get() || m_NamedVersion != version) {
        // The lists are emptied, not dropped: names come back, and so do their lists' sizes.
        if (m_NamedScene != m_Scene.get() || m_Named.size() > k_MaxKeptNames) {
            m_Named.clear();
            m_NamedOrder.clear();
        }
        for (auto& [name, objects] : m_Named) objects.clear();
        // The last walk's order mostly holds: an object met where it stood then, under the same
        // name, takes its list without hashing the name. Objects are only compared by address
        // there, never read, as the ones that are gone may be deleted.
        m_NamedLast.swap(m_NamedOrder);
        m_NamedOrder.clear();
        size_t last = 0;
        auto entryOf = [&](engine::GameObject* i_Object) -> NamedEntry* {
            constexpr size_t k_Lookahead = 8;
            for (size_t k = last; k < m_NamedLast.size() && k < last + k_Lookahead; ++k) {
                if (m_NamedLast[k].first != i_Object) continue;
                last = k + 1;
                if (m_NamedLast[k].second->first == i_Object->name) return m_NamedLast[k].second;
                break;
            }
            return &*m_Named.try_emplace(i_Object->name).first;
        };
        // Depth first, in tree order.
        std::vector<engine::GameObject*>& stack = m_NamedStack;
        stack.clear();
        const auto& roots = m_Scene->roots();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
        while (!stack.empty()) {
            engine::GameObject* g = stack.back();
            stack.pop_back();
            if (g->isDestroyed()) continue;
            NamedEntry* entry = entryOf(g);
            entry->second.push_back(g);
            m_NamedOrder.emplace_back(g, entry);
            const auto& children = g->transform().children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
        m_NamedScene = m_Scene.get();
        m_NamedVersion = version;
        m_NamedTree = m_Scene->treeVersion();
        ++m_NamedBuilds;
    }
}

uint64_t GameApp::namesGeneration() const {
    refreshNames();
    return m_NamedBuilds;
}

const std::vector<engine::GameObject*>& GameApp::objectsNamed(const std::string& i_Name) const {
    refreshNames();
    static const std::vector<engine::GameObject*> k_None;
    auto it = m_Named.find(i_Name);
    return it == m_Named.end() ? k_None : it->second;
}

// The first shown object of that name: rows of a list may share their buttons' names.
engine::GameObject* GameApp::shownObject(const std::string& i_Name) const {
    const auto& named = objectsNamed(i_Name);
    auto isShown = [](engine::GameObject* i_Object) {
        for (engine::GameObject* g = i_Object; g; g = g->parent())
            if (!g->activeSelf() || g->isDestroyed()) return false;
        return true;
    };
    engine::GameObject* only = nullptr;
    int count = 0;
    for (engine::GameObject* g : named)
        if (isShown(g) && ++count == 1) only = g;
    if (count <= 1) return only;
    // Several shown (rows of a list): the first in tree order, which moving a row changes.
    std::function<engine::GameObject*(engine::GameObject*)> shown = [&](engine::GameObject* i_Object) -> engine::GameObject* {
        if (!i_Object->activeSelf() || i_Object->isDestroyed()) return nullptr;
        if (i_Object->name == i_Name) return i_Object;
        for (auto* child : i_Object->transform().children())
            if (auto* found = shown(child)) return found;
        return nullptr;
    };
    for (auto* root : m_Scene->roots())
        if (auto* g = shown(root)) return g;
    return nullptr;
}

std::optional<engine::Vec2> GameApp::pressablePosition(const std::string& i_Name) const {
    engine::GameObject* g = shownObject(i_Name);
    if (!g) return std::nullopt;
    if (auto* rect = g->getComponent<engine::RectTransform>()) {
        const engine::Rect r = rect->screenRect();
        return r.center();
    }
    if (auto* camera = engine::Camera::main()) return camera->worldToScreen(g->transform().position());
    return std::nullopt;
}

std::optional<std::string> GameApp::pressCover(const std::string& i_Name) {
    engine::GameObject* target = shownObject(i_Name);
    auto position = pressablePosition(i_Name);
    if (!target || !position) return std::nullopt;
    engine::GameObject* hit = m_Input->raycast(*position);
    for (engine::GameObject* g = hit; g; g = g->parent())
        if (g == target) return std::nullopt;
    if (!hit) return std::string("nothing pressable");
    engine::GameObject* parent = hit->parent();
    return parent ? parent->name + "/" + hit->name : hit->name;
}

}  // namespace app
