#pragma once
// Interface buttons: each kind does one thing when clicked (Down()).
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerInput.h"

namespace engine {
class Button;
}

namespace VN::Game::UI {

class ButtonBase : public engine::Component {
public:
    virtual void Down();

protected:
    void onEnable() override;
};

class ButtonPlay : public ButtonBase, public engine::IPointerDownHandler {
public:
    enum class eType { Click = 0, Down = 1 };
    eType m_Type = eType::Click;
    void Down() override;
    void onPointerDown(const engine::PointerEventData& i_Event) override;
};

class ButtonRestart : public ButtonBase {
public:
    bool m_SetLevelFail = false;
    void Down() override;
};

class ButtonNextLevel : public ButtonBase {
public:
    bool m_SetLevelCompleted = false;
    void Down() override;
};

// Its object's name is the rewarded-video placement.
class ButtonSkip : public ButtonBase {
public:
    void Down() override;
};

class ButtonOnOff : public ButtonBase {
public:
    std::vector<engine::Ref<engine::GameObject>> ToggledObjects;
    // Refuses presses while the board resolves a tap (the menu button: nothing may open over a chain).
    bool m_IsOnlyAtRest = false;
    void Down() override;
};

// A button with a normal and a muted picture.
class ButtonAudioBase : public ButtonBase {
public:
    engine::Ref<engine::GameObject> NormalImage;
    engine::Ref<engine::GameObject> MuteImage;
    virtual void updateState(bool i_IsMute);

protected:
    void onEnable() override;
    virtual bool isMuteNow() const = 0;
};

class ButtonMusic : public ButtonAudioBase {
public:
    void Down() override;
    void updateState(bool i_IsMute) override;

protected:
    bool isMuteNow() const override;
};

class ButtonSound : public ButtonAudioBase {
public:
    void Down() override;
    void updateState(bool i_IsMute) override;

protected:
    bool isMuteNow() const override;
};

class ButtonVibration : public ButtonAudioBase {
public:
    void Down() override;

protected:
    bool isMuteNow() const override;
};

// Shows one of two pictures.
class ImageToggle : public engine::Component {
public:
    engine::Ref<engine::GameObject> OnImage;
    engine::Ref<engine::GameObject> OffImage;
    bool m_State = false;
    void Set(bool i_State);
    void Toggle() { Set(!m_State); }
};

// A full-screen overlay that swallows touches while the board plays its fail animation.
class BlockInput : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_Root;

protected:
    void onEnable() override;

private:
    void show(bool i_Shown);
};

}  // namespace VN::Game::UI
