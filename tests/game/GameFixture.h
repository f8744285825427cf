#pragma once
// A whole game built headless for tests: the real level, a null renderer, a fresh data folder,
// fixed frames, taps through the real pointer path and a log of game events.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/platform/null/NullRenderer.h"
#include "game/level/Trace.h"
#include "game/objects/Cell.h"
#include "game/objects/Field.h"
#include "game/frame/GameConfig.h"
#include "game/frame/ModalQueue.h"
#include "game/managers/CongratulationManager.h"
#include "game/managers/HealthManager.h"

namespace testing_game {

inline std::string freshDataDir(const std::string& i_Name) {
    const auto dir = std::filesystem::temp_directory_path() / ("merge-game-test-" + i_Name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override {
        m_Trace.close();
        m_App.reset();
        std::filesystem::remove_all(m_DataDir);
    }

    void start(uint64_t i_Seed = 7) {
        engine::Log::setEnabled(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_DataDir = freshDataDir(std::string(info->test_suite_name()) + "-" + info->name());
        app::GameAppConfig config;
        config.dataDir = m_DataDir;
        config.seed = i_Seed;
        config.assetsRoot = MERGE_ASSETS_DIR;
        m_Renderer = std::make_unique<engine::NullRenderer>(config.screen);
        m_App = std::make_unique<app::GameApp>(config, m_Renderer.get());
        m_TracePath = m_DataDir + "/trace.jsonl";
        std::string error;
        m_Trace.open(m_TracePath, error);
        m_Trace.connectAll();
        frames(30);  // past the start-up fade
        press("ButtonPlay");
        frames(30);  // the welcome screen closes
        // Board and flow tests play on without the reward screens; reward tests switch them on.
        if (auto* rewards = m_App->scene().findObjectOfType<VN::Game::Managers::CongratulationManager>()) rewards->setEnabled(m_RewardScreens);
        // The prompts that open by themselves (rate-us, sign-in) wait in the queue likewise.
        if (auto* prompts = m_App->scene().findObjectOfType<VarnokSDKSlim::ModalQueue>()) prompts->setEnabled(m_RewardScreens);
    }

    bool m_RewardScreens = false;

    // Press and release over the named interface object, as a player would.
    void press(const std::string& i_Name) {
        auto position = m_App->pressablePosition(i_Name);
        ASSERT_TRUE(position.has_value()) << "nothing to press named " << i_Name;
        pointer(engine::InputEvent::eType::PointerDown, *position);
        frames(1);
        pointer(engine::InputEvent::eType::PointerUp, *position);
        frames(1);
    }

    void frames(int i_Count) {
        for (int i = 0; i < i_Count; ++i) m_App->frame(1.0 / 60.0);
    }
    VN::Game::Objects::Field& field() { return *m_App->level().field.get(); }
    VN::Game::Objects::Cell* cell(int x, int y) { return field().GetCell({x, y}); }

    // Shown numbers, rows from the top; a negative number carries a coin.
    void setBoard(const std::vector<int>& i_Shown) {
        for (int row = 0; row < 5; ++row)
            for (int x = 0; x < 5; ++x) {
                const int v = i_Shown[static_cast<size_t>(row * 5 + x)];
                cell(x, 4 - row)->Init(std::abs(v) - 1, v < 0, {x, 4 - row});
            }
    }
    std::vector<int> board() {
        std::vector<int> out;
        for (int row = 0; row < 5; ++row)
            for (int x = 0; x < 5; ++x) out.push_back(cell(x, 4 - row) ? cell(x, 4 - row)->Index() + 1 : 0);
        return out;
    }

    void pointer(engine::InputEvent::eType i_Type, engine::Vec2 i_Position) {
        engine::InputEvent e;
        e.type = i_Type;
        e.pos = i_Position;
        m_App->feed({e});
    }
    // Press and release over cell (x, y) through the pointer path.
    void tap(int x, int y, engine::Vec2 i_ReleaseOffset = {}) {
        const engine::Vec2 p = m_App->cellScreenPosition(x, y);
        pointer(engine::InputEvent::eType::PointerDown, p);
        frames(1);
        pointer(engine::InputEvent::eType::PointerUp, p + i_ReleaseOffset);
        frames(1);
    }
    // Frames until the board takes taps again (at most 30 s).
    void rest() {
        for (int i = 0; i < 30 * 60; ++i) {
            frames(1);
            if (field().IsInputWorks()) return;
        }
        ADD_FAILURE() << "the board did not come to rest";
    }

    // The trace lines so far whose event name is i_Name.
    std::vector<nlohmann::json> events(const std::string& i_Name) {
        std::vector<nlohmann::json> out;
        std::ifstream in(m_TracePath);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            if (i_Name.empty() || j["e"] == i_Name) out.push_back(j);
        }
        return out;
    }

    std::string m_DataDir;
    std::string m_TracePath;
    std::unique_ptr<engine::NullRenderer> m_Renderer;
    std::unique_ptr<app::GameApp> m_App;
    VN::Game::Level::Trace m_Trace;
};

}  // namespace testing_game
