#pragma once
// A floating reward text: pops through its scale steps with a random tilt, then removes itself.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/data/RangeValues.h"
#include "game/data/ScaleAnimationArrayData.h"

namespace engine {
class TextLabel;
}

namespace VN::Game::UI {

class RewardEffectV4 : public engine::Component {
public:
    std::vector<std::string> m_Textes;
    std::vector<engine::Color> m_Colors;
    engine::Ref<engine::TextLabel> m_Text;
    // Tilt in degrees, drawn once and negated half of the time.
    VN::Game::Extensions::RangeValue m_Rotation;
    VN::Game::Data::ScaleAnimationArrayData m_ScaleAnimationArrayData;

    // Last drawn indices, shared by every effect of the scene so that consecutive effects differ.
    struct LastDraws {
        int text = -1;
        int color = -1;
    };

    // The label's text; "" without a label.
    std::string Text() const;
    // Ignored without a label.
    void SetText(const std::string& i_Text);
    // Shows one of m_Textes, avoiding the previous pick when it can.
    void SetRandomText();
    // Colours the label with one of m_Colors, avoiding the previous pick when it can.
    void SetRandomColor();

protected:
    void start() override;
    void onDestroy() override;

private:
    engine::TweenHandle m_Animation;
};

// Builds the combo text effect under a canvas parent; it plays on its first frame.
RewardEffectV4* BuildRewardEffectV4(engine::GameObject* i_Parent);

}  // namespace VN::Game::UI
