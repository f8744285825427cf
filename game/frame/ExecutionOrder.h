#pragma once
// Start-up priorities: the host creates the objects present at load in ascending order, so
// stored values can be read before any other manager starts. Objects without one count as 0.

namespace VarnokSDKSlim {

struct eExecutionOrderBase {
    static constexpr int StorageManager = -300;
    static constexpr int AnalyticsManager = -200;
    static constexpr int AdsManager = -80;
    static constexpr int InputManager = -75;
    static constexpr int GameManager = -70;
    static constexpr int MenuManager = -60;
    static constexpr int MenuScreenRef = -55;
    static constexpr int SoundManager = -50;
    static constexpr int Animator = -10;
    static constexpr int CameraBehaviour = 100;
};

struct eExecutionOrder : eExecutionOrderBase {};

}  // namespace VarnokSDKSlim
