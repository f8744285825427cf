#pragma once
// A floating reward text: rises, pops and fades, then removes itself.
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class TextLabel;
}

namespace VN::Game::UI {

class RewardEffectV4 : public engine::Component {
public:
    engine::Ref<engine::TextLabel> m_Text;
    float m_Rise = 140.f;
    float m_Time = 1.1f;

    void SetText(const std::string& i_Text);
    // Gives the text one of the bright effect colours, plays it and removes it at the end.
    void SetRandomColor();
    void Play();

protected:
    void onDisable() override;

private:
    engine::TweenHandle m_Animation;
};

// Builds the floating text template under a canvas parent.
RewardEffectV4* BuildRewardEffectV4(engine::GameObject* i_Parent);

}  // namespace VN::Game::UI
