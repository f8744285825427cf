#pragma once
// Displays around the board: the combo text, the highest number with the score, the score and
// coin counters, and the health bar.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

namespace engine {
class TextLabel;
class Sprite;
}  // namespace engine

namespace VN::Game::Objects {
class Field;
}

namespace VN::Game::UI {
class RewardEffectV4;
}

namespace VN::Game::Managers {

class EffectsSpawner : public engine::Component {
public:
    struct TemplatesData {
        engine::Template<VN::Game::UI::RewardEffectV4> RewardEffectV4;
    };
    engine::Ref<engine::GameObject> m_UIParent;
    TemplatesData m_Templates;

    void comboMergeUpdatedCallback(int i_Combo);

protected:
    void onEnable() override;

private:
    // The text on show: a new combo replaces it, so texts never stack.
    engine::Ref<VN::Game::UI::RewardEffectV4> m_Shown;
};

class CellMaxGraphic : public engine::Component {
public:
    engine::Ref<engine::TextLabel> m_IndexMax;
    engine::Ref<engine::TextLabel> m_ScoreText;
    // Tinted with the colour of the highest number (a small tile beside it).
    engine::Ref<engine::Sprite> m_IndexMaxTile;

    void fieldInitCallback(VN::Game::Objects::Field* i_Field, int i_CellIndexMax);
    void fieldNewMaxCellIndexCallback(int i_CellIndexMax);
    void updateText(int i_CellIndexMax);

protected:
    void onEnable() override;
};

}  // namespace VN::Game::Managers

namespace VN::Game::UI {

class ScoreText : public engine::Component {
public:
    engine::Ref<engine::TextLabel> m_Text;
    void refresh();

protected:
    void onEnable() override;
};

class CoinCountText : public engine::Component {
public:
    struct AnimationData {
        float Time = 0;
        float Scale = 1;
    };
    struct IconAnimationData {
        engine::Template<engine::GameObject> Template;
        engine::Ref<engine::GameObject> Parent;
        float MaxTimeSpawn = 0;
        float LastTimeAnimation = -1000;
    };
    engine::Ref<engine::TextLabel> m_CoinText;
    AnimationData m_Animation;
    IconAnimationData m_IconAnimationData;
    engine::TweenHandle m_AnimationSequence;

    void coinPickUpCallback(int i_CoinCount, int i_CoinAdd);

protected:
    void onEnable() override;
};

class HealthBarIcon : public engine::Component {
public:
    enum class eState { Have = 0, NoHave = 1 };
    engine::Ref<engine::Sprite> m_MainImage;
    engine::Ref<engine::Sprite> m_GrayImage;
    eState m_State = eState::Have;

    void Init(engine::Color i_Color, bool i_IsHave);
    void StartDamageAnimation();
    void StartHaveAnimation();
};

class HealthBar : public engine::Component {
public:
    struct TemplatesData {
        engine::Template<HealthBarIcon> HealthBarIconLeft;
        engine::Template<HealthBarIcon> HealthBarIconCentre;
        engine::Template<HealthBarIcon> HealthBarIconRight;
    };
    TemplatesData m_TemplatesData;
    std::vector<engine::Ref<HealthBarIcon>> m_Icons;
    // Distance between neighbouring icons, canvas units.
    float m_Spacing = 96.f;

    void healthUpdatedCallback(int i_Health, int i_Add);

protected:
    void onEnable() override;
};

}  // namespace VN::Game::UI
