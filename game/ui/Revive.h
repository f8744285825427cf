#pragma once
// The revive offer (countdown with a rewarded-video button) and the level-fail screen.
#include "engine/core/Component.h"

namespace engine {
class Sprite;
class TextLabel;
}  // namespace engine

namespace VN::Game::Objects {
class Field;
}

namespace VN::Game::UI {

class ScreenRevive;

class ReviveController : public engine::Component {
public:
    // Fill of the time left: a ring whose sweep shows 0..1.
    engine::Ref<engine::Sprite> m_Progress;
    engine::Ref<engine::GameObject> m_NoThanks;
    engine::Ref<engine::TextLabel> m_Timer;
    engine::Ref<ScreenRevive> m_ScreenRevive;
    float m_TimeNow = 0;
    bool m_WasRevive = false;

    float TimeWork() const;
    void DownRevive();
    void DownNoThanks();

protected:
    void onEnable() override;

private:
    // Counts m_TimeNow up on unscaled time and declines on timeout; stops with the screen's choice.
    engine::Routine countdown();
    engine::Routine showNoThanks(float i_Delay);
    void setFill(float i_Fill);
    void showTimeLeft();
    // The revive could not be had (no video, a failed or closed-early video): the offer runs on.
    void resumeOffer();
};

class MenuLevelFail : public engine::Component {
public:
    engine::Ref<engine::TextLabel> m_MaxIndexText;
    engine::Ref<engine::Sprite> m_Block;
    engine::Ref<VN::Game::Objects::Field> m_Field;
    // The final score of the game, shown under the highest number.
    engine::Ref<engine::TextLabel> m_ScoreText;

protected:
    void onEnable() override;
};

}  // namespace VN::Game::UI
