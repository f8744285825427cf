#pragma once
// The cash part of the interface: the balance badge, the win progression row and the flying gift
// on the main screen, the cash offer screen, and the balance window with its rules.
#include "engine/core/GameObject.h"

namespace VN::Game::UI {
class ScreenCongratulationPayPal;
class PPFlyGift;
}  // namespace VN::Game::UI

namespace VN::Game::Managers {
class CongratulationManager;
}

namespace VN::Game::Level {

struct InterfaceObjects;

struct CashInterfaceObjects {
    engine::Ref<VN::Game::UI::ScreenCongratulationPayPal> congratulationPayPal;
    engine::Ref<VN::Game::UI::PPFlyGift> flyGift;
};

// i_Top and i_Game are the contents of the top bar and the game screen; the offer screen goes
// into i_Popups, the balance window onto i_Canvas, and the cash icons fly on i_Flights.
CashInterfaceObjects BuildCashInterface(engine::GameObject* i_Top, engine::GameObject* i_Game, engine::GameObject* i_Popups,
                                        engine::GameObject* i_Canvas, engine::GameObject* i_Flights);

// Hands the cash screens to the combo reward manager and lets cash icons credit the balance.
void ConnectCash(const InterfaceObjects& i_Interface, VN::Game::Managers::CongratulationManager* i_Rewards);

}  // namespace VN::Game::Level
