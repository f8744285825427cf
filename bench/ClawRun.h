#pragma once
// Drives the claw machine of a headless game directly: open, play, stop the carriage at a place,
// catch, and wait for the outcome. Shared by the catch-rate study and the physics benchmark.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/null/NullRenderer.h"
#include "game/frame/GameConfig.h"
#include "game/frame/StorageManager.h"
#include "game/ui/Buttons.h"
#include "game/meta/claw/ClawRig.h"
#include "game/meta/claw/ScreenGochaMachine.h"

namespace claw_run {

using namespace VN::Game::Meta::Gocha;

class Machine {
public:
    explicit Machine(const std::string& i_DataDir, uint64_t i_Seed, const std::string& i_Assets) : m_DataDir(i_DataDir) {
        engine::Log::setEnabled(false);
        std::filesystem::remove_all(i_DataDir);
        app::GameAppConfig config;
        config.dataDir = i_DataDir;
        config.seed = i_Seed;
        config.assetsRoot = i_Assets;
        m_Renderer = std::make_unique<engine::NullRenderer>(config.screen);
        m_App = std::make_unique<app::GameApp>(config, m_Renderer.get());
        frames(30);
        // Start the game as the player would, so the machine opens over a running level.
        if (auto* play = m_App->scene().findObjectOfType<VN::Game::UI::ButtonPlay>()) play->Down();
        frames(30);
        m_Screen = m_App->scene().findObjectOfType<ScreenGochaMachine>(true);
        m_Success = ScreenGochaMachine::OnCatchedSuccessListeners.connect([this] { m_Outcome = 1; });
        m_Failed = ScreenGochaMachine::OnCatchedFailedListeners.connect([this] { m_Outcome = 0; });
    }
    ~Machine() {
        m_App.reset();
        std::filesystem::remove_all(m_DataDir);
    }

    void frames(int i_Count) {
        for (int i = 0; i < i_Count; ++i) m_App->frame(1.0 / 60.0);
    }
    ScreenGochaMachine& screen() { return *m_Screen; }
    MotorController& motor() { return *m_Screen->m_MotorController.get(); }
    GrapplerController& claw() { return *m_Screen->m_GrapplerController.get(); }

    // Opens the machine afresh (new egg order) and starts a play.
    void openAndPlay() {
        if (m_Screen->IsOpen()) m_Screen->CloseGochaMachine();
        frames(20);
        VarnokSDKSlim::StorageManager::Instance()->SetTicketStashCount(5);
        m_Screen->OpenGochaMachine();
        frames(30);
        m_Screen->Play();
        frames(40);  // the eggs settle
    }

    // What lies under the carriage standing at i_X: 0 nothing worth aiming at, 1 an uncovered
    // egg of the bottom row (held in by its neighbours), 2 a loose egg on top of the heap.
    int eggUnder(float i_X) {
        std::vector<engine::Vec2> eggs;
        for (auto& r : m_Screen->m_Eggs)
            if (auto* egg = r.get(); egg && egg->gameObject().activeSelf()) eggs.push_back(egg->transform().localPosition().xy());
        float floorRow = 1e9f;
        for (engine::Vec2 e : eggs) floorRow = std::min(floorRow, e.y);
        int best = 0;
        for (engine::Vec2 e : eggs) {
            if (std::abs(e.x - i_X) > 0.12f) continue;
            bool covered = false;
            for (engine::Vec2 o : eggs) covered = covered || (std::abs(o.x - e.x) < 0.45f && o.y > e.y + 0.2f);
            if (!covered) best = std::max(best, e.y > floorRow + 0.2f ? 2 : 1);
        }
        return best;
    }

    // The uncovered eggs now: their x and 1 for the bottom row, 2 for a loose egg on top.
    std::vector<std::pair<float, int>> uncoveredEggs() {
        std::vector<std::pair<float, int>> out;
        for (auto& r : m_Screen->m_Eggs) {
            auto* egg = r.get();
            if (!egg || !egg->gameObject().activeSelf()) continue;
            const float x = egg->transform().localPosition().x;
            if (const int kind = eggUnder(x); kind > 0) out.emplace_back(x, kind);
        }
        return out;
    }

    // Holds the carriage control until it stands at i_X, waits i_Settle seconds, catches and
    // returns 1 for a catch, 0 for a miss, -1 when nothing was decided within 8 s.
    int catchAt(float i_X, float i_Settle) {
        // A hold moves the carriage one physics step after the frame that sampled it: stop
        // holding once the step still to come brings it nearest the place.
        const float stepLength = VarnokSDKSlim::GameConfig::Instance()->GochaData.Motor.HorizontalMoveSpeed / 60.f;
        int pending = 0;
        for (int guard = 0; guard < 1200; ++guard) {
            const float predicted = motor().X() + static_cast<float>(pending) * stepLength;
            if (std::abs(predicted - i_X) <= stepLength * 0.5f) break;
            pending = predicted < i_X ? 1 : -1;
            motor().Move(pending);
            frames(1);
        }
        frames(1);
        frames(static_cast<int>(i_Settle * 60.f));
        m_Outcome = -1;
        claw().TryCatch();
        for (int i = 0; i < 8 * 60 && m_Outcome < 0; ++i) frames(1);
        return m_Outcome;
    }

private:
    std::string m_DataDir;
    std::unique_ptr<engine::NullRenderer> m_Renderer;
    std::unique_ptr<app::GameApp> m_App;
    ScreenGochaMachine* m_Screen = nullptr;
    engine::Connection m_Success, m_Failed;
    int m_Outcome = -1;
};

}  // namespace claw_run
