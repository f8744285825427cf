#pragma once
// Burst and collect: scatters copies of a currency image around a point, then sweeps them into
// another point. Runs on game time.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace VN::Game::UI {

class UICollectAnim : public engine::Component {
public:
    using AnimFinish = std::function<void()>;

    float range = 0;          // scatter radius, world units
    float timeToBoom = 0;     // seconds of the scatter
    float timeToStop = 0;     // seconds of the pause between scatter and collect
    float timeToCollect = 0;  // seconds of the collect flight
    // The image that is copied (with its child images); hidden from the start.
    engine::Ref<engine::GameObject> copyTemplate;
    engine::RoutineHandle ani;
    engine::Ref<engine::GameObject> parentOfCurrency;
    engine::Vec3 startPos;

    // True while a burst runs.
    bool isPlaying() const { return m_IsPlaying; }

    // Bursts i_Count copies at world point i_From and collects them at i_To, then calls
    // i_AnimFinish. Ignored while a burst runs.
    void BoombToCollectCurrency(engine::Vec3 i_From, engine::Vec3 i_To, int i_Count, AnimFinish i_AnimFinish);
    // Ends a running burst at once, without its callback.
    void StopAni();

protected:
    void start() override;
    void onDisable() override;

private:
    engine::Routine burst(engine::Vec3 i_To, AnimFinish i_AnimFinish);
    // Moves every copy by its velocity for i_Duration seconds of game time, frame by frame.
    engine::Routine drift(float i_Duration);

    bool m_IsPlaying = false;
    std::vector<engine::Ref<engine::GameObject>> m_Copies;
    std::vector<engine::Vec3> m_Velocities;
};

}  // namespace VN::Game::UI
