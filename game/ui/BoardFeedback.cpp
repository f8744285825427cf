/*
 * Keeps the small displays around the board in step with the game by listening to events from the
 * field, the managers and the game's reset. The counters, the highest-number display and the
 * health bar first fill themselves from current state in onEnable, then follow events; the combo
 * text has no starting state and waits for a combo. Text and colours are set at once, while coin
 * gains and health changes also start tweens. HealthBar owns the row of icons and passes health
 * changes to them, and each icon decides from its own state whether to animate.
 */
#include "game/ui/BoardFeedback.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameManager.h"
#include "game/frame/StorageManager.h"
#include "game/managers/HealthManager.h"
#include "game/managers/ScoreManager.h"
#include "game/objects/Field.h"
#include "game/ui/RewardEffectV4.h"

namespace VN::Game::Managers {

using VN::Game::Objects::Field;

void EffectsSpawner::onEnable() {
    m_Connections += Field::ComboUpdatedListeners.connect([this](int c) { comboMergeUpdatedCallback(c); });
}

// Settings decide which combo counts get a text, and a count they reject leaves the text already
// on show untouched. The old text is destroyed only once the template and parent are known to
// exist.
void EffectsSpawner::comboMergeUpdatedCallback(int i_Combo) {
    if (!VarnokSDKSlim::GameConfig::Instance()->Settings.ComboTextEffect.IsShowCombo(i_Combo)) return;
    if (!m_Templates.RewardEffectV4 || !m_UIParent) return;
    if (auto* shown = m_Shown.get()) engine::destroy(&shown->gameObject());
    VN::Game::UI::RewardEffectV4* effect = m_Templates.RewardEffectV4(m_UIParent.get());
    // A space between word and count: "COMBOx3" read as one word in play.
    effect->SetText("COMBO x" + std::to_string(i_Combo));
    effect->SetRandomColor();
    m_Shown = effect;
}

void CellMaxGraphic::onEnable() {
    // A field may have been set up before this display was enabled, so its value is read directly;
    // with no field yet, the texts wait for InitListeners.
    if (Field* field = engine::Scene::current().findObjectOfType<Field>()) updateText(field->MaxCellIndex());
    m_Connections += Field::InitListeners.connect([this](Field* f, int m) { fieldInitCallback(f, m); });
    m_Connections += Field::NewMaxCellIndexListeners.connect([this](int m) { fieldNewMaxCellIndexCallback(m); });
}

void CellMaxGraphic::fieldInitCallback(Field*, int i_CellIndexMax) { updateText(i_CellIndexMax); }
void CellMaxGraphic::fieldNewMaxCellIndexCallback(int i_CellIndexMax) { updateText(i_CellIndexMax); }

// The index counts from zero but the label from one: index 9 reads "10", while the colour is
// looked up with 9 itself. The score is read again on the same occasions.
void CellMaxGraphic::updateText(int i_CellIndexMax) {
    if (auto* t = m_ScoreText.get()) t->setText(std::to_string(VarnokSDKSlim::StorageManager::Instance()->CurrentScore()));
    if (auto* t = m_IndexMax.get()) t->setText(std::to_string(i_CellIndexMax + 1));
    if (auto* tile = m_IndexMaxTile.get()) tile->setColor(VarnokSDKSlim::GameConfig::Instance()->Settings.CellColors.GetColor(i_CellIndexMax));
}

}  // namespace VN::Game::Managers

