#pragma once
// The loading screen: loads the level named SceneName in the background with its activation held
// back while the bar creeps towards 0.9, then shows a full bar for DelayToSwitchScene seconds
// and lets the level in.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class LevelLoadOperation;
class Slider;
}  // namespace engine

namespace VarnokSDKSlim {

class Loader : public engine::Component {
public:
    std::string SceneName = "Level";
    engine::Ref<engine::Slider> Slider;
    float DelayToSwitchScene = 2.f;
    bool m_IsInitStop = false;
    bool m_IsSwitchAllowed = false;

    // The running load; null before it starts or when the level cannot be loaded.
    const std::shared_ptr<engine::LevelLoadOperation>& Operation() const { return m_Operation; }

protected:
    void awake() override;

private:
    engine::Routine loadSequence();
    engine::Routine progressSequence();
    engine::Routine stopSequence();
    engine::RoutineHandle m_Progress;
    std::shared_ptr<engine::LevelLoadOperation> m_Operation;
};

}  // namespace VarnokSDKSlim
