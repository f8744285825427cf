#pragma once
// Development keys: R resets the game, Shift+R (reported as 'R') resets the level, E and Q step the
// level up or down and reset the game.
#include "game/frame/ExecutionOrder.h"
#include "game/frame/Singleton.h"

namespace VarnokSDKSlim {

class InputManager : public Singleton<InputManager> {
public:
    int startupPriority() const override { return eExecutionOrderBase::InputManager; }
    void InputDown() {}
    void InputUp() {}

protected:
    void update() override;
    // Keys arrive as input, which needs its frame anyway.
    double wakeUpIn() const override { return k_NeverWakes; }
};

}  // namespace VarnokSDKSlim
