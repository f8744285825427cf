#pragma once
// The flying gift: now and then a gift floats across the main screen on a wave; tapping it opens
// the gift's cash offer.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class RectTransform;
}

namespace VN::Game::Managers {
class CongratulationManager;
}

namespace VN::Game::UI {

class ScreenCongratulationPayPal;

class PPFlyGift : public engine::Component {
public:
    enum class eState { WaitPPAndRV = 0, Fly = 1, Cooldown = 2, WaitCloseCongratulation = 3 };

    struct FlyData {
        float Time = 0;     // seconds since the flight started
        bool IsLeft = false;  // flipped at every start
        float TimeToCheckPP = 0.75f;
        float TimeToCheckPPNow = 0;
        float VelocityY() const;
    };

    // How long the gift waits for the offer's screen to open after a tap before it gives up and
    // rests (the offer found no amount).
    static constexpr float k_WaitOpenSeconds = 1.0f;

    engine::Ref<engine::RectTransform> m_Gift;  // the icon; the tap target
    engine::Ref<engine::RectTransform> m_Self;  // the flight area
    FlyData m_FlyData;
    engine::Ref<VN::Game::Managers::CongratulationManager> m_CongratulationManager;
    engine::Ref<ScreenCongratulationPayPal> m_ScreenCongratulationPayPal;
    eState m_State = eState::Cooldown;

    // A flight starts, with its direction (IsLeft: from the left edge to the right).
    static inline engine::Event<bool> FlightStartedListeners;

    // The cash feature is active and a rewarded video is loaded.
    static bool IsRVAndPPReady();
    void DownToGift();

protected:
    void onEnable() override;
    void update() override;
    // While it flies: the end of the flight (its place along the way is only drawn).
    double wakeUpIn() const override;

private:
    void startCooldown();
    void startWaitReady();
    void startFly();
    void startWaitClose();
    void place();
    void showGift(bool i_Show);
    engine::Routine cooldownSequence();
    engine::Routine waitReadySequence();
    engine::Routine waitCloseSequence();
};

}  // namespace VN::Game::UI
