// One headless frame of a busy board: 500 endless yoyo tweens on 500 objects' transforms plus 200
// components doing a trivial update.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace {

// Adds the frame's delta times 90 to its angle, so each update reads the shared clock and writes
// one float.
class Spinner : public engine::Component {
public:
    void update() override { m_Angle += engine::Time::deltaTime() * 90.f; }
    float angle() const { return m_Angle; }

private:
    float m_Angle = 0;
};

constexpr int k_TweenedObjects = 500;
constexpr int k_UpdatingComponents = 200;

void BM_FrameWithTweens(benchmark::State& i_State) {
    // Time is static state, so it is reset before the scene runs its first frame.
    engine::Time::reset();
    engine::Scene scene;
    for (int i = 0; i < k_TweenedObjects; ++i) {
        engine::GameObject* g = scene.createObject("tile" + std::to_string(i));
        // Lays the tiles out 25 to a row, 40 units apart: i = 27 gives column 2, row 1, so (80,
        // 40).
        g->transform().setLocalPosition({static_cast<float>(i % 25) * 40.f, static_cast<float>(i / 25) * 40.f});
        // Durations run from 0.4 s to 0.899 s, so the tweens drift out of step instead of all
        // turning round in the same frame.
        engine::Tweens::localMove(g->transform(), {0, 12, 0}, 0.4f + 0.001f * static_cast<float>(i))
            .setRelative()
            .setEase(engine::Ease::InOutSine)
            .setLoops(-1, engine::eLoopType::Yoyo);
    }
    for (int i = 0; i < k_UpdatingComponents; ++i) scene.createObject("spinner")->addComponent<Spinner>();
    scene.frame(1.0 / 60);  // first frame runs start() calls and merges components

    for (auto _ : i_State) {
        scene.frame(1.0 / 60);
        benchmark::ClobberMemory();
    }
    i_State.counters["tweens"] = engine::Tweens::playingCount();
    // One item per iteration makes the items-per-second figure read as frames per second.
    i_State.SetItemsProcessed(i_State.iterations());
}
BENCHMARK(BM_FrameWithTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