namespace VN::Game::UI {

using engine::Tweener;
using VarnokSDKSlim::GameManagerV1::GameManagerBase;

// The score comes from storage and not from the event's arguments, so storage must hold the new
// score by the time ScoreUpdatedListeners is raised.
void ScoreText::refresh() {
    if (auto* t = m_Text.get()) t->setText(std::to_string(VarnokSDKSlim::StorageManager::Instance()->CurrentScore()));
}

void ScoreText::onEnable() {
    refresh();
    m_Connections += VN::Game::Managers::ScoreManager::ScoreUpdatedListeners.connect([this](int, int) { refresh(); });
    m_Connections += GameManagerBase::OnGameReset.connect([this] { refresh(); });
}

void CoinCountText::onEnable() {
    if (!m_CoinText) m_CoinText = gameObject().getComponent<engine::TextLabel>();
    auto& coins = VN::Game::Managers::CoinManager::Instance();
    // An added amount of 0 sets the number without the pulse or the flying icon; the reset handler
    // relies on the same rule.
    coinPickUpCallback(coins.CoinCount(), 0);
    m_Connections += coins.CoinPickUpListeners.connect([this](int c, int a) { coinPickUpCallback(c, a); });
    m_Connections += GameManagerBase::OnGameReset.connect([this] { coinPickUpCallback(VN::Game::Managers::CoinManager::Instance().CoinCount(), 0); });
}

void CoinCountText::coinPickUpCallback(int i_CoinCount, int i_CoinAdd) {
    if (auto* t = m_CoinText.get()) t->setText(std::to_string(i_CoinCount));
    if (i_CoinAdd <= 0) return;
    // A pickup during a running pulse stops it first, so two sequences don't pull at the same
    // scale. The pulse grows for Time and shrinks for Time, so 0.1 takes 0.2 seconds in all and
    // ends at scale 1. A Time of 0 turns it off.
    if (m_Animation.Time > 0) {
        engine::Tweens::killByTarget(transform());
        m_AnimationSequence.kill();
        engine::Transform& t = transform();
        m_AnimationSequence = engine::Tweens::sequence()
                                  .setTarget(t)
                                  .append(Tweener::scale(t, m_Animation.Scale, m_Animation.Time))
                                  .append(Tweener::scale(t, 1.f, m_Animation.Time));
    }
    auto& icon = m_IconAnimationData;
    const float now = static_cast<float>(engine::Time::time());
    // MaxTimeSpawn acts as the shortest gap between two icons. With 0.2, pickups at 1.0, 1.1 and
    // 1.25 seconds spawn icons at 1.0 and 1.25; the middle one still updates the number.
    if (icon.Template && icon.Parent && now - icon.LastTimeAnimation >= icon.MaxTimeSpawn) {
        icon.LastTimeAnimation = now;
        icon.Template(icon.Parent.get());
    }
}

// Sets the starting look without a tween. The gray picture's alpha carries the state: 0 for a
// health point that is there, 1 for a lost one.
void HealthBarIcon::Init(engine::Color i_Color, bool i_IsHave) {
    m_State = i_IsHave ? eState::Have : eState::NoHave;
    if (auto* main = m_MainImage.get()) main->setColor(i_Color);
    if (auto* gray = m_GrayImage.get()) {
        const engine::Color g = VarnokSDKSlim::GameConfig::Instance()->Settings.HealthBarColors.GrayColor;
        gray->setColor(g.withAlpha(i_IsHave ? 0.f : 1.f));
    }
}

// The state check lets HealthBar call this on every update: an icon already lost returns at once
// and doesn't pulse again. The state changes before the tweens start, so a repeated call during
// the fade is ignored too.
void HealthBarIcon::StartDamageAnimation() {
    if (m_State != eState::Have) return;
    m_State = eState::NoHave;
    if (auto* gray = m_GrayImage.get()) engine::Tweens::fade(*gray, 1.f, 0.15f).setEase(engine::Ease::Linear);
    engine::Transform& t = transform();
    engine::Tweens::sequence().setTarget(t).append(Tweener::scale(t, 1.25f, 0.08f)).append(Tweener::scale(t, 1.f, 0.12f));
}

void HealthBarIcon::StartHaveAnimation() {
    if (m_State != eState::NoHave) return;
    m_State = eState::Have;
    if (auto* gray = m_GrayImage.get()) engine::Tweens::fade(*gray, 0.f, 0.15f).setEase(engine::Ease::Linear);
}

// Rebuilds the row from nothing, so enabling again doesn't leave a second set of icons and a
// changed health total is picked up.
void HealthBar::onEnable() {
    m_Icons.clear();
    auto children = transform().children();
    for (engine::GameObject* c : children) engine::destroy(c);
    const int full = VarnokSDKSlim::GameConfig::Instance()->GamePlay.Health;
    const int health = VN::Game::Managers::HealthManager::Instance()->Health();
    for (int i = 0; i < full; ++i) {
        // With a single health point the left template is used, because the first index is tested
        // before the last.
        auto& tmpl = i == 0 ? m_TemplatesData.HealthBarIconLeft
                            : (i == full - 1 ? m_TemplatesData.HealthBarIconRight : m_TemplatesData.HealthBarIconCentre);
        if (!tmpl) continue;
        HealthBarIcon* icon = tmpl(&gameObject());
        // Centres the row on its parent: three icons at spacing 96 stand at -96, 0 and 96, four at
        // -144, -48, 48 and 144.
        if (auto* rect = icon->gameObject().getComponent<engine::RectTransform>())
            rect->setAnchoredPosition({(static_cast<float>(i) - (full - 1) * 0.5f) * m_Spacing, 0});
        icon->Init(VarnokSDKSlim::GameConfig::Instance()->Settings.HealthBarColors.GetColor(i), i < health);
        m_Icons.emplace_back(icon);
    }
    m_Connections += VN::Game::Managers::HealthManager::UpdatedListeners.connect([this](int h, int a) { healthUpdatedCallback(h, a); });
}

// Passes the new total to the whole row and lets the icons sort out who changed. Going from 3 to
// 2, icons 0 and 1 ignore the call and icon 2 turns gray; a jump of several points animates
// several icons together.
void HealthBar::healthUpdatedCallback(int i_Health, int) {
    for (size_t i = 0; i < m_Icons.size(); ++i)
        if (HealthBarIcon* icon = m_Icons[i].get()) {
            if (static_cast<int>(i) < i_Health)
                icon->StartHaveAnimation();
            else
                icon->StartDamageAnimation();
        }
}

}  // namespace VN::Game::UI
