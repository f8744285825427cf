/*
 * Builds and plays a short-lived reward text. BuildRewardEffectV4 supplies the words, colours and
 * scale steps but leaves the label empty, so the text must be chosen through SetRandomText or
 * SetText. On start the object is tilted, scaled up from nothing and destroyed when its animation
 * completes. The last picks live in a service of the scene, since each effect is gone too soon to
 * remember them.
 */
#include "game/ui/RewardEffectV4.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/display/TextLabel.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace VN::Game::UI {

using engine::Color;
using engine::Ease;
using engine::Vec3;

namespace {

// Bounds the redraws, because a list with one entry repeats on every draw. With four entries a
// repeat survives all six draws once in 4096 times.
constexpr int k_MaxDraws = 6;

// Uniform index below i_Count, redrawn while it repeats i_Last, at most k_MaxDraws draws.
int drawIndex(int i_Count, int i_Last) {
    int index = engine::Random::range(0, i_Count);
    for (int draws = 1; index == i_Last && draws < k_MaxDraws; ++draws) index = engine::Random::range(0, i_Count);
    return index;
}

}  // namespace

std::string RewardEffectV4::Text() const {
    if (auto* t = m_Text.get()) return t->text();
    return "";
}

void RewardEffectV4::SetText(const std::string& i_Text) {
    if (auto* t = m_Text.get()) t->setText(i_Text);
}

void RewardEffectV4::SetRandomText() {
    if (m_Textes.empty()) return;
    // A reference, so the assignment below stores the pick for the next effect. The initial -1
    // equals no index, so the first draw stands.
    int& last = scene().ownedService<LastDraws>().text;
    last = drawIndex(static_cast<int>(m_Textes.size()), last);
    SetText(m_Textes[static_cast<size_t>(last)]);
}

void RewardEffectV4::SetRandomColor() {
    engine::TextLabel* text = m_Text.get();
    // Returns before drawing, so an effect without a label leaves the remembered colour alone.
    if (!text || m_Colors.empty()) return;
    int& last = scene().ownedService<LastDraws>().color;
    last = drawIndex(static_cast<int>(m_Colors.size()), last);
    text->setColor(m_Colors[static_cast<size_t>(last)]);
}

void RewardEffectV4::start() {
    engine::Transform& t = transform();
    float tilt = m_Rotation.Value();
    // Flipping the sign keeps the tilt visible: a range of 4 to 12 gives 4 to 12 degrees to either
    // side, never upright.
    if (engine::Random::value() < 0.5f) tilt = -tilt;
    t.setLocalRotation(tilt);
    t.setLocalScale(0.f);
    m_Animation = m_ScaleAnimationArrayData.Start(t, 1.f).onComplete([this] { engine::destroy(&gameObject()); });
}

// The completion handler captures this, so the animation must not outlive the component.
void RewardEffectV4::onDestroy() { m_Animation.kill(); }

// The parent must not be null. The effect destroys its own object, so callers should not hold the
// returned pointer beyond the animation.
RewardEffectV4* BuildRewardEffectV4(engine::GameObject* i_Parent) {
    engine::GameObject* host = i_Parent->scene().createObject("RewardEffectV4", i_Parent);
    host->addComponent<engine::RectTransform>(engine::Vec2{0.5f, 0.5f}, engine::Vec2{0, 0}, engine::Vec2{600, 120});
    auto* label = host->addComponent<engine::TextLabel>("", 92.f, Color::white());
    auto* effect = host->addComponent<RewardEffectV4>();
    effect->m_Text = label;
    effect->m_Textes = {"GREAT!", "SUPER!", "AWESOME!", "AMAZING!"};
    effect->m_Colors = {Color::rgb(0xFFD23F), Color::rgb(0xFF6B9A), Color::rgb(0x5CE1E6),
                        Color::rgb(0x9BF06B), Color::rgb(0xFF9F43), Color::rgb(0xC89BFF)};
    effect->m_Rotation = {4.f, 12.f};
    // Overshoots to 1.25, settles at 1 and ends at 0, so the text has already vanished when its
    // object is destroyed.
    effect->m_ScaleAnimationArrayData.m_Steps = {
        {Vec3::one() * 1.25f, 0.22f, Ease::OutBack, 0.f},
        {Vec3::one(), 0.12f, Ease::InOutSine, 0.f},
        {Vec3{0, 0, 0}, 0.2f, Ease::InBack, 0.55f},
    };
    return effect;
}

}  // namespace VN::Game::UI
