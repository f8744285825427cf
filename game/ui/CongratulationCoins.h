#pragma once
// The coins reward screen: a number of coins growing with the combo, taken plainly or multiplied
// by watching a video.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class TextLabel;
}

namespace VN::Game::UI {

class ClaimPanel;
class ScreenCongratulationCoins;

class CongratulationCoinsController : public engine::Component {
public:
    engine::Ref<ClaimPanel> m_Claim;
    engine::Ref<engine::TextLabel> m_TextX;
    engine::Ref<engine::GameObject> m_SimpleCollect;
    engine::Ref<ScreenCongratulationCoins> m_ScreenCongratulationCoins;
    bool m_NoThanksPressed = false;

    int CoinsSimple() const;
    int RewardX() const;
    int CoinsReward() const { return RewardX() * CoinsSimple(); }

    void ClaimRewardDown();
    void ClaimSimpleDown();
    void claim(ClaimPanel* i_ClaimPanel, int i_CoinCount, const std::string& i_Reason);

protected:
    void onEnable() override;

private:
    engine::Routine showSimpleCollect(float i_Delay);
    // The video claim came to nothing (no video, failed, closed early): the screen takes a choice again.
    void offerAgain();
};

}  // namespace VN::Game::UI
