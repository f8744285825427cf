#pragma once
// One flying reward icon: it travels to a counter and credits its amount when it lands.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

namespace engine {
class RectTransform;
}

namespace VN::Game::UI::CoinEarn {

class CoinEarnIcon : public engine::Component {
public:
    enum class eType { Coins = 0, PayPal = 1 };

    // (portion, kind) every time an icon with a portion above 0 lands: what a counter counts up by.
    static inline engine::Event<int, eType> LandedListeners;
    // Credits a cash amount; empty until the cash balance exists, and then nothing is credited.
    static inline std::function<void(int)> s_AddCash;

    engine::Ref<engine::RectTransform> RootRect;
    int m_CoinCost = 0;
    eType m_Type = eType::Coins;
    // Set for icons of a reward that is paid already (claim panels): the icon only shows it.
    bool m_IsPresentation = false;
    engine::TweenHandle m_TweenMove;
    engine::TweenHandle m_ScaleAndMove;
    engine::TweenHandle m_ClaimV3Tweens;

    // Pops in, rises, shrinks and flies to its parent's origin, crediting i_CoinCost on arrival.
    // Returns the flight's length in seconds.
    float ClaimV4Animation(int i_CoinCost);
    // Flies straight to the local origin over i_Time real seconds, crediting i_CoinCost on arrival.
    void Init(int i_CoinCost, float i_Time);
    // Credits i_CoinCost at once and removes the icon, without a flight.
    void Land(int i_CoinCost);

protected:
    void onEnable() override;
    void onDestroy() override;

private:
    void arrive();
    // Credits m_CoinCost once, on landing or when the icon goes away before it lands.
    void credit();
    bool m_Credited = false;
};

}  // namespace VN::Game::UI::CoinEarn

namespace VN::Game::UI {

// Builds a gold coin icon (about 64 canvas units) under i_Parent.
CoinEarn::CoinEarnIcon* BuildCoinEarnIcon(engine::GameObject* i_Parent);

}  // namespace VN::Game::UI
