#include "game/ui/RewardEffectV4.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/display/TextLabel.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace VN::Game::UI {

using engine::Ease;
using engine::Tweener;

namespace {
const engine::Color k_EffectColors[] = {engine::Color::rgb(0xFFD23F), engine::Color::rgb(0xFF6B9A), engine::Color::rgb(0x5CE1E6),
                                         engine::Color::rgb(0x9BF06B), engine::Color::rgb(0xFF9F43), engine::Color::rgb(0xC89BFF)};
}

void RewardEffectV4::SetText(const std::string& i_Text) {
    if (auto* t = m_Text.get()) t->setText(i_Text);
}

void RewardEffectV4::SetRandomColor() {
    if (auto* t = m_Text.get()) t->setColor(k_EffectColors[engine::Random::range(0, static_cast<int>(std::size(k_EffectColors)))]);
    Play();
}

void RewardEffectV4::Play() {
    engine::TextLabel* text = m_Text.get();
    engine::Transform& t = transform();
    t.setLocalScale(0.4f);
    const engine::Vec3 start = t.localPosition();
    m_Animation.kill();
    auto sequence = engine::Tweens::sequence().setTarget(t);
    sequence.append(Tweener::scale(t, 1.f, 0.22f).setEase(Ease::OutBack));
    sequence.join(Tweener::localMove(t, start + engine::Vec3{0, m_Rise, 0}, m_Time).setEase(Ease::OutCubic));
    if (text) sequence.join(Tweener::fade(*text, 0.f, m_Time * 0.45f).setDelay(m_Time * 0.55f).setEase(Ease::InQuad));
    m_Animation = sequence.onComplete([this] { engine::destroy(&gameObject()); });
}

void RewardEffectV4::onDisable() { m_Animation.kill(); }

RewardEffectV4* BuildRewardEffectV4(engine::GameObject* i_Parent) {
    engine::GameObject* host = i_Parent->scene().createObject("RewardEffectV4", i_Parent);
    host->addComponent<engine::RectTransform>(engine::Vec2{0.5f, 0.5f}, engine::Vec2{0, 0}, engine::Vec2{600, 120});
    auto* label = host->addComponent<engine::TextLabel>("", 92.f, engine::Color::white());
    auto* effect = host->addComponent<RewardEffectV4>();
    effect->m_Text = label;
    return effect;
}

}  // namespace VN::Game::UI
