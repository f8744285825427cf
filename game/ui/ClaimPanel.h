#pragma once
// A reward panel that flies its amount in icons from a spawn point into a counter. The reward is
// paid before the flight (Grant::Pay); the icons only show it arriving in portions.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace engine {
class RectTransform;
class TextLabel;
}  // namespace engine

namespace VN::Game::UI {

namespace CoinEarn {
class CoinEarnIcon;
}

class ClaimPanel : public engine::Component {
public:
    using EarnAnimationCompletedListener = std::function<void()>;

    struct ClaimAnimationV3Data {
        int SpawnCount = 0;
        float RadiusMove = 0;
        float TimeToRadius = 0;
        float DelayToEarn = 0;
        float VelocityToEarn = 0;
        float DelayAfterEarn = 0;
    };

    // Builds one icon under the given parent; its type decides coins or cash.
    engine::Template<CoinEarn::CoinEarnIcon> m_CoinEarnTemplate;
    engine::Ref<engine::RectTransform> m_SpawnPosition;
    engine::Ref<engine::RectTransform> m_CoinEarnTargetPosition;
    engine::Ref<engine::TextLabel> m_Text;

    engine::RectTransform* CoinEarnTarget() const;
    // The amount text; "" without a label.
    std::string Text() const;
    // Ignored without a label.
    void SetText(const std::string& i_Text);

    // Flies i_CoinCount to the target in portions. Does nothing while the panel is hidden.
    void StartEarnAnimation(int i_CoinCount);
    // As above, then calls i_EarnAnimationCompletedCallback once the last icon has landed and
    // DelayAfterEarn has passed. Never calls back for a hidden panel.
    void StartEarnAnimation(int i_CoinCount, EarnAnimationCompletedListener i_EarnAnimationCompletedCallback);

    // Portion of each icon but the last: i_CoinCount / i_SpawnCount rounded to the nearest
    // integer, halves to even. The last icon carries the rest.
    static int Portion(int i_CoinCount, int i_SpawnCount);

private:
    engine::Routine earnSequence(int i_CoinCount, EarnAnimationCompletedListener i_Callback);
    CoinEarn::CoinEarnIcon* spawnIcon();
};

// Builds a claim panel under i_Parent whose icons fly into i_Target: spawn point at the panel's
// centre, amount text below it, gold coin icons.
ClaimPanel* BuildClaimPanel(engine::GameObject* i_Parent, engine::Ref<engine::RectTransform> i_Target);

}  // namespace VN::Game::UI
