#pragma once
// The interface's one look: its theme of colours and the pieces every screen is built from
// (panels, the dimming under a pop-up, buttons, the pop-in, screens). Builders keep only their
// layout.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/Sprite.h"
#include "game/ui/MenuScreenBaseV2.h"
#include "game/ui/UiBuilders.h"

namespace VN::Game::UI::Build {

// Colours by their role on the screens.
struct Theme {
    // The board: the sky behind it, its panel and its empty slots (the numbers' colours are the
    // designers', in the configuration).
    engine::Color background = engine::Color::rgb(0x161833);
    engine::Color boardPanel = engine::Color::rgb(0x0E1030, 0.55f);
    engine::Color boardSlot = engine::Color::rgb(0xFFFFFF, 0.06f);
    // Common to every screen.
    engine::Color text = engine::Color::white();
    engine::Color label = engine::Color::rgb(0xB9C0FF);
    engine::Color pill = engine::Color::rgb(0x0E1030, 0.6f);
    engine::Color coin = engine::Color::rgb(0xFFC83D);
    engine::Color dim = engine::Color::rgb(0x0A0B1E, 0.72f);
    engine::Color dimMachine = engine::Color::rgb(0x0A0B1E, 0.78f);  // deeper, under the claw machine
    engine::Color panel = engine::Color::rgb(0x2E3378);
    engine::Color panelEdge = engine::Color::rgb(0x6F78FF, 0.9f);
    engine::Color play = engine::Color::rgb(0x3DD68C);
    engine::Color restart = engine::Color::rgb(0xFF8A3D);
    engine::Color video = engine::Color::rgb(0xB45CFF);
    engine::Color neutral = engine::Color::rgb(0x5A60A8);
    engine::Color on = engine::Color::rgb(0x3DD68C);
    engine::Color off = engine::Color::rgb(0x6B6F8E);
    engine::Color banner = engine::Color::rgb(0xE8456B);
    engine::Color gold = engine::Color::rgb(0xFFD23F);
    engine::Color title[6] = {engine::Color::rgb(0x4EA8FF), engine::Color::rgb(0x4CD964), engine::Color::rgb(0xFFD23F),
                              engine::Color::rgb(0xFF9F43), engine::Color::rgb(0xFF5A7A), engine::Color::rgb(0xB45CFF)};
    // Task and calendar lists.
    engine::Color row = engine::Color::rgb(0x3B4190);
    engine::Color rowDone = engine::Color::rgb(0x262A5E);
    engine::Color rowCurrent = engine::Color::rgb(0x4C55C8);
    engine::Color bar = engine::Color::rgb(0x1B1F4F);
    engine::Color badge = engine::Color::rgb(0xFF3D6E);
    engine::Color claim = engine::Color::rgb(0xB45CFF);
    engine::Color done = engine::Color::rgb(0x3DD68C);
    engine::Color listCash = engine::Color::rgb(0x3DD68C);  // cash rewards in the lists
    // Cash: the notes, the win steps, the gift.
    engine::Color cash = engine::Color::rgb(0x3DBE6E);
    engine::Color cashDark = engine::Color::rgb(0x1E7A43);
    engine::Color cashLight = engine::Color::rgb(0x9BEBB5);
    engine::Color old = engine::Color::rgb(0x4A4F7A);
    engine::Color next = engine::Color::rgb(0x1B1F4F);
    engine::Color gift = engine::Color::rgb(0xFF5A7A);
    // The claw machine.
    engine::Color cabinet = engine::Color::rgb(0xE8456B);
    engine::Color cabinetEdge = engine::Color::rgb(0xFFB3C6);
    engine::Color glass = engine::Color::rgb(0x1A2150, 0.92f);
    engine::Color glassEdge = engine::Color::rgb(0x9FD8FF, 0.7f);
    engine::Color metal = engine::Color::rgb(0xC9D1E6);
    engine::Color metalDark = engine::Color::rgb(0x6C7693);
    engine::Color rope = engine::Color::rgb(0x3B3F57);
    engine::Color chute = engine::Color::rgb(0x0E1330, 0.9f);
    engine::Color ticket = engine::Color::rgb(0xFFD23F);
    engine::Color ticketOff = engine::Color::rgb(0x454A78);
    engine::Color eggs[5] = {engine::Color::rgb(0xFF6FA5), engine::Color::rgb(0x4EA8FF), engine::Color::rgb(0xFFD23F),
                             engine::Color::rgb(0x4CD964), engine::Color::rgb(0xB45CFF)};
};
inline const Theme k_Theme;

// How far a panel stands off the screen: raised for pop-ups, soft for list rows and their panels.
enum class eShadow { Raised, Soft };

// A rounded panel with its shadow.
engine::Sprite* panel(engine::GameObject* i_Object, engine::Vec2 i_Size, engine::Color i_Color, float i_Corner, eShadow i_Shadow = eShadow::Raised);

// A dim layer that fades in and out with its pop-up and swallows every touch below it.
void dimmer(engine::GameObject* i_Parent, engine::Color i_Color = k_Theme.dim);

// A button's face: the width of its white edge, its shadow; a slim button's label fits inside it.
struct ButtonLook {
    float edge = 5.f;
    bool labelFits = false;
    eShadow shadow = eShadow::Raised;
};
inline constexpr ButtonLook k_SlimButton{4.f, true, eShadow::Soft};

// A pressable rounded button with a label (none when empty).
engine::GameObject* button(engine::GameObject* i_Parent, const std::string& i_Name, engine::Vec2 i_Position, engine::Vec2 i_Size,
                           engine::Color i_Color, const std::string& i_Label, float i_TextSize = 60.f, ButtonLook i_Look = {});

// Scales the object in with a little overshoot when its screen opens, and out when it closes.
void popIn(engine::GameObject* i_Object, float i_Delay = 0.f, float i_Duration = 0.32f);

// Calls i_Handler on every click of the button on that object, for the button's life.
void onClick(engine::GameObject* i_Button, std::function<void()> i_Handler);

// A screen's host filling i_Parent with its closed content under "Root"; the host stays shown
// and the content opens and closes on the given game events.
template <class TScreen>
TScreen* screen(engine::GameObject* i_Parent, std::vector<MenuScreenBaseV2::eTypeEvent> i_Show, std::vector<MenuScreenBaseV2::eTypeEvent> i_Hide,
                bool i_Animated) {
    TScreen probe;
    engine::GameObject* host = fullScreen(i_Parent, probe.ClassName());
    engine::GameObject* root = fullScreen(host, "Root");
    auto* s = host->addComponent<TScreen>();
    s->m_Root = root;
    s->m_ShowEvents = std::move(i_Show);
    s->m_HideEvents = std::move(i_Hide);
    s->m_IsUseAnimationOpen = i_Animated;
    s->m_IsUseAnimationClose = i_Animated;
    s->HideOnReset = false;
    root->setActive(false);
    return s;
}

}  // namespace VN::Game::UI::Build
